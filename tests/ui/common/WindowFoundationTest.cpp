/*
 * Checks the groundwork shared by the windows: splitting hints, turning filter strings into Qt's
 * form, the guard that shows exceptions as messages, and the Qt message box and file picker. The
 * guard runs against a service double with queued answers. The two dialog tests open real dialogs
 * and operate them from a timer, because the opening call returns only once the dialog is closed.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <stdexcept>

#include "platform/Exception.h"
#include "support/ui/TestUiServices.h"
#include "support/ui/WindowTest.h"
#include "ui/common/Hints.h"
#include "ui/common/SlotGuard.h"
#include "ui/common/UiServices.h"

namespace {

// Runs check on the modal widget once it is open.
template <class T>
void WhenModalOpens(std::function<void(T&)> check) {
    // Call this before opening the dialog: the zero timer fires once the dialog's event loop runs.
    // The check is copied into the lambda since the parameter no longer exists then.
    QTimer::singleShot(0, [check] {
        auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        // The cast gives null both when no modal widget is open and when it is of another type;
        // the check is then skipped.
        ASSERT_NE(dialog, nullptr);
        check(*dialog);
    });
}

TEST(WindowFoundationTest, HintsSplitIntoTooltipAndStatusTip) {
    // Only the first bar separates, so "a|b|c" gives "a" and "b|c"; without a bar the whole text
    // serves as both tips.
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
    // Labels and masks alternate between the bars. The masks go into brackets behind the label,
    // ';' becomes a space, and "*.*" becomes "*", since Qt would take the former to require a dot
    // in the name.
    EXPECT_EQ(ToQtNameFilters(QStringLiteral("CSVファイル(*.csv)|*.CSV;*.csv|すべてのファイル(*.*)|*.*")),
              (QStringList{QStringLiteral("CSVファイル(*.csv) (*.CSV *.csv)"),
                           QStringLiteral("すべてのファイル(*.*) (*)")}));
    EXPECT_TRUE(ToQtNameFilters(QString()).isEmpty());
}

TEST(WindowFoundationTest, GuardShowsFailuresInsteadOfPassingThemOn) {
    TTestUiServices services;
    services.AnswerMessage(TModalResult::Ok);
    services.AnswerMessage(TModalResult::Ok);
    EXPECT_FALSE(
        Guarded(nullptr, [] { throw EConvertError(QStringLiteral("'x' は有効な整数値ではありません")); }));
    EXPECT_FALSE(Guarded(nullptr, [] { throw std::runtime_error("boom"); }));
    EXPECT_TRUE(Guarded(nullptr, [] {}));
    // Two failures, two messages: the call that succeeded showed none. The program's own exception
    // type counts as a warning, a standard one as an error.
    ASSERT_EQ(services.Messages.size(), 2);
    EXPECT_EQ(services.Messages[0].Text, QStringLiteral("'x' は有効な整数値ではありません"));
    EXPECT_EQ(services.Messages[0].Type, TMsgDlgType::Warning);
    EXPECT_EQ(services.Messages[1].Text, QStringLiteral("boom"));
    EXPECT_EQ(services.Messages[1].Type, TMsgDlgType::Error);

    // As a connected slot, with and without the signal's arguments.
    services.AnswerMessage(TModalResult::Ok);
    QAction action;
    // Neither false nor true converts to -1, so a 1 afterwards proves that the slot ran with its
    // argument.
    int seen = -1;
    QObject::connect(&action, &QAction::toggled, &action, GuardedSlot(nullptr, [&](bool on) { seen = on; }));
    QObject::connect(&action, &QAction::triggered, &action,
                     GuardedSlot(nullptr, [] { throw Exception(QStringLiteral("失敗")); }));
    // Only a checkable action emits toggled, so this comes before the trigger, which then sets off
    // both slots.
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
        EXPECT_EQ(box.textFormat(), Qt::PlainText);
        for (QAbstractButton* button : box.buttons())
            buttons += button->text() + QLatin1Char(' ');
        // Ends the modal loop, so that MessageDlg returns with this button's result.
        box.button(QMessageBox::No)->click();
    });
    EXPECT_EQ(desktop.MessageDlg(nullptr, QStringLiteral("<b>送信しますか？</b>"), TMsgDlgType::Confirmation,
                                 TMsgDlgButtons::YesNoCancel),
              TModalResult::No);
    // Qt's own button texts come from its Japanese translation.
    EXPECT_TRUE(buttons.contains(QStringLiteral("はい"))) << buttons.toStdString();
    EXPECT_TRUE(buttons.contains(QStringLiteral("キャンセル"))) << buttons.toStdString();
}

TEST(WindowFoundationTest, DesktopFilePickerIsQtsOwnWithTheRequestedFilter) {
    TQtUiServices desktop;
    TFileDialogRequest request;
    request.Title = QStringLiteral("開く");
    request.Filter = QStringLiteral("テキスト|*.txt|すべてのファイル|*.*");
    // The index counts from 1, so 2 selects the second pair, the one for all files.
    request.FilterIndex = 2;
    WhenModalOpens<QFileDialog>([](QFileDialog& dialog) {
        // Qt's own dialog is a widget that activeModalWidget() can find; a native one would be out
        // of the test's reach.
        EXPECT_TRUE(dialog.testOption(QFileDialog::DontUseNativeDialog));
        EXPECT_EQ(dialog.selectedNameFilter(), QStringLiteral("すべてのファイル (*)"));
        dialog.reject();
    });
    EXPECT_FALSE(desktop.GetOpenFileName(nullptr, request));
}

}  // namespace
