/*
 * Exercises the mail record as a whole: its sender, recipient lists, attachments, headers and
 * texts, and the ways they leave and enter it. FullMail fills every field that gets saved, and the
 * tests clone it, change one thing, store it in an ini section or hand it to an outgoing message.
 * Load goes the other way, from a hand-written ini text to a mail, for forms that SaveToIni
 * doesn't write. Two kinds of check stand beside that: Check reports missing addresses through the
 * error text, and GetLineBreakErrors returns its messages as a list.
 */
#include "mail/model/MailData.h"

#include <gtest/gtest.h>

#include "support/QtPrinters.h"

#include "mail/mime/IdMessage.h"
#include "text/ini/IniFile.h"

namespace {

// Must match the [MailData] heading in the ini texts below, or they would load as an empty
// section.
const QString Section = QStringLiteral("MailData");

// Other tests rely on what is in here: To needs two entries and Cc, Bcc and the attachments one
// each, because changes are made by index, and the header list must have exactly two lines.
IMailDataPtr FullMail() {
    IMailDataPtr mail = EMail::CreateMailData();
    mail->GetFrom()->SetName("差出人");
    mail->GetFrom()->SetAddress("from@example.com");
    mail->AddRecipients("Ann", "ann@example.com");
    mail->AddRecipients("", "bob@example.com");
    mail->AddCc("Cc One", "cc@example.com");
    mail->AddBcc("bcc@example.com");
    mail->AddAttached(EMail::CreateMailDataAttached("/tmp/a b.pdf", "見積.pdf", "application/pdf"));
    mail->AddHeader("Reply-To", "reply@example.com");
    // The comma, quotes and blanks are there to test the quoting when the header list is stored as
    // one ini value.
    mail->AddHeader("X-Note", "a, \"quoted\" value");
    mail->SetSubject("Hello there");
    mail->SetBody("line 1\r\n\r\n\"line\", 3\r\n");
    mail->SetMessageId("<id@example.com>");
    return mail;
}

IMailDataPtr Load(const QString& iniText) {
    TMemIniFile ini;
    ini.SetText(iniText);
    IMailDataPtr mail = EMail::CreateMailData();
    mail->LoadFromIni(ini, Section);
    return mail;
}

TEST(MailData, NewMailIsEmpty) {
    const IMailDataPtr mail = EMail::CreateMailData();
    // A new mail already has a sender object, so callers can set its name and address without
    // creating one, as FullMail does.
    ASSERT_TRUE(mail->GetFrom());
    EXPECT_EQ(mail->GetFrom()->GetText(), "");
    EXPECT_TRUE(mail->GetTo().empty() && mail->GetCc().empty() && mail->GetBcc().empty());
    EXPECT_TRUE(mail->GetAttached().empty() && mail->GetHeader().isEmpty());
    // Joins the four texts, so that one comparison fails if any of them isn't empty.
    EXPECT_EQ(mail->GetSubject() + mail->GetBody() + mail->GetMessageId() + mail->GetErrorMessage(), "");
}

TEST(MailData, AddHeaderSetsOneLinePerName) {
    const IMailDataPtr mail = EMail::CreateMailData();
    mail->AddHeader("X-A", "1");
    mail->AddHeader("Reply-To", "a@example.com");
    mail->AddHeader("Reply-To", "b@example.com");
    // The second Reply-To replaces the value of the first instead of adding a line.
    EXPECT_EQ(mail->GetHeader(), QStringList({"X-A=1", "Reply-To=b@example.com"}));
    mail->AddHeader("reply-to", "c@example.com");
    // Names match without regard to case, and the line takes the spelling of the latest call.
    EXPECT_EQ(mail->GetHeader(), QStringList({"X-A=1", "reply-to=c@example.com"}));
    EXPECT_EQ(mail->GetHeaderValue("REPLY-TO"), "c@example.com");
    // An empty value removes the line; for a name that isn't in the list, as X-None below, it
    // changes nothing.
    mail->AddHeader("Reply-To", "");
    EXPECT_EQ(mail->GetHeader(), QStringList({"X-A=1"}));
    mail->AddHeader("X-None", "");
    EXPECT_EQ(mail->GetHeader(), QStringList({"X-A=1"}));
    EXPECT_EQ(mail->GetHeaderValue("X-None"), "");
}

// The mail keeps the objects it is given, so a change made through either side is seen by both.
// Code that needs an independent mail has to use Clone.
TEST(MailData, ListsAndSenderAreShared) {
    const IMailDataPtr mail = EMail::CreateMailData();
    const IMailAddressPairPtr from = EMail::CreateMailAddressPair("A", "a@example.com");
    mail->SetFrom(from);
    EXPECT_EQ(mail->GetFrom(), from);
    const TMailAddressPairDynArray to = {EMail::CreateMailAddressPair("B", "b@example.com")};
    mail->SetTo(to);
    mail->GetTo()[0]->SetName("Changed");
    EXPECT_EQ(to[0]->GetName(), "Changed");
    // GetHeader gives access to the list itself. A line added this way bypasses AddHeader and its
    // rule of one line per name, which later tests use to build lists with repeated or nameless
    // lines.
    mail->GetHeader() += "X-Direct=1";
    EXPECT_EQ(mail->GetHeaderValue("x-direct"), "1");
}

TEST(MailData, AddressListTexts) {
    const IMailDataPtr mail = EMail::CreateMailData();
    mail->SetRecipientsText("a@example.com, \"山田\" <y@example.jp>");
    EXPECT_EQ(mail->GetRecipientsText(), "a@example.com, \"山田\" <y@example.jp>");
    ASSERT_EQ(mail->GetTo().size(), 2u);
    EXPECT_EQ(mail->GetTo()[1]->GetName(), "山田");
    mail->SetCcText("Ann <ann@example.com>");
    // The empty item between the commas is dropped, and the text read back has ", " between the
    // two that remain.
    mail->SetBccText("b@example.com,,c@example.com");
    EXPECT_EQ(mail->GetCcText(), "Ann <ann@example.com>");
    EXPECT_EQ(mail->GetBccText(), "b@example.com, c@example.com");
    // With one argument the text is parsed as a mailbox and appended, here as the third entry
    // after the two set above.
    mail->AddRecipients("Lee <lee@example.com>");
    EXPECT_EQ(mail->GetTo()[2]->GetName(), "Lee");
    // Setting a list from text replaces it, so an empty text empties it.
    mail->SetRecipientsText("");
    EXPECT_TRUE(mail->GetTo().empty());
}

// Check needs a sender address and a recipient with an address; names may be missing. Each call
// writes the error text anew, with one line per problem joined by a line feed, and a call that
// succeeds leaves it empty.
TEST(MailData, CheckNamesWhatIsMissing) {
    const IMailDataPtr mail = EMail::CreateMailData();
    EXPECT_FALSE(mail->Check());
    EXPECT_EQ(mail->GetErrorMessage(),
              "差出人のメールアドレスが設定されていません。\n宛先のメールアドレスが設定されていません。");
    mail->GetFrom()->SetAddress("a@example.com");
    EXPECT_FALSE(mail->Check());
    EXPECT_EQ(mail->GetErrorMessage(), "宛先のメールアドレスが設定されていません。");
    mail->AddRecipients("", "b@example.com");
    EXPECT_TRUE(mail->Check());
    EXPECT_EQ(mail->GetErrorMessage(), "");
}

TEST(MailData, CloneIsDeepAndEqual) {
    const IMailDataPtr mail = FullMail();
    mail->Check();
    const IMailDataPtr clone = mail->Clone();
    EXPECT_TRUE(clone->Equal(*mail));
    EXPECT_EQ(clone->GetErrorMessage(), mail->GetErrorMessage());
    // Equal has already compared the contents; these pointer checks make sure that the nested
    // objects were cloned too and are not shared.
    EXPECT_NE(clone->GetFrom(), mail->GetFrom());
    EXPECT_NE(clone->GetTo()[0], mail->GetTo()[0]);
    EXPECT_NE(clone->GetAttached()[0], mail->GetAttached()[0]);
    clone->GetTo()[0]->SetAddress("other@example.com");
    clone->GetHeader().clear();
    EXPECT_EQ(mail->GetTo()[0]->GetAddress(), "ann@example.com");
    // The clone has its own header list: clearing that one leaves the two lines here.
    EXPECT_EQ(mail->GetHeader().size(), 2);
}

TEST(MailData, EveryFieldButTheErrorTextCountsForEquality) {
    // Each entry changes one part of a clone, so if Equal skipped a field, the number in the
    // failure message would name the entry for it. A new field of the mail needs an entry here.
    const std::vector<std::function<void(IMailData&)>> changes = {
        [](IMailData& m) { m.GetFrom()->SetName("x"); },
        [](IMailData& m) { m.AddRecipients("", "x@example.com"); },
        [](IMailData& m) { m.GetCc()[0]->SetName("x"); },
        [](IMailData& m) { m.SetBcc({}); },
        [](IMailData& m) { m.GetAttached()[0]->SetContentType("x"); },
        [](IMailData& m) { m.AddHeader("X-Note", "x"); },
        [](IMailData& m) { m.SetSubject("x"); },
        [](IMailData& m) { m.SetBody("x"); },
        [](IMailData& m) { m.SetMessageId("x"); },
    };
    for (size_t i = 0; i < changes.size(); ++i) {
        const IMailDataPtr mail = FullMail();
        const IMailDataPtr other = mail->Clone();
        changes[i](*other);
        // Asks both methods, each from a different side, so the result can't depend on which mail
        // is the receiver.
        EXPECT_TRUE(other->NotEqual(*mail)) << "change " << i;
        EXPECT_FALSE(mail->Equal(*other)) << "change " << i;
    }
    const IMailDataPtr checked = FullMail();
    checked->SetFrom(EMail::CreateMailAddressPair("", ""));
    // The clone has to be taken before Check runs: then the error text about the missing sender
    // address is in one mail only, and Equal must ignore it.
    const IMailDataPtr unchecked = checked->Clone();
    checked->Check();
    EXPECT_TRUE(checked->Equal(*unchecked));
}

TEST(MailData, IniRoundTrip) {
    const IMailDataPtr mail = FullMail();
    TMemIniFile ini;
    mail->SaveToIni(ini, Section);
    // Entries are numbered from 0, so a count of 2 goes with ToName0 and ToName1.
    EXPECT_EQ(ini.ReadString(Section, "ToCount", ""), "2");
    EXPECT_EQ(ini.ReadString(Section, "ToName0", ""), "Ann");
    EXPECT_EQ(ini.ReadString(Section, "ToAddress1", ""), "bob@example.com");
    EXPECT_EQ(ini.ReadString(Section, "AttachedContentType0", ""), "application/pdf");
    // ReadString shows the stored form, where a subject with a blank is in quotes; loading takes
    // them off again.
    EXPECT_EQ(ini.ReadString(Section, "Subject", ""), "\"Hello there\"");
    EXPECT_EQ(ini.ReadString(Section, "Body", ""), "\"line 1\",,\"\"\"line\"\", 3\"");
    EXPECT_EQ(ini.ReadString(Section, "MessageID", ""), "<id@example.com>");
    // Fixes the full set of keys and their order, with each count ahead of its entries. An added,
    // renamed or moved key fails here even if loading still works.
    EXPECT_EQ(ini.ReadSection(Section), QStringList({"FromName",
                                                     "FromAddress",
                                                     "ToCount",
                                                     "ToName0",
                                                     "ToAddress0",
                                                     "ToName1",
                                                     "ToAddress1",
                                                     "CcCount",
                                                     "CcName0",
                                                     "CcAddress0",
                                                     "BccCount",
                                                     "BccName0",
                                                     "BccAddress0",
                                                     "AttachedCount",
                                                     "AttachedPath0",
                                                     "AttachedName0",
                                                     "AttachedContentType0",
                                                     "Subject",
                                                     "Body",
                                                     "Header",
                                                     "MessageID"}));

    IMailDataPtr loaded = EMail::CreateMailData();
    loaded->LoadFromIni(ini, Section);
    EXPECT_TRUE(loaded->Equal(*mail));
}

// What doesn't survive saving and loading: a recipient without an address, an attachment without a
// path, blanks and line breaks at the end of the subject, and a body whose last line has no break.
TEST(MailData, IniRoundTripDropsWhatTheFormCannotHold) {
    const IMailDataPtr mail = EMail::CreateMailData();
    mail->AddRecipients("Nobody", "");
    mail->AddCc("", "cc@example.com");
    mail->AddAttached(EMail::CreateMailDataAttached("", "no path"));
    mail->SetSubject("two words \t\r\n");
    mail->SetBody("no final break");
    TMemIniFile ini;
    mail->SaveToIni(ini, Section);
    IMailDataPtr loaded = EMail::CreateMailData();
    loaded->LoadFromIni(ini, Section);
    EXPECT_TRUE(loaded->GetTo().empty());
    EXPECT_EQ(loaded->GetCcText(), "cc@example.com");
    EXPECT_TRUE(loaded->GetAttached().empty());
    EXPECT_EQ(loaded->GetSubject(), "two words");
    // Each stored line comes back with CR LF, so the last line gains one.
    EXPECT_EQ(loaded->GetBody(), "no final break\r\n");
}

TEST(MailData, BodyForms) {
    // An empty body and a body of one empty line must stay apart, so the latter is stored as a
    // pair of quotes. LF, CR and CR LF each end a line and all come back as CR LF.
    const struct {
        const char* body;
        const char* stored;
        const char* loaded;
    } cases[] = {
        {"", "", ""},
        {"\r\n", "\"\"", "\r\n"},
        {"a\nb\rc", "a,b,c", "a\r\nb\r\nc\r\n"},
        {"a b\r\n", "\"a b\"", "a b\r\n"},
    };
    for (const auto& c : cases) {
        const IMailDataPtr mail = EMail::CreateMailData();
        mail->SetBody(c.body);
        TMemIniFile ini;
        mail->SaveToIni(ini, Section);
        // The default "-" tells a missing key from one stored with an empty value: for the empty
        // body the key must be there.
        EXPECT_EQ(ini.ReadString(Section, "Body", "-"), c.stored) << c.stored;
        IMailDataPtr loaded = EMail::CreateMailData();
        loaded->LoadFromIni(ini, Section);
        EXPECT_EQ(loaded->GetBody(), c.loaded) << c.stored;
    }
}

// Without ToCount the section is read as having one recipient under the unnumbered keys ToName and
// ToAddress.
TEST(MailData, OlderSingleRecipientForm) {
    EXPECT_EQ(Load("[MailData]\r\nToName=Ann\r\nToAddress=ann@example.com\r\n")->GetRecipientsText(),
              "Ann <ann@example.com>");
    for (const char* text : {"[MailData]\r\n", "[MailData]\r\nToName=Ann\r\nToAddress=\r\n"}) {
        const IMailDataPtr mail = Load(text);
        // One recipient is created even if the keys are absent or the address is empty, so the
        // list isn't empty but its entry has no address.
        ASSERT_EQ(mail->GetTo().size(), 1u) << text;
        EXPECT_EQ(mail->GetTo()[0]->GetAddress(), "");
    }
}

TEST(MailData, CountsAreBoundedByTheSection) {
    // Entry 1 has a name but no ToAddress1, so it is skipped, and the reading goes on to entry 2
    // instead of ending at the gap.
    const IMailDataPtr gap = Load(
        "[MailData]\r\nToCount=3\r\nToName0=A\r\nToAddress0=a@x\r\nToName1=B\r\n"
        "ToName2=C\r\nToAddress2=c@x\r\n");
    EXPECT_EQ(gap->GetRecipientsText(), "A <a@x>, C <c@x>");

    // The counts of 2147483647 are far above the entries there are, and loading must still finish
    // with just those: one recipient, and one attachment found at index 1 although index 0 is
    // missing. A negative count or one that is no number gives an empty list, even with an address
    // stored at index 0.
    const IMailDataPtr huge = Load(
        "[MailData]\r\nToCount=2147483647\r\nToAddress0=a@x\r\nAttachedCount=2147483647\r\n"
        "AttachedPath1=/tmp/p\r\nCcCount=-5\r\nCcAddress0=c@x\r\nBccCount=x\r\nBccAddress0=b@x\r\n");
    EXPECT_EQ(huge->GetRecipientsText(), "a@x");
    ASSERT_EQ(huge->GetAttached().size(), 1u);
    EXPECT_EQ(huge->GetAttached()[0]->GetPath(), "/tmp/p");
    EXPECT_TRUE(huge->GetCc().empty());
    EXPECT_TRUE(huge->GetBcc().empty());
}

TEST(MailData, SaveRemovesStaleEntriesAndKeepsOtherKeys) {
    TMemIniFile ini;
    // The old entries cover several cases: an index within the old count, a key in lower case, an
    // index beyond the count (ToAddress10) and an entry of a list without any count
    // (AttachedPath5).
    ini.SetText(
        "[MailData]\r\nOwnKey=kept\r\nToCount=3\r\nToName2=Old\r\ntoaddress2=old@x\r\nToAddress10=old@x\r\n"
        "AttachedPath5=/old\r\nToAddressX=kept\r\n");
    const IMailDataPtr mail = EMail::CreateMailData();
    mail->AddRecipients("A", "a@x");
    mail->SaveToIni(ini, Section);
    for (const char* key : {"ToName2", "ToAddress2", "ToAddress10", "AttachedPath5"})
        EXPECT_FALSE(ini.ValueExists(Section, key)) << key;
    EXPECT_EQ(ini.ReadString(Section, "OwnKey", ""), "kept");
    // "X" after the prefix is no number, so this key isn't an entry of the list and has to stay,
    // like OwnKey.
    EXPECT_EQ(ini.ReadString(Section, "ToAddressX", ""), "kept");
    EXPECT_EQ(ini.ReadString(Section, "ToAddress0", ""), "a@x");
}

TEST(MailData, HeadersLoadIntoTheExistingList) {
    TMemIniFile ini;
    // An item without "=" names no header, not even one the list already holds.
    ini.SetText("[MailData]\r\nHeader=X-A=1,\"x-a=2\",\"X-B=b c\",x-kept,=empty\r\n");
    // The list gets two lines before loading, to show that headers are merged: X-B takes the
    // loaded value in its old place, X-Kept stays, and x-a is appended. Its value 1 comes from the
    // first item, its spelling from the second.
    const IMailDataPtr mail = EMail::CreateMailData();
    mail->AddHeader("X-Kept", "k");
    mail->AddHeader("X-B", "old");
    mail->LoadFromIni(ini, Section);
    // The first item of a name gives the value for every item of that name.
    EXPECT_EQ(mail->GetHeader(), QStringList({"X-Kept=k", "X-B=b c", "x-a=1"}));
}

// In a subject or header value, CR LF followed by a blank or tab is folding and passes; CR LF
// before other text or at the very end doesn't. An address is refused even with a blank after the
// break. The body may hold any line breaks.
TEST(MailData, LineBreaksThatWouldBreakTheHeader) {
    const struct {
        // Applied to a new FullMail for each case; a null error means that no message is expected.
        std::function<void(IMailData&)> change;
        const char* error;
    } cases[] = {
        {[](IMailData&) {}, nullptr},
        {[](IMailData& m) { m.SetSubject("folded\r\n continued"); }, nullptr},
        {[](IMailData& m) { m.AddHeader("X-Long", "a\r\n\tb"); }, nullptr},
        {[](IMailData& m) { m.SetBody("body\r\nlines\n"); }, nullptr},
        {[](IMailData& m) { m.GetFrom()->SetName("A\r\nBcc: x@evil"); },
         "差出人(FROM)「from@example.com」の名前に改行が含まれているため、このメールは送信できません。"},
        {[](IMailData& m) { m.GetTo()[1]->SetName("B\n"); },
         "宛先(TO)「bob@example.com」の名前に改行が含まれているため、このメールは送信できません。"},
        {[](IMailData& m) { m.GetCc()[0]->SetAddress("cc@example.com\r\n x"); },
         "CCのメールアドレスに改行が含まれているため、このメールは送信できません。"},
        {[](IMailData& m) { m.GetBcc()[0]->SetName("x\r"); },
         "BCC「bcc@example.com」の名前に改行が含まれているため、このメールは送信できません。"},
        {[](IMailData& m) { m.SetSubject("a\r\nb"); },
         "件名に改行が含まれているため、このメールは送信できません。"},
        {[](IMailData& m) { m.SetSubject("a\r\n"); },
         "件名に改行が含まれているため、このメールは送信できません。"},
        {[](IMailData& m) { m.AddHeader("X-Note", "a\r\nBcc: x@evil"); },
         "追加ヘッダー「X-Note」の値に改行が含まれているため、このメールは送信できません。"},
        {[](IMailData& m) { m.GetHeader() += "X-\r\n Bad=1"; },
         "追加ヘッダーの名前に改行が含まれているため、このメールは送信できません。"},
        {[](IMailData& m) { m.SetMessageId("<a@b>\r\n"); },
         "Message-Id に改行が含まれているため、このメールは送信できません。"},
    };
    for (const auto& c : cases) {
        const IMailDataPtr mail = FullMail();
        c.change(*mail);
        // Compares the whole list, so a change that led to a second message would fail as well.
        EXPECT_EQ(mail->GetLineBreakErrors(),
                  c.error ? QStringList(QString::fromUtf8(c.error)) : QStringList())
            << (c.error ? c.error : "no error");
    }
}

// Shows each item as name|address, so a missing name is visible as an empty part before the bar.
// The sender, a single item, is wrapped in a list to go through here too.
QStringList Texts(const QList<TIdEmailAddressItem>& items) {
    QStringList texts;
    for (const TIdEmailAddressItem& item : items)
        texts << item.Name + u'|' + item.Address;
    return texts;
}

// The outgoing message gets the mail's texts as they stand; what it held before goes. Attachments
// only when asked for; the first value of a header name; a line without a name is no header.
TEST(MailData, SetMessageFillsTheOutgoingMessage) {
    const IMailDataPtr mail = FullMail();
    // Both lines go straight into the list, since AddHeader would have replaced the X-Note line
    // that FullMail set.
    mail->GetHeader() << QStringLiteral("x-note=second") << QStringLiteral("=nameless");
    for (const bool attached : {false, true}) {
        TIdMessage message;
        // The old recipient and the X-Stale header must be gone after SetMessage, which the full
        // comparisons of the recipients and extra headers below would show.
        message.Recipients = {{QStringLiteral("Old"), QStringLiteral("old@example.com")}};
        message.SetExtraHeader(QStringLiteral("X-Stale"), QStringLiteral("1"));
        mail->SetMessage(message, attached);
        EXPECT_EQ(Texts({message.From}), QStringList{"差出人|from@example.com"});
        EXPECT_EQ(Texts(message.Recipients), (QStringList{"Ann|ann@example.com", "|bob@example.com"}));
        EXPECT_EQ(Texts(message.CCList), QStringList{"Cc One|cc@example.com"});
        EXPECT_EQ(Texts(message.BccList), QStringList{"|bcc@example.com"});
        EXPECT_EQ(message.Subject, "Hello there");
        EXPECT_EQ(message.Body, "line 1\r\n\r\n\"line\", 3\r\n");
        // X-Note appears once, with the value of its first line and the spelling of its last. The
        // message id follows the mail's own headers as an extra header, and the nameless line is
        // absent.
        const QList<QPair<QString, QString>> headers = {{"Reply-To", "reply@example.com"},
                                                        {"x-note", "a, \"quoted\" value"},
                                                        {"Message-Id", "<id@example.com>"}};
        EXPECT_EQ(message.GetExtraHeaders(), headers);
        // Must stop the test on a wrong size, because the checks below read element 0.
        ASSERT_EQ(message.MessageParts.size(), attached ? 1u : 0u);
        if (attached) {
            EXPECT_TRUE(message.MessageParts[0].IsFile);
            EXPECT_EQ(message.MessageParts[0].StoredPathName, "/tmp/a b.pdf");
            // The name sent is the one given to the attachment, not the file name in its path,
            // which is "a b.pdf".
            EXPECT_EQ(message.MessageParts[0].FileName, "見積.pdf");
        }
    }
}

}  // namespace
