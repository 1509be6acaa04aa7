/*
 * Drives the mail import from file pick to returned choices, with no person at the screen. The
 * answers for the file picker and the dialog are queued in the UI services first, then
 * ImportInteractively is called and runs the queued handler against the live dialog. The handler
 * checks what was read from the file and closes the dialog; afterwards the return value and the
 * TImportEMailInfo show what was taken over.
 */
#include "ui/template/FormImportEMailInfo.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "platform/Exception.h"
#include "support/FileTest.h"
#include "support/QtPrinters.h"
#include "support/ui/TestUiServices.h"
#include "support/ui/WindowTest.h"

namespace {

using FormImportEMailInfoTest = TFileTest;

const char* const Boxes[] = {"CheckBoxSubject", "CheckBoxFrom", "CheckBoxRecipients",
                             "CheckBoxCc",      "CheckBoxBcc",  "CheckBoxBody"};

TEST_F(FormImportEMailInfoTest, ASavedMessageOffersEveryPartAndOkTakesTheBoxes) {
    const QString file = Path(QStringLiteral("mail.eml"));
    // The empty line ends the headers, and there is no Bcc line on purpose: its label must stay
    // empty while its box can still be ticked.
    WriteTestFile(
        file,
        QByteArray("Subject: =?UTF-8?B?5qGI5YaF?=\r\nFrom: =?UTF-8?B?5bGx55Sw?= <yamada@example.com>\r\n"
                   "To: a@example.com, b@example.com\r\nCc: c@example.com\r\n"
                   "Content-Type: text/plain; charset=UTF-8\r\n\r\nこんにちは\r\n"));
    TTestUiServices services;
    services.AnswerOpenFile(file);
    services.AnswerDialog([](QDialog& dialog) {
        EXPECT_EQ(Control<QLabel>(dialog, "LabelSubject")->text(), QStringLiteral("案内"));
        EXPECT_EQ(Control<QLabel>(dialog, "LabelBcc")->text(), QString());
        for (const char* box : Boxes)
            EXPECT_TRUE(Control<QCheckBox>(dialog, box)->isEnabled()) << box;
        EXPECT_EQ(Control<QPlainTextEdit>(dialog, "MemoBody")->toPlainText(), QStringLiteral("こんにちは"));
        SaveScreenshot(dialog);
        // The three boxes checked below are set explicitly, so the result does not depend on their
        // state when the dialog opens.
        Control<QCheckBox>(dialog, "CheckBoxSubject")->setChecked(true);
        Control<QCheckBox>(dialog, "CheckBoxBcc")->setChecked(true);
        Control<QCheckBox>(dialog, "CheckBoxBody")->setChecked(false);
        Control<QPushButton>(dialog, "BtnOk")->click();
        return dialog.result();
    });
    TImportEMailInfo info;
    // The temporary owner lives until the end of this full expression, which covers the whole
    // modal run.
    ASSERT_TRUE(TFormImportEMailInfo::ImportInteractively(*std::make_unique<QWidget>(), info));
    EXPECT_EQ(services.FileRequests[0].Title, QStringLiteral("読み込むメール情報"));
    EXPECT_TRUE(info.UseSubject);
    EXPECT_TRUE(info.UseBcc);
    EXPECT_FALSE(info.UseBody);
    EXPECT_EQ(info.Subject, QStringLiteral("案内"));
}

TEST_F(FormImportEMailInfoTest, ATextFileOffersOnlyTheBodyAndCancelTakesNothing) {
    const QString file = Path(QStringLiteral("body.txt"));
    WriteTestFile(file, QByteArray("本文だけ\r\n"));
    TTestUiServices services;
    services.AnswerOpenFile(file);
    services.AnswerDialog([](QDialog& dialog) {
        for (const char* box : Boxes) {
            // QByteArray compares the text; comparing the two char pointers would not.
            const bool body = QByteArray(box) == "CheckBoxBody";
            EXPECT_EQ(Control<QCheckBox>(dialog, box)->isEnabled(), body) << box;
            EXPECT_EQ(Control<QCheckBox>(dialog, box)->isChecked(), body) << box;
        }
        dialog.reject();
        return dialog.result();
    });
    TImportEMailInfo info;
    QWidget owner;
    EXPECT_FALSE(TFormImportEMailInfo::ImportInteractively(owner, info));

    // A cancelled picker reads nothing; an unreadable file raises and shows no dialog.
    services.AnswerOpenFile(QString());
    EXPECT_FALSE(TFormImportEMailInfo::ImportInteractively(owner, info));
    // This name was not written by the test, so opening it has to fail.
    services.AnswerOpenFile(Path(QStringLiteral("none.eml")));
    EXPECT_THROW(TFormImportEMailInfo::ImportInteractively(owner, info), Exception);
}

}  // namespace
