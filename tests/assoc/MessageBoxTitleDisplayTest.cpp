// Both programs started as a user starts them, on a real X server: the title the window system
// shows for a message box is the box's own, with nothing of the program's name appended.
#include <gtest/gtest.h>

#include <QProcess>
#include <algorithm>

#include "support/QtPrinters.h"
#include "support/ScopedXdgHome.h"
#include "support/ui/RealDisplay.h"
#include "support/ui/WindowTest.h"

namespace {

TEST(MessageBoxTitleDisplayTest, AWarningBoxIsTitledWarningInBothPrograms) {
    ASSERT_TRUE(TRealDisplay::IsActive()) << "runs on a real X server only";
    const struct {
        const char* FProgram;
        QStringList FArguments;
        const char* FWindowTitle;  // the main window's, where the program fixes it
    } cases[] = {
        // Without its parameter file the tool warns and ends.
        {TAVOLEX_PROGRAM, {}, "Tavolex  関連づけ設定ソフト"},
        // An unattended run of a project that is not there.
        {PELMORA_PROGRAM, {QStringLiteral("-a"), QStringLiteral("-p=/no/such/project.PLMX")}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.FProgram);
        ScopedXdgHome home;
        QProcess program;
        program.start(QString::fromUtf8(c.FProgram), c.FArguments);
        ASSERT_TRUE(program.waitForStarted());
        QStringList titles;
        const bool warned = WaitUntil([&] {
            titles = TRealDisplay::WindowTitles(program.processId());
            return std::any_of(titles.begin(), titles.end(),
                               [](const QString& title) { return title.startsWith(QStringLiteral("警告")); });
        });
        EXPECT_TRUE(warned) << titles.join(QStringLiteral(" | ")).toStdString();
        EXPECT_TRUE(titles.contains(QStringLiteral("警告")))
            << titles.join(QStringLiteral(" | ")).toStdString();
        if (c.FWindowTitle != nullptr) {
            EXPECT_TRUE(titles.contains(QString::fromUtf8(c.FWindowTitle)))
                << titles.join(QStringLiteral(" | ")).toStdString();
        }
        program.kill();
        program.waitForFinished();
    }
}

}  // namespace
