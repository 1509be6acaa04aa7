#pragma once

#include <QByteArray>
#include <QString>

// Whole-file reads and writes for tests; WriteTestFile creates missing folders and fails the test
// when it cannot write.
void WriteTestFile(const QString& path, const QByteArray& bytes);
QByteArray ReadTestFile(const QString& path);  // empty when the file cannot be read
