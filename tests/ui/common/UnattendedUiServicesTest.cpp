// The UI services of an unattended run without a display, offscreen: the safe answers, their record
// in the asking window's protocol log, and that nothing is left waiting for a person.
#include <gtest/gtest.h>

#include <QDialog>
#include <QTimer>

#include "mail/net/SendMailEventLog.h"
#include "support/QtPrinters.h"
#include "ui/common/UnattendedUiServices.h"

namespace {

// A window that keeps a protocol log, as the send window does.
struct TLoggingDialog : QDialog, TSendMailEventLog {
    void AddLog(const QString& line) override { Lines << line; }
    QStringList Lines;
};

TEST(UnattendedUiServicesTest, EachMessageGetsItsSafeAnswerOnRecordAndNothingWaitsForAPerson) {
    TUnattendedUiServices services;
    const TUiServicesScope scope(services);
    EXPECT_FALSE(UiServices().IsUserPresent());

    // The asking window is running; the answers come without waiting and go into its log.
    TLoggingDialog window;
    const struct {
        TMsgDlgButtons FButtons;
        TModalResult FAnswer;
        const char* FCaption;
    } cases[] = {
        {TMsgDlgButtons::Ok, TModalResult::Ok, "OK"},
        {TMsgDlgButtons::OkCancel, TModalResult::Cancel, "キャンセル"},
        {TMsgDlgButtons::YesNo, TModalResult::No, "いいえ"},
        {TMsgDlgButtons::YesNoCancel, TModalResult::No, "いいえ"},
    };
    QList<TModalResult> answers;
    QTimer::singleShot(0, &window, [&] {
        for (const auto& c : cases)
            answers << UiServices().MessageDlg(&window,
                                               QStringLiteral("接続に失敗しました。\r\n続けますか？"),
                                               TMsgDlgType::Warning, c.FButtons);
    });
    EXPECT_FALSE(services.HasAnswered());
    // The window that asked is closed as its close box would close it.
    EXPECT_EQ(UiServices().ExecDialog(window), QDialog::Rejected);
    EXPECT_TRUE(services.HasAnswered());
    ASSERT_EQ(answers.size(), 4);
    ASSERT_EQ(window.Lines.size(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(answers[i], cases[i].FAnswer);
        EXPECT_EQ(window.Lines[i],
                  QStringLiteral(
                      "画面がないため、警告「接続に失敗しました。 続けますか？」に「%1」と応答しました。")
                      .arg(QString::fromUtf8(cases[i].FCaption)));
    }

    // After an answer for no one the run has failed: a dialog asked for later is not shown.
    QDialog later;
    bool shown = false;
    QTimer::singleShot(0, &later, [&] {
        shown = true;
        later.reject();
    });
    EXPECT_EQ(UiServices().ExecDialog(later), QDialog::Rejected);
    EXPECT_FALSE(shown);
}

}  // namespace
