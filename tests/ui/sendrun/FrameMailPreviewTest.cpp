/*
 * Checks how a mail is turned into header rows and how the preview window shows it. One test calls
 * the static HeaderRows without a window and compares names and values in order; the other drives
 * a frame through ShowMail, a second ShowMail and Clear, reading the results back from the list's
 * model and the body control. Both start from the mail that Mail builds, whose texts a view could
 * mistake for markup or shortcuts.
 */
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QPlainTextEdit>
#include <QTreeView>

#include "mail/project/ConfigFile.h"
#include "support/QtPrinters.h"
#include "support/ui/WindowTest.h"
#include "ui/sendrun/FrameMailPreview.h"

namespace {

using TRows = TFrameMailPreview::THeaderRows;

IMailDataPtr Mail() {
    IMailDataPtr mail = EMail::CreateMailData();
    mail->SetFrom(
        EMail::CreateMailAddressPair(QStringLiteral("事務局 & 総務"), QStringLiteral("office@example.jp")));
    mail->AddRecipients(QStringLiteral("山田 太郎"), QStringLiteral("yamada@example.jp"));
    // An empty name makes the row show the bare address, without quotes or angle brackets.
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
    EXPECT_EQ(Labels(TFrameMailPreview::HeaderRows(*mail)),
              (QStringList{"差出人(From)", "宛先(To)", "宛先(To)", "BCC", "件名(Subject)"}));

    // The copy recipient and the attachment are added last, yet their rows must stand between the
    // others: the order comes from the kind of row, not from the order of the calls.
    mail->AddCc(QStringLiteral("cc@example.jp"));
    mail->AddAttached(EMail::CreateMailDataAttached(QStringLiteral("/home/u/doc/report.pdf"),
                                                    QStringLiteral("report.pdf")));
    // Two lines of one name, as a template can carry them.
    mail->GetHeader() << QStringLiteral("X-Note=一つ目") << QStringLiteral("X-Note=二つ目=続き");
    // A header line is cut at its first equals sign, so the second note keeps "二つ目=続き" as its
    // value, and a repeated name keeps both rows.
    const TRows rows = TFrameMailPreview::HeaderRows(*mail);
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
    // In Fatal mode a model that breaks the item model rules, for example while its rows are
    // replaced, aborts the test at once.
    QAbstractItemModelTester tester(list->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_TRUE(body->isReadOnly());
    EXPECT_EQ(list->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("ヘッダ"));
    EXPECT_EQ(list->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("値"));

    const IMailDataPtr first = Mail();
    first->GetHeader() << QStringLiteral("X-Note=一つ目");
    frame.ShowMail(*first);
    // Sender, two recipients, BCC, subject and the extra header make six rows, so the subject is
    // at row 4.
    EXPECT_EQ(list->model()->rowCount(), 6);
    EXPECT_EQ(list->model()->index(4, 1).data().toString(), QStringLiteral("<b>ご案内</b> &A"));
    // The edit control hands back its line ends as a single \n, while the mail itself holds \r\n.
    EXPECT_EQ(body->toPlainText(), QStringLiteral("山田 様\n\t表の列\n以上"));
    EXPECT_EQ(body->textCursor().position(), 0);
    SaveScreenshot(frame);

    IMailDataPtr second = EMail::CreateMailData();
    second->SetFrom(EMail::CreateMailAddressPair(QString(), QStringLiteral("b@example.jp")));
    second->AddRecipients(QString(), QStringLiteral("c@example.jp"));
    second->SetSubject(QStringLiteral("二通目"));
    second->SetBody(QStringLiteral("短い"));
    frame.ShowMail(*second);
    EXPECT_EQ(list->model()->rowCount(), 3);
    EXPECT_EQ(list->model()->index(2, 1).data().toString(), QStringLiteral("二通目"));
    EXPECT_EQ(body->toPlainText(), QStringLiteral("短い"));

    frame.Clear();
    EXPECT_EQ(list->model()->rowCount(), 0);
    EXPECT_TRUE(body->toPlainText().isEmpty());
}

}  // namespace
