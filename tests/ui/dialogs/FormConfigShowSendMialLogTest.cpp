/*
 * Exercises the log viewer against real files in a test folder, finding its controls by object
 * name and checking the text shown, the clipboard, the status bar and the saved bytes. Two tests
 * build the window directly on a folder, while the last opens it from the main window's command
 * and works it by keyboard. Log files use CR LF on disk but plain line feeds in the text control,
 * so expected values differ between the two. Answers for the save dialog have to be queued in
 * TTestUiServices before the action that asks for them.
 */
#include "ui/dialogs/FormConfigShowSendMialLog.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QListView>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTest>

#include "mail/project/ConfigFile.h"
#include "support/FileTest.h"
#include "support/QtPrinters.h"
#include "support/ui/MainWindow.h"
#include "support/ui/TestUiServices.h"
#include "support/ui/WindowTest.h"
#include "ui/mainwindow/FormMain.h"

namespace {

using FormConfigShowSendMialLogTest = TFileTest;

// The five entries separate the rules for listing: B.LOG and a.log qualify, C.TXT fails on its
// extension, and D.LOG and E.LOG have the right extension but are a directory and a FIFO.
TEST_F(FormConfigShowSendMialLogTest, ListsOnlyRegularLogFilesAndShowsTheFirst) {
    const QString folder = Path(QStringLiteral("logs"));
    WriteTestFile(folder + QStringLiteral("/B.LOG"), QByteArray("> EHLO b\r\n"));
    WriteTestFile(folder + QStringLiteral("/a.log"), QByteArray("< 220 ready\r\n> EHLO a\r\n"));
    WriteTestFile(folder + QStringLiteral("/C.TXT"), QByteArray("x"));
    ASSERT_TRUE(QDir(folder).mkdir(QStringLiteral("D.LOG")));
    // Opening a FIFO for reading blocks until something opens it for writing, so a viewer that
    // tried to load this entry could hang rather than fail.
    ASSERT_EQ(mkfifo(QFile::encodeName(folder + QStringLiteral("/E.LOG")).constData(), 0600), 0);
    // Kept for comparison after the viewer has loaded this log and moved on to another, to show
    // that viewing leaves the bytes on disk unchanged.
    const QByteArray before = ReadTestFile(folder + QStringLiteral("/a.log"));

    // Declared before the window, so that it is destroyed after it and stays available while the
    // window closes.
    TTestUiServices services;
    TFormConfigShowSendMialLog window(nullptr, folder);
    window.show();
    // The order ignores case: by character code "B.LOG" would come before "a.log", since 'B' is
    // 0x42 and 'a' is 0x61.
    EXPECT_EQ(TFormConfigShowSendMialLog::LogFileNames(folder),
              (QStringList{QStringLiteral("a.log"), QStringLiteral("B.LOG")}));
    auto* list = Control<QListView>(window, "ListBoxFile");
    ASSERT_EQ(list->model()->rowCount(), 2);
    auto* text = Control<QPlainTextEdit>(window, "RichEditLog");
    // No row has been selected by the test yet, so this text comes from the viewer choosing row 0,
    // a.log, by itself.
    EXPECT_EQ(text->toPlainText(), QStringLiteral("< 220 ready\n> EHLO a\n"));
    SaveScreenshot(window);

    // Changing the current index is enough to load B.LOG; no click or activation is needed.
    list->setCurrentIndex(list->model()->index(1, 0));
    EXPECT_EQ(text->toPlainText(), QStringLiteral("> EHLO b\n"));
    EXPECT_EQ(ReadTestFile(folder + QStringLiteral("/a.log")), before);

    // Copy with nothing selected still says so; save writes the whole text with CR LF.
    Control<QAction>(window, "ActionCopy")->trigger();
    // Loading a log leaves nothing selected, so the copy puts no text on the clipboard although
    // the message below still appears. QString() compares equal to any empty string.
    EXPECT_EQ(services.Clipboard, QString());
    EXPECT_EQ(Control<QStatusBar>(window, "StatusBar1")->currentMessage(),
              QStringLiteral("クリップボードにコピーしました。"));
    Control<QAction>(window, "ActionLogSelectAll")->trigger();
    Control<QAction>(window, "ActionCopy")->trigger();
    EXPECT_EQ(services.Clipboard, QStringLiteral("> EHLO b\n"));
    services.AnswerSaveFile(Path(QStringLiteral("saved.txt")));
    Control<QAction>(window, "FileSaveAs1")->trigger();
    // The clipboard text ended in a single line feed; the saved copy ends in CR LF again, matching
    // the bytes B.LOG was written with.
    EXPECT_EQ(ReadTestFile(Path(QStringLiteral("saved.txt"))), QByteArray("> EHLO b\r\n"));
}

// A folder that does not exist counts as one without logs. Saving is still possible then and
// creates a file of zero bytes.
TEST_F(FormConfigShowSendMialLogTest, AMissingFolderGivesAnEmptyWindowAndAnEmptySave) {
    TTestUiServices services;
    TFormConfigShowSendMialLog window(nullptr, Path(QStringLiteral("none")));
    window.show();
    EXPECT_EQ(Control<QListView>(window, "ListBoxFile")->model()->rowCount(), 0);
    EXPECT_TRUE(Control<QPlainTextEdit>(window, "RichEditLog")->toPlainText().isEmpty());
    services.AnswerSaveFile(Path(QStringLiteral("empty.txt")));
    Control<QAction>(window, "FileSaveAs1")->trigger();
    // Checked apart from the content, because empty content alone would not prove that a file was
    // created.
    EXPECT_TRUE(QFile::exists(Path(QStringLiteral("empty.txt"))));
    EXPECT_EQ(ReadTestFile(Path(QStringLiteral("empty.txt"))), QByteArray());
    // A fatal check, since the next line indexes the first request and would read past the end of
    // an empty list.
    ASSERT_EQ(services.FileRequests.size(), 1);
    EXPECT_TRUE(services.FileRequests[0].OverwritePrompt);
}

// From the settings menu with the mouse (the command has no letter): the arrow keys go down the
// list, Ctrl+A and Ctrl+C in the text copy the log and say so, the text's pop-up menu saves it by
// its letter, and Escape closes the viewer.
TEST_F(FormConfigShowSendMialLogTest, TheKeysReadCopyAndSaveALogAndEscapeCloses) {
    const QString folder = Path(QStringLiteral("ログ"));
    WriteTestFile(folder + QStringLiteral("/20240401.LOG"), QByteArray("< 220 ready\r\n"));
    WriteTestFile(folder + QStringLiteral("/20240402.LOG"), QByteArray("> EHLO pelmora\r\n< 250 ok\r\n"));
    TTestUiServices services;
    const TMainWindowUnderTest window;
    // The menu command carries no folder, so the setting has to be in place before Choose opens
    // the viewer.
    TConfigFile::GetInstance().SetLogAutoSaveDir(folder);
    // This only registers the handler; it runs once Choose opens the dialog. Capturing by
    // reference works because Choose is called while these locals are still alive.
    services.DriveDialog([&](QDialog& viewer) {
        EXPECT_EQ(viewer.parentWidget(), &*window);
        auto& list = *Control<QListView>(viewer, "ListBoxFile");
        auto& text = *Control<QPlainTextEdit>(viewer, "RichEditLog");
        // Two steps give three names, and the last equals the first, which shows that the tab
        // order is a closed loop of the list and the text.
        EXPECT_EQ(TabChain(list, 2), QStringList({"ListBoxFile", "RichEditLog", "ListBoxFile"}));
        // The list has the focus with 20240401.LOG current, so one step down reaches 20240402.LOG.
        PressKey(Qt::Key_Down);
        EXPECT_EQ(text.toPlainText(), QStringLiteral("> EHLO pelmora\n< 250 ok\n"));
        PressKey(Qt::Key_Tab);
        PressKey(Qt::Key_A, Qt::ControlModifier);
        PressKey(Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(services.Clipboard, QStringLiteral("> EHLO pelmora\n< 250 ok\n"));
        EXPECT_EQ(Control<QStatusBar>(viewer, "StatusBar1")->currentMessage(),
                  QStringLiteral("クリップボードにコピーしました。"));
        services.AnswerSaveFile(Path(QStringLiteral("saved.txt")));
        // A text edit is a scroll area, and its viewport is the widget that receives mouse events,
        // so the click goes there.
        RightClick(*text.viewport());
        // The menu has to be open before its name is read through the pointer and before the
        // letter is typed. A failure here leaves the handler only, not the whole test.
        ASSERT_TRUE(WaitUntil([] { return QApplication::activePopupWidget() != nullptr; }));
        EXPECT_EQ(QApplication::activePopupWidget()->objectName(), QStringLiteral("PopupMenuRichEditLog"));
        PressKey(Qt::Key_S);
        // Choosing S has already closed the menu, so this Escape reaches the viewer itself.
        PressKey(Qt::Key_Escape);
    });
    window.Choose(*window->ActionConfigShowSendMialLog);
    EXPECT_EQ(services.Dialogs, QStringList{"TFormConfigShowSendMialLog"});
    EXPECT_EQ(ReadTestFile(Path(QStringLiteral("saved.txt"))), QByteArray("> EHLO pelmora\r\n< 250 ok\r\n"));
}

}  // namespace
