/*
 * Checks how a mail is turned into header rows and plain body text, first through the static row
 * builder, then in a frame on its own, and last inside the preview window worked by keyboard. The
 * first two use a sample mail with markup, ampersands and a tab, which must come out as literal
 * characters. The window test instead builds its mail from a template and one CSV row, and its
 * steps are queued before the preview opens because they run while it is shown.
 */
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QPlainTextEdit>
#include <QTest>
#include <QTreeView>

#include "mail/project/ConfigFile.h"
#include "mail/project/Project.h"
#include "support/QtPrinters.h"
#include "support/ScopedGlobalCsv.h"
#include "support/ScopedXdgHome.h"
#include "support/ui/TestUiServices.h"
#include "support/ui/WindowTest.h"
#include "ui/sendrun/FrameMailPreview.h"
#include "ui/sendrun/SendMailWindows.h"

namespace {

using TRows = TFrameMailPreview::THeaderRows;

// Each call builds a new mail, so a test may add to its copy freely. It has two recipients and a
// Bcc but no Cc, attachment or extra header.
IMailDataPtr Mail() {
    IMailDataPtr mail = EMail::CreateMailData();
    mail->SetFrom(
        EMail::CreateMailAddressPair(QStringLiteral("事務局 & 総務"), QStringLiteral("office@example.jp")));
    mail->AddRecipients(QStringLiteral("山田 太郎"), QStringLiteral("yamada@example.jp"));
    mail->AddRecipients(QString(), QStringLiteral("sales@example.jp"));
    mail->AddBcc(QString(), QStringLiteral("archive@example.jp"));
    mail->SetSubject(QStringLiteral("<b>ご案内</b> &A"));
    mail->SetBody(QStringLiteral("山田 様\r\n\t表の列\r\n以上"));
    return mail;
}

QStringList Labels(const TRows& rows) {
    QStringList labels;
    for (const auto& row : rows)
        labels << row.first;
    return labels;
}

TEST(FrameMailPreviewTest, RowsComeInTheirOrder) {
    const IMailDataPtr mail = Mail();
    // Each recipient gets a row of its own, and kinds the mail does not have, such as CC, get
    // none.
    EXPECT_EQ(Labels(TFrameMailPreview::HeaderRows(*mail)),
              (QStringList{"差出人(From)", "宛先(To)", "宛先(To)", "BCC", "件名(Subject)"}));

    // Added after the Bcc, yet its row comes before it: the order follows the kind of row, not the
    // order of adding.
    mail->AddCc(QStringLiteral("cc@example.jp"));
    mail->AddAttached(EMail::CreateMailDataAttached(QStringLiteral("/home/u/doc/report.pdf"),
                                                    QStringLiteral("report.pdf")));
    // Two lines of one name, as a template can carry them.
    mail->GetHeader() << QStringLiteral("X-Note=一つ目") << QStringLiteral("X-Note=二つ目=続き");
    const TRows rows = TFrameMailPreview::HeaderRows(*mail);
    // An extra header is split at its first equals sign, so the second note keeps the later one in
    // its value. Rows with the same name are not merged.
    EXPECT_EQ(rows, (TRows{{"差出人(From)", "\"事務局 & 総務\" <office@example.jp>"},
                           {"宛先(To)", "\"山田 太郎\" <yamada@example.jp>"},
                           {"宛先(To)", "sales@example.jp"},
                           {"CC", "cc@example.jp"},
                           {"BCC", "archive@example.jp"},
                           {"添付ファイル", "report.pdf(/home/u/doc/report.pdf)"},
                           {"件名(Subject)", "<b>ご案内</b> &A"},
                           {"X-Note", "一つ目"},
                           {"X-Note", "二つ目=続き"}}));
}

TEST(FrameMailPreviewTest, ShowsPlainTextAndASecondMailReplacesTheFirst) {
    TFrameMailPreview frame;
    frame.resize(460, 300);
    auto* list = Control<QTreeView>(frame, "ListViewHeader");
    auto* body = Control<QPlainTextEdit>(frame, "RichEditMail");
    // Attached before the first mail is shown, so it watches each model change; in fatal mode a
    // breach of the model rules aborts at once.
    QAbstractItemModelTester tester(list->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_TRUE(body->isReadOnly());
    EXPECT_EQ(list->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("ヘッダ"));
    EXPECT_EQ(list->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("値"));

    const IMailDataPtr first = Mail();
    first->GetHeader() << QStringLiteral("X-Note=一つ目");
    frame.ShowMail(*first);
    // Five rows from the sample mail plus the added header. Counting from 0, the sender is row 0,
    // the recipients 1 and 2, the Bcc 3 and the subject 4.
    EXPECT_EQ(list->model()->rowCount(), 6);
    EXPECT_EQ(list->model()->index(4, 1).data().toString(), QStringLiteral("<b>ご案内</b> &A"));
    EXPECT_EQ(body->toPlainText(), QStringLiteral("山田 様\n\t表の列\n以上"));
    // The cursor is at the start, so a long mail is shown from its top.
    EXPECT_EQ(body->textCursor().position(), 0);
    SaveScreenshot(frame);

    IMailDataPtr second = EMail::CreateMailData();
    second->SetFrom(EMail::CreateMailAddressPair(QString(), QStringLiteral("b@example.jp")));
    second->AddRecipients(QString(), QStringLiteral("c@example.jp"));
    second->SetSubject(QStringLiteral("二通目"));
    second->SetBody(QStringLiteral("短い"));
    frame.ShowMail(*second);
    // Only sender, recipient and subject are left; the first mail's Bcc and extra header must not
    // linger.
    EXPECT_EQ(list->model()->rowCount(), 3);
    EXPECT_EQ(list->model()->index(2, 1).data().toString(), QStringLiteral("二通目"));
    EXPECT_EQ(body->toPlainText(), QStringLiteral("短い"));

    frame.Clear();
    EXPECT_EQ(list->model()->rowCount(), 0);
    EXPECT_TRUE(body->toPlainText().isEmpty());
}

// In the preview window, reached by Tab from the mail list: the header rows go by the arrows, the
// body takes no typing, and Ctrl+A and Ctrl+C copy it whole.
TEST(FrameMailPreviewRoadTest, TabReachesTheHeadersAndTheBodyWhichIsReadAndCopiedNotEdited) {
    // Created before the settings are touched, so that they belong to the temporary home.
    const ScopedXdgHome home;
    TTestUiServices services;
    TConfigFile::Clear();
    // The first line is a title line, which leaves one row of data and so one mail to wait for.
    TScopedGlobalCsv csv(QStringLiteral("氏名,メール\r\n山田 太郎,yamada@example.jp\r\n"), true);
    TProject project;
    project.GetMailData()->SetFrom(
        EMail::CreateMailAddressPair(QString(), QStringLiteral("office@example.jp")));
    // The tags stand for columns A and B of the row, so the body below begins with the name from
    // the CSV.
    project.GetMailData()->AddRecipients(QStringLiteral("<#p col=A>"), QStringLiteral("<#p col=B>"));
    project.GetMailData()->SetSubject(QStringLiteral("ご案内"));
    project.GetMailData()->SetBody(QStringLiteral("<#p col=A> 様\r\n\t表の列\r\n"));
    services.DriveDialog([](QDialog& preview) {
        auto& frame = *Control<TFrameMailPreview>(preview, "FrameMailPreview");
        auto& headers = *Control<QTreeView>(frame, "ListViewHeader");
        auto& body = *Control<QPlainTextEdit>(frame, "RichEditMail");
        // The list fills while the preview is already open, so the keys wait until its one mail is
        // there.
        ASSERT_TRUE(WaitUntil(
            [&] { return Control<QAbstractItemView>(preview, "ListViewMail")->model()->rowCount() == 1; }));
        PressKey(Qt::Key_B, Qt::AltModifier);
        EXPECT_EQ(FocusName(), QStringLiteral("ListViewMail"));
        QStringList chain;
        for (int press = 0; press < 3; ++press) {
            PressKey(Qt::Key_Tab);
            chain << FocusName();
        }
        EXPECT_EQ(chain, QStringList({"", "ListViewHeader", "RichEditMail"}));  // the page's tabs first
        // Shift+Tab goes back from the body to the headers, where Down moves from the sender's row
        // to the first recipient's.
        PressKey(Qt::Key_Backtab, Qt::ShiftModifier);
        PressKey(Qt::Key_Down);
        EXPECT_EQ(headers.currentIndex().data().toString(), QStringLiteral("宛先(To)"));
        PressKey(Qt::Key_Tab);
        // If the body took this letter at its start, the startsWith check below would fail.
        TypeText(&body, QStringLiteral("x"));
        // Emptied first, so the text found later can only come from Ctrl+C.
        QApplication::clipboard()->clear();
        PressKey(Qt::Key_A, Qt::ControlModifier);
        PressKey(Qt::Key_C, Qt::ControlModifier);
        EXPECT_TRUE(body.toPlainText().startsWith(QStringLiteral("山田 太郎 様\n\t表の列")));
        EXPECT_EQ(QApplication::clipboard()->text(), body.toPlainText());
        // Closes the preview, which lets ShowPreview return.
        PressKey(Qt::Key_Escape);
    });
    TSendMailWindows windows(nullptr, TConfigFile::GetInstance());
    // Row 1 is the first row of data; the title line is not counted.
    windows.ShowPreview(project, {1});
    // There is no fixture to do this. It is reached even if the fatal check in the dialog steps
    // fails, because that returns only from the lambda.
    TConfigFile::Clear();
}

}  // namespace
