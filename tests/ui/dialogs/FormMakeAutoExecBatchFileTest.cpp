/*
 * Checks the dialog that writes a shell script for running a project unattended, from the refusal
 * of an empty project to the bytes of the finished file. One test runs the generated command line
 * through /bin/sh to see which arguments come out, and another compares the file with the line
 * TAutoExecFile builds. File dialogs and messages are answered from TTestUiServices, so the
 * answers must be queued before the click or key that needs them.
 */
#include "ui/dialogs/FormMakeAutoExecBatchFile.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>

#include "mail/project/AutoExecFile.h"
#include "support/FileTest.h"
#include "support/QtPrinters.h"
#include "support/ui/MainWindow.h"
#include "support/ui/TestUiServices.h"
#include "support/ui/WindowTest.h"
#include "text/encoding/StringUtils.h"
#include "ui/mainwindow/FormMain.h"

namespace {

using FormMakeAutoExecBatchFileTest = TFileTest;

// Only the CSV path is filled in, so the refusal can come only from the missing project.
TEST_F(FormMakeAutoExecBatchFileTest, AnEmptyProjectIsRefusedBeforeAnythingIsAsked) {
    TTestUiServices services;
    services.AnswerMessage(TModalResult::Ok);
    TFormMakeAutoExecBatchFile dialog(nullptr);
    dialog.SetFileNames(QString(), QStringLiteral("/data/list.csv"));
    Control<QPushButton>(dialog, "BtnMake")->click();
    ASSERT_EQ(services.Messages.size(), 1);
    EXPECT_EQ(services.Messages[0].Text, QStringLiteral("プロジェクトファイルが指定されていません。"));
    // No file request at all means that the project is checked before the dialog asks where to
    // save.
    EXPECT_TRUE(services.FileRequests.isEmpty());
}

// The project name holds spaces, both kinds of quotes, a command substitution, backquotes and a
// backslash followed by n. If the shell interpreted any of them, the printed argument would differ
// from the path.
TEST_F(FormMakeAutoExecBatchFileTest, TheBatchFilePassesHostilePathsExactly) {
    // A script in place of the program prints each argument it gets on a line of its own.
    const QString project = Path(QStringLiteral("案件 'A' \"$(rm -rf ~)\" `x` \\n.PLMX"));
    const QString batch = Path(QStringLiteral("run.BAT"));
    TTestUiServices services;
    // Three answers for three prompts: the picked project, the place to save, and the closing
    // message.
    services.AnswerOpenFile(project);
    services.AnswerSaveFile(batch);
    services.AnswerMessage(TModalResult::Ok);
    WriteTestFile(project, QByteArray());
    TFormMakeAutoExecBatchFile dialog(nullptr);
    // Both fields start empty. The CSV field stays so, which is why the expected output further
    // down has no argument for it.
    dialog.SetFileNames(QString(), QString());
    Control<QAction>(dialog, "EditProjectRightButton")->trigger();
    EXPECT_EQ(Control<QLineEdit>(dialog, "EditProject")->text(), project);
    Control<QPushButton>(dialog, "BtnMake")->click();
    EXPECT_EQ(services.Messages.constLast().Text, QStringLiteral("自動実行バッチファイルを作成しました。"));
    EXPECT_EQ(Control<QStatusBar>(dialog, "StatusBar1")->currentMessage(),
              QStringLiteral("自動実行バッチファイルを作成しました。"));
    SaveScreenshot(dialog);

    // The line names the running program; run it with /bin/sh and a printing script in its place.
    QString line = QString::fromLocal8Bit(ReadTestFile(batch));
    // The space in this name is deliberate work for the shell: it is why the name is put in single
    // quotes when it replaces the program.
    const QString printer = Path(QStringLiteral("print args.sh"));
    WriteTestFile(printer, QByteArray("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done\n"));
    // The shell executes the script by its path, so the owner's execute bit is needed.
    QFile::setPermissions(printer, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Skipping empty parts drops the piece after the final line feed, leaving the "#!/bin/sh" line
    // and the command line.
    const QStringList lines = line.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    // Everything before the first space is taken as the program, which holds as long as the
    // running program's own path has no space in it.
    const QString program = lines[1].section(QLatin1Char(' '), 0, 0);
    QString replaced = lines[1];
    // Replaced by position and length rather than by searching, so the arguments stay exactly as
    // they were written even if they contain the same text.
    replaced.replace(0, program.size(), QStringLiteral("'") + printer + QStringLiteral("'"));
    QProcess sh;
    // QProcess hands the command line over as a single argument, so the only quoting rules applied
    // to it are those of the shell.
    sh.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), replaced});
    ASSERT_TRUE(sh.waitForFinished(10000));
    // One line per argument: "-a", then "-p=" joined to the whole path. Had the path been split at
    // its first space, the text after it would start another line.
    EXPECT_EQ(QString::fromLocal8Bit(sh.readAllStandardOutput()),
              QStringLiteral("-a\n-p=") + project + QLatin1Char('\n'));
}

// From the file menu with the mouse (the command has no letter): the project's path typed, the CSV
// file picked with the field's own button, Enter makes the file and the dialog stays for more;
// Escape closes it.
TEST(FormMakeAutoExecBatchFileRoadTest, TypedAndPickedPathsGoIntoTheBatchFileAndEnterMakesIt) {
    // The paths below come from the main window's own test home, since this test has no file
    // fixture of its own.
    TTestUiServices services;
    const TMainWindowUnderTest window;
    const QString project = window.Home().Path(QStringLiteral("案内.PLMX"));
    const QString csv = window.Home().Path(QStringLiteral("会員 名簿.csv"));
    const QString batch = window.Home().Path(QStringLiteral("run.BAT"));
    WriteTestFile(csv, QByteArray("a\r\n"));
    // Registered before Choose, which opens the dialog and so runs this handler.
    services.DriveDialog([&](QDialog& dialog) {
        EXPECT_EQ(dialog.parentWidget(), &*window);
        EXPECT_EQ(MnemonicClashes(dialog), QStringList());
        auto& projectEdit = *Control<QLineEdit>(dialog, "EditProject");
        // Five steps visit every stop once and come back to the project field, giving six names.
        EXPECT_EQ(TabChain(projectEdit, 5),
                  QStringList({"EditProject", "EditCsv", "BtnHelp", "BtnMake", "BtnClose", "EditProject"}));
        TypeText(&projectEdit, project);
        services.AnswerOpenFile(csv);
        // The pick button is a child widget inside the line edit, so it is looked up there rather
        // than by a name in the dialog.
        QTest::mouseClick(Control<QLineEdit>(dialog, "EditCsv")->findChild<QToolButton*>(), Qt::LeftButton);
        EXPECT_EQ(Control<QLineEdit>(dialog, "EditCsv")->text(), csv);
        PressKey(Qt::Key_F, Qt::AltModifier);
        EXPECT_EQ(FocusName(), QStringLiteral("EditCsv"));
        // Both answers must be ready before Return is pressed, because that one key leads to the
        // save dialog and then to the message.
        services.AnswerSaveFile(batch);
        services.AnswerMessage(TModalResult::Ok);
        PressKey(Qt::Key_Return);
        // Still visible after the file was made, so only the Escape that follows ends the dialog.
        EXPECT_TRUE(dialog.isVisible());
        PressKey(Qt::Key_Escape);
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    });
    window.Choose(*window->ActionFileMakeAutoFile);
    ASSERT_EQ(services.Messages.size(), 1);
    EXPECT_EQ(services.Messages[0].Text, QStringLiteral("自動実行バッチファイルを作成しました。"));
    // The expected command comes from MakeCommandLine, so this checks which paths reach the file,
    // the first line, the final line feed and the encoding. How the quoting behaves in a shell is
    // covered by the test above.
    EXPECT_EQ(ReadTestFile(batch), TStringUtils::UnicodeToAnsi(
                                       QStringLiteral("#!/bin/sh\n") +
                                           TAutoExecFile::MakeCommandLine(project, csv) + QLatin1Char('\n'),
                                       0));
}

}  // namespace
