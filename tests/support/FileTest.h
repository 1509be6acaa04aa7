#pragma once

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cstdlib>

#include "support/TestFiles.h"

// A fixture with a fresh folder for files and the C locale (system ANSI code page 65001);
// ReadTestFile and WriteTestFile come with it.
class TFileTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(FDir.isValid());
        setenv("LC_ALL", "C", 1);
    }
    void TearDown() override { unsetenv("LC_ALL"); }

    QString Path(const QString& name) const { return FDir.filePath(name); }
    QString Folder() const { return FDir.path(); }

private:
    QTemporaryDir FDir;
};
