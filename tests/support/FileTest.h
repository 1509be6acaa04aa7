#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>

// A fixture with a fresh folder for files and the C locale (system ANSI code page 65001).
class TFileTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(FDir.isValid());
        setenv("LC_ALL", "C", 1);
    }
    void TearDown() override { unsetenv("LC_ALL"); }

    QString Path(const QString& name) const { return FDir.filePath(name); }
    QString Folder() const { return FDir.path(); }

    static QByteArray ReadBytes(const QString& path) {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        return file.readAll();
    }
    static void WriteBytes(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

private:
    QTemporaryDir FDir;
};
