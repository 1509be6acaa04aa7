/*
 * Checks the helpers the windows share: hints, file filters, guarded slots and the desktop's
 * message box and file picker. The guard test runs against TTestUiServices, which gives queued
 * answers and records each message in place of a window. The two desktop tests open Qt dialogs
 * through TQtUiServices, and those calls return only when the dialog closes. So each test first
 * schedules a callback with WhenModalOpens, and the callback inspects the dialog and ends it. What
 * the callback collects is compared after the call has returned.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <stdexcept>

#include "platform/Exception.h"
#include "support/TestFiles.h"
#include "support/ui/TestUiServices.h"
#include "support/ui/WindowTest.h"
#include "ui/common/Hints.h"
#include "ui/common/SlotGuard.h"
#include "ui/common/UiServices.h"

namespace {

// Runs check on the modal widget once it is open.
template <class T>
void WhenModalOpens(std::function<void(T&)> check) {
    // The timer can fire only once an event loop runs, here the dialog's own, so this has to be
    // called before the blocking call. The check is captured by copy because this function has
    // returned by then.
    QTimer::singleShot(0, [check] {
        auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        check(*dialog);
    });
}

TEST(WindowFoundationTest, HintsSplitIntoTooltipAndStatusTip) {
    struct {
        const char* hint;
        const char* tip;
        const char* status;
    } const cases[] = {
        {"開く|プロジェクトを開きます。", "開く", "プロジェクトを開きます。"},
        {"メールを送信します。", "メールを送信します。", "メールを送信します。"},
        {"a|b|c", "a", "b|c"},
        {"", "", ""},
    };
    // Only the first bar splits: "a|b|c" gives the tooltip "a" and the status tip "b|c". A hint
    // without a bar goes whole into both.
    for (const auto& c : cases) {
        QAction action;
        SetHint(&action, QString::fromUtf8(c.hint));
        EXPECT_EQ(action.toolTip(), QString::fromUtf8(c.tip)) << c.hint;
        EXPECT_EQ(action.statusTip(), QString::fromUtf8(c.status)) << c.hint;
    }
    QLineEdit edit;
    SetHint(&edit, QStringLiteral("件名|メールの件名です。"));
    EXPECT_EQ(edit.toolTip(), QStringLiteral("件名"));
    EXPECT_EQ(edit.statusTip(), QStringLiteral("メールの件名です。"));
}

TEST(WindowFoundationTest, FiltersBecomeQtNameFilters) {
    // The input alternates names and masks between bars. Each pair becomes one entry with the mask
    // in parentheses after the name, ";" turned into a space and "*.*" into "*", which also
    // matches names without a dot.
    EXPECT_EQ(ToQtNameFilters(QStringLiteral("CSVファイル(*.csv)|*.CSV;*.csv|すべてのファイル(*.*)|*.*")),
              (QStringList{QStringLiteral("CSVファイル(*.csv) (*.CSV *.csv)"),
                           QStringLiteral("すべてのファイル(*.*) (*)")}));
    EXPECT_TRUE(ToQtNameFilters(QString()).isEmpty());
}

TEST(WindowFoundationTest, GuardShowsFailuresInsteadOfPassingThemOn) {
    TTestUiServices services;
    // One answer for each of the two calls that fail below; the call that succeeds shows nothing,
    // so two messages are expected.
    services.AnswerMessage(TModalResult::Ok);
    services.AnswerMessage(TModalResult::Ok);
    EXPECT_FALSE(
        Guarded(nullptr, [] { throw EConvertError(QStringLiteral("'x' は有効な整数値ではありません")); }));
    EXPECT_FALSE(Guarded(nullptr, [] { throw std::runtime_error("boom"); }));
    EXPECT_TRUE(Guarded(nullptr, [] {}));
    // The exception's type decides the kind of message: EConvertError comes as a warning,
    // std::runtime_error as an error. Both keep their own text.
    ASSERT_EQ(services.Messages.size(), 2);
    EXPECT_EQ(services.Messages[0].Text, QStringLiteral("'x' は有効な整数値ではありません"));
    EXPECT_EQ(services.Messages[0].Type, TMsgDlgType::Warning);
    EXPECT_EQ(services.Messages[1].Text, QStringLiteral("boom"));
    EXPECT_EQ(services.Messages[1].Type, TMsgDlgType::Error);

    // As a connected slot, with and without the signal's arguments.
    services.AnswerMessage(TModalResult::Ok);
    QAction action;
    // Neither false (0) nor true (1), so a slot that never ran can be told from one that ran.
    int seen = -1;
    QObject::connect(&action, &QAction::toggled, &action, GuardedSlot(nullptr, [&](bool on) { seen = on; }));
    QObject::connect(&action, &QAction::triggered, &action,
                     GuardedSlot(nullptr, [] { throw Exception(QStringLiteral("失敗")); }));
    // Only a checkable action emits toggled. The trigger then sends toggled(true), which sets seen
    // to 1, and after it triggered, whose slot throws and adds the third message.
    action.setCheckable(true);
    action.trigger();
    EXPECT_EQ(seen, 1);
    ASSERT_EQ(services.Messages.size(), 3);
    EXPECT_EQ(services.Messages[2].Text, QStringLiteral("失敗"));
}

TEST(WindowFoundationTest, DesktopMessageBoxSpeaksJapaneseAndShowsTextPlain) {
    TQtUiServices desktop;
    QString buttons;
    WhenModalOpens<QMessageBox>([&](QMessageBox& box) {
        EXPECT_EQ(box.windowTitle(), QStringLiteral("確認"));
        // The text below holds tags; as plain text they are shown as typed and not turned into
        // bold.
        EXPECT_EQ(box.textFormat(), Qt::PlainText);
        for (QAbstractButton* button : box.buttons())
            buttons += button->text() + QLatin1Char(' ');
        // The click ends the box's event loop; without it MessageDlg would not return.
        box.button(QMessageBox::No)->click();
    });
    EXPECT_EQ(desktop.MessageDlg(nullptr, QStringLiteral("<b>送信しますか？</b>"), TMsgDlgType::Confirmation,
                                 TMsgDlgButtons::YesNoCancel),
              TModalResult::No);
    // Qt's own button texts come from its Japanese translation.
    EXPECT_TRUE(buttons.contains(QStringLiteral("はい"))) << buttons.toStdString();
    EXPECT_TRUE(buttons.contains(QStringLiteral("キャンセル"))) << buttons.toStdString();
}

// What the user sees in Qt's own dialog: each type's name once, as the window gives it, and the
// files of either case that its mask names.
TEST(WindowFoundationTest, DesktopFilePickerShowsEachTypeOnceAndMatchesBothCases) {
    QTemporaryDir folder;
    for (const char* name : {"会員.csv", "B.CSV", "memo.txt"})
        WriteTestFile(folder.filePath(QString::fromUtf8(name)), "1\r\n");
    TQtUiServices desktop;
    TFileDialogRequest request;
    request.Title = QStringLiteral("開く");
    request.Filter =
        QStringLiteral("CSVファイル(*.CSV)|*.CSV|テキストファイル(*.TXT)|*.TXT|すべてのファイル(*.*)|*.*");
    // This file does not exist; its folder is what the dialog must open in.
    request.StartAt(folder.filePath(QStringLiteral("none.csv")));
    QStringList types;
    QStringList listed;
    WhenModalOpens<QFileDialog>([&](QFileDialog& dialog) {
        // The child widgets looked up below by their object names exist only in Qt's own dialog,
        // not in a native one.
        EXPECT_TRUE(dialog.testOption(QFileDialog::DontUseNativeDialog));
        EXPECT_EQ(QDir(dialog.directory()).canonicalPath(), QDir(folder.path()).canonicalPath());
        const auto* combo = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        for (int i = 0; combo != nullptr && i < combo->count(); ++i)
            types << combo->itemText(i);
        const auto* view = dialog.findChild<QListView*>(QStringLiteral("listView"));
        // The dialog's file model fills in the background, so the rows are waited for. Two of the
        // three files fit the mask *.CSV.
        EXPECT_TRUE(WaitUntil([&] { return view->model()->rowCount(view->rootIndex()) == 2; }));
        for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row)
            listed << view->model()->index(row, 0, view->rootIndex()).data().toString();
        SaveScreenshot(dialog, QStringLiteral("QFileDialog_Csv"));
        // The second type, and a file of it typed in: the answer names both.
        dialog.selectNameFilter(ToQtNameFilters(request.Filter).at(1));
        auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QTest::keyClicks(name, QStringLiteral("memo.txt"));
        QTest::keyClick(name, Qt::Key_Return);
        // If Return was not accepted, the dialog is closed here so that the test fails instead of
        // hanging.
        if (dialog.isVisible()) {
            ADD_FAILURE() << "the dialog did not take the file";
            dialog.reject();
        }
    });
    ASSERT_TRUE(desktop.GetOpenFileName(nullptr, request));
    EXPECT_EQ(types,
              (QStringList{QStringLiteral("CSVファイル(*.CSV)"), QStringLiteral("テキストファイル(*.TXT)"),
                           QStringLiteral("すべてのファイル(*.*)")}));
    // Sorted because the order in the view is not under test.
    listed.sort();
    EXPECT_EQ(listed, (QStringList{QStringLiteral("B.CSV"), QStringLiteral("会員.csv")}));
    EXPECT_EQ(QFileInfo(request.FileName).fileName(), QStringLiteral("memo.txt"));
    // The index counts from 1: the text type, entry 1 of the Qt list, is reported as 2.
    EXPECT_EQ(request.FilterIndex, 2);
}

}  // namespace
