/*
 * Checks that the object from CreateCursorHourGlass shows the wait cursor while it lives and then
 * brings back whatever was there before, also when an exception unwinds the scope. The override
 * cursor belongs to the whole application, so each test leaves none behind.
 */
#include "ui/common/CursorHourGlass.h"

#include <gtest/gtest.h>

#include <QCursor>
#include <QGuiApplication>
#include <stdexcept>

namespace {

bool Shows(Qt::CursorShape shape) {
    // overrideCursor() is null while no override is set, so it is tested before the shape is read.
    return QGuiApplication::overrideCursor() != nullptr &&
           QGuiApplication::overrideCursor()->shape() == shape;
}

TEST(CursorHourGlassTest, NestedScopesKeepTheHourGlassUntilTheOuterEnds) {
    ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
    {
        const auto outer = CreateCursorHourGlass();
        EXPECT_TRUE(Shows(Qt::WaitCursor));
        {
            const auto inner = CreateCursorHourGlass(Qt::WaitCursor);
            EXPECT_TRUE(Shows(Qt::WaitCursor));
        }
        EXPECT_TRUE(Shows(Qt::WaitCursor));
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(CursorHourGlassTest, TheCursorComesBackWhenTheActionFails) {
    QGuiApplication::setOverrideCursor(QCursor(Qt::IBeamCursor));
    try {
        const auto hourGlass = CreateCursorHourGlass();
        EXPECT_TRUE(Shows(Qt::WaitCursor));
        throw std::runtime_error("load failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_TRUE(Shows(Qt::IBeamCursor));
    // Pops the I-beam pushed at the start, which would otherwise break the other test's opening
    // assertion.
    QGuiApplication::restoreOverrideCursor();
}

}  // namespace
