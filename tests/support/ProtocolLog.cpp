/*
 * Reads a folder's log file and returns its CRLF-separated lines without the empty ones.
 */
#include "support/ProtocolLog.h"

#include <gtest/gtest.h>

#include <QDir>

#include "support/TestFiles.h"

QStringList ProtocolLogFileLines(const QString& dir) {
    const QStringList files = QDir(dir).entryList({QStringLiteral("*.LOG")}, QDir::Files);
    // Not fatal: with two files the test fails, but the first is still read.
    EXPECT_EQ(files.size(), 1) << files.join(u' ').toStdString();
    if (files.isEmpty())
        return {};
    return QString::fromUtf8(ReadTestFile(QDir(dir).filePath(files[0])))
        .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}
