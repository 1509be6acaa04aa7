#include "ui/template/FrameConfigMail.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QToolButton>
#include <QTreeView>

#include "mail/merge/CsvMailMaker.h"
#include "mail/project/ImportEMailInfo.h"
#include "mail/project/Project.h"
#include "support/QtPrinters.h"
#include "support/ui/MainWindow.h"
#include "support/ui/TemplateDialogs.h"
#include "support/ui/TestUiServices.h"
#include "support/ui/WindowTest.h"
#include "ui/mainwindow/FormMain.h"
#include "ui/template/FrameMailAddressListEdit.h"
#include "ui/template/TagEditorPopupMenu.h"

namespace {

// A template with every part filled, some of them with merge tags.
IMailDataPtr FullTemplate() {
    // Bcc is left empty, so one caption without a star can be seen beside three with one. The wide
    // and no-break spaces at the edges of the subject and in the body would be lost by a trim,
    // which makes a trim visible to the comparison.
    IMailDataPtr mail = EMail::CreateMailData();
    mail->GetFrom()->SetName("<#p col=\"A\"> 事務局");
    mail->GetFrom()->SetAddress("office@example.com");
    mail->AddRecipients("<#p col=\"A\">様", "<#p col=\"B\">");
    mail->AddCc("経理部", "keiri@example.com");
    mail->AddAttached(EMail::CreateMailDataAttached("/srv/案内.pdf", "案内.pdf"));
    mail->AddHeader("Reply-To", "support@example.com");
    mail->SetSubject("\u3000ご案内 <#p col=\"A\">");
    mail->SetBody("<#p col=\"A\">様\r\n\r\n\u00a0本文です。\u3000\r\n");
    return mail;
}

// Fixture with one frame and the scripted services around it. The helpers look controls up by
// object name, so renaming a control in the frame breaks the tests here.
class TemplateFrame : public ::testing::Test {
protected:
    QPushButton& Button(const char* name) { return *Control<QPushButton>(FFrame, name); }
    QLineEdit& Edit(const char* name) { return *Control<QLineEdit>(FFrame, name); }
    QStringList Captions() {
        return {Button("BtnCc").text(), Button("BtnBcc").text(), Button("BtnAttachedFile").text(),
                Button("BtnHeader").text()};
    }
    // Starts from an empty mail, so what is compared comes from the frame and not from the mail
    // that was shown in it.
    IMailDataPtr Read() {
        IMailDataPtr mail = EMail::CreateMailData();
        FFrame.GetMailData(*mail);
        return mail;
    }

    // Declared before the frame, so it is built first and destroyed last; the frame lives entirely
    // within the services' lifetime.
    TTestUiServices FServices;
    TFrameConfigMail FFrame;
};

TEST_F(TemplateFrame, ATemplateComesBackAsItWasShown) {
    // Before the first SetMailData the CC and BCC captions still carry their ampersand. Setting a
    // mail rewrites them without it and adds a star for a part that has content.
    EXPECT_EQ(Captions(), (QStringList{"&CC", "&BCC", "添付ファイル(&A)", "ヘッダ(&M)"}));
    const IMailDataPtr mail = FullTemplate();
    FFrame.SetMailData(*mail);
    EXPECT_EQ(Captions(), (QStringList{"CC*", "BCC", "添付ファイル(&A)*", "ヘッダ(&M)*"}));
    EXPECT_EQ(Edit("EditSubject").text(), "\u3000ご案内 <#p col=\"A\">");

    IMailDataPtr read = EMail::CreateMailData();
    // Fetched before GetMailData, so the pointer comparison below can tell a changed pair from a
    // replaced one.
    const IMailAddressPairPtr from = read->GetFrom();
    FFrame.GetMailData(*read);
    EXPECT_EQ(read->GetFrom(), from);  // the pair object stays, its texts change
    // Nothing trimmed: the ideographic and no-break spaces stay; the body's lines end in CR LF.
    EXPECT_TRUE(read->Equal(*mail)) << read->GetBody().toStdString();
    EXPECT_EQ(read->GetTo(), mail->GetTo());

    // Headers but no attachments.
    IMailDataPtr headersOnly = EMail::CreateMailData();
    headersOnly->AddHeader("Precedence", "bulk");
    // A second SetMailData on the same frame has to drop what the first one showed: the stars of
    // CC and the attachments go away.
    FFrame.SetMailData(*headersOnly);
    EXPECT_EQ(Captions(), (QStringList{"CC", "BCC", "添付ファイル(&A)", "ヘッダ(&M)*"}));
}

TEST_F(TemplateFrame, ALineBreakTypedWithShiftEnterEndsALineOfTheBody) {
    FFrame.SetMailData(*FullTemplate());
    auto& body = *Control<QPlainTextEdit>(FFrame, "EditBody");
    body.moveCursor(QTextCursor::End);
    QTest::keyClicks(&body, "PS");
    QTest::keyClick(&body, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(&body, "end");
    EXPECT_EQ(Read()->GetBody(), "<#p col=\"A\">様\r\n\r\n\u00a0本文です。\u3000\r\nPS\r\nend");
}

TEST_F(TemplateFrame, TabFollowsTheControlsFromTopToBottom) {
    const QStringList order{"EditFromName",    "EditFromAddress", "ListViewAddress", "BtnInsert",
                            "BtnUpdate",       "BtnDelete",       "BtnCc",           "BtnBcc",
                            "BtnAttachedFile", "BtnHeader",       "EditSubject",     "EditBody",
                            "BtnBodyTagEdit"};
    // The same list names the controls to look at and gives the order expected of them.
    EXPECT_EQ(TabOrder(FFrame, order), order);
}

TEST_F(TemplateFrame, ValidateNamesTheFaultAndTheControlToFocus) {
    // The first row lacks both sender and recipient and expects the sender's message, which fixes
    // the order of the checks. Only an empty sender is refused: blanks, a wide space or a merge
    // tag pass. One address in To, CC or BCC is enough, as the rows with a single flag set show. A
    // header name with a space is refused, while a tag in a header's value passes.
    struct {
        const char* from;
        bool to, cc, bcc;
        const char* header;
        const char* message;  // nullptr: passes
        const char* focus;
    } const cases[] = {
        {"", false, false, false, nullptr, "差出人(From)のメールアドレスが入力されていません。",
         "EditFromAddress"},
        {"", true, false, false, nullptr, "差出人(From)のメールアドレスが入力されていません。",
         "EditFromAddress"},
        {"a@example.com", false, false, false, nullptr,
         "宛先(To、CC、BCC)のいずれにもメールアドレスが入力されていません。", nullptr},
        {"   ", true, false, false, nullptr, nullptr, nullptr},
        {"\u3000", true, false, false, nullptr, nullptr, nullptr},
        {"<#p col=\"C\">", false, true, false, nullptr, nullptr, nullptr},
        {"a@example.com", false, false, true, nullptr, nullptr, nullptr},
        {"a@example.com", true, false, false, "Reply To=x@example.com",
         "ヘッダ「Reply To」は送信できないヘッダ名です。\n「ヘッダ」の設定画面で削除してください。",
         "BtnHeader"},
        {"a@example.com", true, false, false, "X-Id=<#p col=\"A\">", nullptr, nullptr},
    };
    // The frame is shared by the cases, so SetMailData must replace everything, including the bad
    // header of the case before.
    for (const auto& c : cases) {
        IMailDataPtr mail = EMail::CreateMailData();
        mail->GetFrom()->SetAddress(QString::fromUtf8(c.from));
        if (c.to)
            mail->AddRecipients("", "to@example.com");
        if (c.cc)
            mail->AddCc("", "cc@example.com");
        if (c.bcc)
            mail->AddBcc("", "bcc@example.com");
        // Headers are stored as Name=Value lines. Appending to the list directly puts the faulty
        // name in as it stands.
        if (c.header)
            mail->GetHeader() += QString::fromUtf8(c.header);
        FFrame.SetMailData(*mail);
        // A null header is swapped for an empty text, since adding a null pointer to a std::string
        // is undefined.
        const std::string label = std::string(c.from) + (c.header ? c.header : "");
        try {
            FFrame.Validate();
            // Reached when Validate did not throw, so a case that names a message fails here.
            EXPECT_EQ(c.message, nullptr) << label;
        } catch (const TFrameConfigMailValidateException& e) {
            ASSERT_NE(c.message, nullptr) << label;
            EXPECT_EQ(e.Message(), QString::fromUtf8(c.message)) << label;
            // The expected name is turned into the frame's own widget. A case without a name
            // expects a null pointer, meaning there is no control to focus.
            EXPECT_EQ(e.ControlToFocus, c.focus ? FFrame.findChild<QWidget*>(c.focus) : nullptr) << label;
        }
    }
}

TEST_F(TemplateFrame, CancelInAnyDialogLeavesTheTemplateAsItWas) {
    const IMailDataPtr mail = FullTemplate();
    // With the one from the template this makes three attachments, so deleting one in the dialog
    // leaves 2 rows there, while the frame must still hold 3.
    mail->AddAttached(EMail::CreateMailDataAttached("/srv/b.txt"));
    mail->AddAttached(EMail::CreateMailDataAttached("/srv/c.txt"));
    FFrame.SetMailData(*mail);
    FServices.AnswerDialog([this](QDialog& dialog) {
        // The question comes up during the click, so its answer has to be queued before it, from
        // inside the handler of the outer dialog.
        FServices.AnswerMessage(TModalResult::Yes);
        Control<QToolButton>(dialog, "SpeedButton3")->click();  // the first one deleted
        EXPECT_EQ(Control<QTreeView>(dialog, "ListViewAddress")->model()->rowCount(), 2);
        return Press(dialog, "BtnCancel");
    });
    Button("BtnAttachedFile").click();
    FServices.AnswerDialog([this](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "CC設定");
        // The inner dialog is accepted and only the outer one cancelled, so the address typed here
        // must be dropped together with the CC list being edited.
        FServices.AnswerDialog(TypeAddress("", "more@example.com"));
        Control<QToolButton>(dialog, "BtnInsert")->click();
        return Press(dialog, "BtnCancel");
    });
    Button("BtnCc").click();
    // Two answers for the two header clicks below: the first adds a header and keeps it, the
    // second leaves by reject. The header list must then hold the addition of the first and be
    // untouched by the second.
    FServices.AnswerDialog(TypeHeaders({"Organization=本社"}));
    FServices.AnswerDialog([](QDialog& dialog) {
        dialog.reject();  // Escape
        return dialog.result();
    });
    Button("BtnHeader").click();
    Button("BtnHeader").click();
    IMailDataPtr read = Read();
    EXPECT_EQ(read->GetAttached(), mail->GetAttached());
    EXPECT_EQ(read->GetCc(), mail->GetCc());
    EXPECT_EQ(read->GetHeader(), (QStringList{"Reply-To=support@example.com", "Organization=本社"}));
    EXPECT_EQ(Captions(), (QStringList{"CC*", "BCC", "添付ファイル(&A)*", "ヘッダ(&M)*"}));
}

TEST_F(TemplateFrame, AnImportTakesOverOnlyWhatItsFlagsName) {
    EXPECT_TRUE(Button("BtnLoadFromFile").isEnabled());
    const IMailDataPtr mail = FullTemplate();
    FFrame.SetMailData(*mail);
    // Counts the hook's calls and decides its answer: the first call returns true and imports, the
    // second returns false like a cancelled import.
    int asked = 0;
    FFrame.SetImportEMailInfoHook([&](QWidget& owner, TImportEMailInfo& info) {
        EXPECT_EQ(&owner, &FFrame);
        ++asked;
        info.SourceType = TImportEMailInfo::stEML;
        // UseSubject is not set, so this text must not reach the frame. UseCc is set with no Cc
        // text, so the frame's CC list must become empty.
        info.Subject = "読み込んだ件名";
        info.UseCc = true;  // with an empty Cc text
        return asked == 1;
    });
    ASSERT_TRUE(Button("BtnLoadFromFile").isEnabled());
    Button("BtnLoadFromFile").click();
    EXPECT_TRUE(Read()->GetCc().empty());
    EXPECT_EQ(Button("BtnCc").text(), "CC");
    const IMailDataPtr read = Read();
    // CC is the one part meant to differ. With it put back, the comparison covers the rest of the
    // template in one go.
    read->SetCc(mail->GetCc());
    EXPECT_TRUE(read->Equal(*mail));
    // A cancelled import changes nothing.
    FFrame.SetMailData(*mail);
    Button("BtnLoadFromFile").click();
    EXPECT_TRUE(Read()->Equal(*mail));
}

// The mail of one CSV row built from a project file written with the template and read again.
IMailDataPtr BuildThroughAProject(const IMailData& mail, const QString& file, const QStringList& row) {
    {
        // The inner block destroys the writing project before the file is read, so the loaded one
        // can get its content only from disk. Clone gives the project its own mail and leaves the
        // caller's alone.
        TProject project;
        project.SetMailData(mail.Clone());
        project.SaveToFile(file);
    }
    TProject loaded;
    loaded.LoadFromFile(file);
    // A single row numbered 1 gives a single mail, found at index 0. The log is read after At, so
    // that complaints raised while building would be in it.
    TCsvMailMaker maker({{1, row}}, loaded.GetMailData(), false);
    const IMailDataPtr built = maker.At(0).second;
    EXPECT_EQ(maker.GetLog(), "");
    return built;
}

TEST_F(TemplateFrame, ATemplateFilledThroughTheDialogsBuildsTheSameMailAsOneFilledDirectly) {
    // Holds the attachment and both project files and deletes them when it goes out of scope, so
    // it has to outlive the building of the mails.
    QTemporaryDir folder;
    const QString attachment = folder.filePath("案内.txt");
    QFile file(attachment);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("attached");
    // Closing flushes the text to disk before the attachment dialog or the mail maker looks at the
    // file.
    file.close();

    // Typed and picked through the frame and its dialogs; the subject's tag comes from the tag editor.
    Edit("EditFromName").setText("事務局");
    Edit("EditFromAddress").setText("office@example.com");
    FServices.AnswerDialog(TypeAddress("<#p col=\"A\">様", "<#p col=\"B\">"));
    Control<QToolButton>(*Control<TFrameMailAddressListEdit>(FFrame, "FrameMailAddressListEdit"), "BtnInsert")
        ->click();
    // Wraps an answer for an item dialog into one for its list dialog: queue the item, press
    // insert, confirm the list. The item is captured by value because the returned handler runs
    // later, after this call has ended.
    const auto listDialog = [this](const TTestUiServices::TDialogHandler& item) {
        return [this, item](QDialog& dialog) {
            FServices.AnswerDialog(item);
            Control<QToolButton>(dialog, "BtnInsert")->click();
            return Press(dialog, "BtnOk");
        };
    };
    FServices.AnswerDialog(listDialog(TypeAddress("経理部", "keiri@example.com")));
    Button("BtnCc").click();
    FServices.AnswerDialog(listDialog(TypeAddress("", "audit@example.com")));
    Button("BtnBcc").click();
    FServices.AnswerDialog(listDialog([&](QDialog& dialog) {
        FServices.AnswerOpenFile(attachment);
        Control<QToolButton>(dialog, "SpeedButton1")->click();
        return Press(dialog, "BtnOk");
    }));
    Button("BtnAttachedFile").click();
    FServices.AnswerDialog(TypeHeaders({"Reply-To=<#p col=\"B\">", "Organization=本社"}));
    Button("BtnHeader").click();
    // setText leaves the cursor at the end, so the tag from the editor lands behind the trailing
    // space.
    Edit("EditSubject").setText("ご案内 ");
    FServices.AnswerDialog([](QDialog& editor) {
        Control<QComboBox>(editor, "ComboBoxCol")->setCurrentIndex(0);
        return Press(editor, "BtnOk");
    });
    Edit("EditSubject").findChild<QAction*>("EditSubjectTagButton")->trigger();
    auto* body = Control<QPlainTextEdit>(FFrame, "EditBody");
    body->setPlainText("様\n\n本文です。");
    // The tag goes in at the cursor, and the expected body begins with it, in front of 様.
    body->moveCursor(QTextCursor::Start);
    FServices.AnswerDialog([](QDialog& editor) {
        Control<QComboBox>(editor, "ComboBoxCol")->setCurrentIndex(0);
        return Press(editor, "BtnOk");
    });
    Control<QToolButton>(FFrame, "BtnBodyTagEdit")->click();
    // The order proves the nesting: a recipient opens the address dialog straight from the frame,
    // while CC, BCC and attachments open a list dialog first. The last two entries are the tag
    // editor, once for the subject and once for the body.
    EXPECT_EQ(
        FServices.Dialogs,
        (QStringList{"TFormConfigMailEdit", "TFormConfigMailCc", "TFormConfigMailEdit", "TFormConfigMailCc",
                     "TFormConfigMailEdit", "TFormConfigMailAttached", "TFormConfigMailAttachedEdit",
                     "TFormConfigMailHeader", "TFormEditParam", "TFormEditParam"}));
    // A fault is thrown as an exception, so merely returning is the check.
    FFrame.Validate();

    IMailDataPtr direct = EMail::CreateMailData();
    direct->GetFrom()->SetName("事務局");
    direct->GetFrom()->SetAddress("office@example.com");
    direct->AddRecipients("<#p col=\"A\">様", "<#p col=\"B\">");
    direct->AddCc("経理部", "keiri@example.com");
    direct->AddBcc("", "audit@example.com");
    direct->AddAttached(EMail::CreateMailDataAttached(attachment, "案内.txt"));
    direct->AddHeader("Reply-To", "<#p col=\"B\">");
    direct->AddHeader("Organization", "本社");
    direct->SetSubject("ご案内 <#p col=\"A\">");
    direct->SetBody("<#p col=\"A\">様\r\n\r\n本文です。");
    // The editor was given bare line feeds; the frame hands the body back with CR LF, as the
    // directly built mail has it.
    EXPECT_EQ(Read()->GetBody(), "<#p col=\"A\">様\r\n\r\n本文です。");

    const QStringList row{"山田", "yamada@example.com"};
    const IMailDataPtr built = BuildThroughAProject(*Read(), folder.filePath("dialogs.PLMX"), row);
    const IMailDataPtr expected = BuildThroughAProject(*direct, folder.filePath("direct.PLMX"), row);
    EXPECT_TRUE(built->Equal(*expected));
    EXPECT_EQ(built->GetSubject(), "ご案内 山田");
    EXPECT_EQ(built->GetRecipientsText(), "\"山田様\" <yamada@example.com>");
    EXPECT_EQ(built->GetHeaderValue("Reply-To"), "yamada@example.com");
    ASSERT_EQ(built->GetAttached().size(), 1u);
    EXPECT_EQ(built->GetAttached()[0]->GetName(), "案内.txt");
    EXPECT_TRUE(FServices.Messages.isEmpty());

    ASSERT_NE(Edit("EditFromName").findChild<TTagEditorPopupMenu*>(), nullptr);
    ASSERT_NE(Control<QPlainTextEdit>(FFrame, "EditBody")->findChild<TTagEditorPopupMenu*>(), nullptr);
    FFrame.resize(640, 520);
    SaveScreenshot(FFrame);
}

// On the main window's mail page by keys alone: the letters and Tab reach every field, the To list's
// Alt+I and the CC button's Space open their dialogs, typed into and confirmed with Enter, and the
// project saved with Ctrl+S holds the template as typed.
TEST(TemplateFrameRoadTest, ATemplateTypedOnTheMailPageIsWhatTheSavedProjectHolds) {
    TTestUiServices services;
    const TMainWindowUnderTest window;
    const auto type = [](const QString& text) { TypeText(QApplication::focusWidget(), text); };
    const auto typeAddress = [&](const QString& name, const QString& address) {
        services.DriveDialog([=](QDialog& dialog) {
            EXPECT_EQ(dialog.metaObject()->className(), std::string("TFormConfigMailEdit"));
            type(name);
            PressKey(Qt::Key_Tab);
            type(address);
            PressKey(Qt::Key_Return);
        });
    };
    PressKey(Qt::Key_2, Qt::AltModifier);
    PressKey(Qt::Key_O, Qt::AltModifier);
    type(QStringLiteral("事務局"));
    PressKey(Qt::Key_Tab);
    type(QStringLiteral("office@example.com"));
    PressKey(Qt::Key_Tab);
    EXPECT_EQ(FocusName(), QStringLiteral("ListViewAddress"));
    typeAddress(QStringLiteral("<#p col=\"A\">様"), QStringLiteral("<#p col=\"B\">"));
    PressKey(Qt::Key_I, Qt::AltModifier);
    QStringList chain;
    for (int i = 0; i < 4; ++i) {
        PressKey(Qt::Key_Tab);
        chain << FocusName();
    }
    EXPECT_EQ(chain, QStringList({"BtnInsert", "BtnUpdate", "BtnDelete", "BtnCc"}));
    services.DriveDialog([&](QDialog& cc) {
        EXPECT_EQ(cc.windowTitle(), QStringLiteral("CC設定"));
        typeAddress(QStringLiteral("経理部"), QStringLiteral("keiri@example.com"));
        PressKey(Qt::Key_I, Qt::AltModifier);
        PressKey(Qt::Key_Return);
    });
    PressKey(Qt::Key_Space);
    EXPECT_EQ(FocusName(), QStringLiteral("BtnCc"));
    EXPECT_EQ(Control<QPushButton>(*window, "BtnCc")->text(), QStringLiteral("CC*"));
    PressKey(Qt::Key_J, Qt::AltModifier);
    type(QStringLiteral("ご案内"));
    PressKey(Qt::Key_Tab);
    EXPECT_EQ(FocusName(), QStringLiteral("EditBody"));
    type(QStringLiteral("様"));
    PressKey(Qt::Key_Return);
    type(QStringLiteral("本文です。"));

    const QString file = window.Home().Path(QStringLiteral("案内.PLMX"));
    services.AnswerSaveFile(file);
    PressKey(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(window->GetProject().GetFileName(), file);
    TProject saved;
    saved.LoadFromFile(file);
    IMailDataPtr typed = EMail::CreateMailData();
    typed->GetFrom()->SetName(QStringLiteral("事務局"));
    typed->GetFrom()->SetAddress(QStringLiteral("office@example.com"));
    typed->AddRecipients(QStringLiteral("<#p col=\"A\">様"), QStringLiteral("<#p col=\"B\">"));
    typed->AddCc(QStringLiteral("経理部"), QStringLiteral("keiri@example.com"));
    typed->SetSubject(QStringLiteral("ご案内"));
    typed->SetBody(QStringLiteral("様\r\n本文です。"));
    EXPECT_TRUE(window->GetProject().GetMailData()->Equal(*typed));
    // The file keeps the body as lines, each with its line end.
    typed->SetBody(typed->GetBody() + QStringLiteral("\r\n"));
    EXPECT_TRUE(saved.GetMailData()->Equal(*typed));
    EXPECT_EQ(services.Dialogs,
              QStringList({"TFormConfigMailEdit", "TFormConfigMailCc", "TFormConfigMailEdit"}));
}

}  // namespace
