/*
 * Tests how a saved mail or a text file is read into the fields of TImportEMailInfo. Each test
 * writes exact bytes through the fixture's Write and passes the path to LoadFromFile, which
 * chooses the reader by the extension: .eml is parsed as a message with headers and parts, .txt
 * supplies the body alone. A successful load replaces the fields together with the Use flags that
 * go with them. A failed load raises and leaves the object as it was.
 */
#include "mail/project/ImportEMailInfo.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/Exception.h"
#include "support/QtPrinters.h"
#include "support/ScopedXdgHome.h"
#include "support/TestFiles.h"

namespace {

// Encoded words and bodies made with Python's iso2022_jp codec, base64 and quopri modules.
const QByteArray JisMessage =
    "Return-Path: <suzuki@example.jp>\r\n"
    "From: =?ISO-2022-JP?B?GyRCTmtMWhsoQg==?= <suzuki@example.jp>\r\n"
    "To: \"Yamada, Taro\" <yamada@example.jp>,\r\n"
    "\tsato@example.jp\r\n"
    "Subject: =?ISO-2022-JP?B?GyRCQkckQTlnJG8kOxsoQg==?=\r\n"
    " =?ISO-2022-JP?B?GyRCJE4kNDBGRmIbKEI=?=\r\n"
    "Bcc: hidden@example.jp\r\n"
    "MIME-Version: 1.0\r\n"
    "Content-Type: text/plain; charset=\"ISO-2022-JP\"\r\n"
    "Content-Transfer-Encoding: 7bit\r\n"
    "\r\n"
    "\x1b$B$3$s$K$A$O!\";3EDMM!#\x1b(B\r\n\x1b$BFs9TL\\$G$9!#\x1b(B\r\n\r\n";

// The plain text sits two levels deep, inside the alternative part of the mixed one, and lines end
// in LF only. In the quoted-printable text the "=" at a line end is a soft break that joins 長 and
// い, and the two blanks before the next line end are padding to be dropped, so two lines remain.
const QByteArray MultipartMessage =
    "From: Hanako <hanako@example.jp>\n"
    "To: a@example.jp\n"
    "Cc: B <b@example.jp>, c@example.jp\n"
    "Subject: =?UTF-8?B?5pys5paH?=\n"
    "Content-Type: multipart/mixed; boundary=\"outer\"\n"
    "\n"
    "This is a multi-part message in MIME format.\n"
    "--outer\n"
    "Content-Type: multipart/alternative; boundary=inner\n"
    "\n"
    "--inner\n"
    "Content-Type: text/plain; charset=utf-8\n"
    "Content-Transfer-Encoding: quoted-printable\n"
    "\n"
    "=E6=96=99=E9=87=91=E3=81=AF=C2=A51,000=E3=81=A7=E3=81=99=E3=80=82=E9=95=B7=\n"
    "=E3=81=84=E8=A1=8C  \n"
    "=E6=AC=A1=E3=81=AE=E8=A1=8C\n"
    "--inner\n"
    "Content-Type: text/html; charset=utf-8\n"
    "\n"
    "<p>html</p>\n"
    "--inner--\n"
    "--outer\n"
    "Content-Type: application/pdf; name=a.pdf\n"
    "Content-Transfer-Encoding: base64\n"
    "Content-Disposition: attachment; filename=a.pdf\n"
    "\n"
    "JVBERi0=\n"
    "--outer--\n";

// The first text/plain part is marked as an attachment, so the body has to come from the second
// one. There is no Subject or To header, which the test uses to check that old values are cleared.
const QByteArray AttachmentFirstMessage =
    "From: x@example.jp\r\n"
    "Content-Type: multipart/mixed; boundary=b\r\n"
    "\r\n"
    "--b\r\n"
    "Content-Type: text/plain; charset=us-ascii\r\n"
    "Content-Disposition: attachment; filename=notes.txt\r\n"
    "\r\n"
    "attached notes\r\n"
    "--b\r\n"
    "Content-Type: text/plain; charset=UTF-8\r\n"
    "Content-Transfer-Encoding: base64\r\n"
    "\r\n"
    "5pys5paH44Gn44GZ44CCDQoy6KGM55uuDQo=\r\n"
    "--b--\r\n";

class ImportEMailInfoTest : public ::testing::Test {
protected:
    // Returns the path so that the call can stand inside LoadFromFile. The extension in the name
    // is part of the test, as it selects the reader.
    QString Write(const QString& name, const QByteArray& bytes) {
        const QString path = FHome.Path(name);
        WriteTestFile(path, bytes);
        return path;
    }
    ScopedXdgHome FHome;
};

}  // namespace

TEST_F(ImportEMailInfoTest, SavedIso2022JpMessage) {
    TImportEMailInfo info;
    info.LoadFromFile(Write(u"mail.eml"_qs, JisMessage));
    EXPECT_EQ(info.SourceType, TImportEMailInfo::stEML);
    // The header carries two encoded words on folded lines. The white space between adjacent
    // encoded words is not part of the text, so the subject has no gap.
    EXPECT_EQ(info.Subject, u"打ち合わせのご案内"_qs);
    // The decoded name is put in quotes in From, and GetFromName returns it without them. The
    // ASCII name Hanako in the next test stays unquoted.
    EXPECT_EQ(info.From, u"\"鈴木\" <suzuki@example.jp>"_qs);
    EXPECT_EQ(info.GetFromName(), u"鈴木"_qs);
    EXPECT_EQ(info.GetFromAddress(), u"suzuki@example.jp"_qs);
    EXPECT_EQ(info.Recipients, u"\"Yamada, Taro\" <yamada@example.jp>, sato@example.jp"_qs);
    EXPECT_EQ(info.Cc, u""_qs);
    EXPECT_EQ(info.Bcc, u"hidden@example.jp"_qs);
    EXPECT_EQ(info.Body, u"こんにちは、山田様。\r\n二行目です。"_qs);  // trailing line breaks go
    EXPECT_TRUE(info.UseSubject && info.UseFrom && info.UseRecipients && info.UseBcc && info.UseBody);
    EXPECT_FALSE(info.UseCc);

    // The comma in "Yamada, Taro" is inside quotes and does not separate addresses, so the list
    // splits into two entries, not three.
    const TMailAddressPairDynArray to = info.GetRecipientsMailAddressPair();
    ASSERT_EQ(to.size(), 2u);
    EXPECT_EQ(to[0]->GetName(), u"Yamada, Taro"_qs);
    EXPECT_EQ(to[0]->GetAddress(), u"yamada@example.jp"_qs);
    EXPECT_EQ(to[1]->GetName(), u""_qs);
    EXPECT_EQ(to[1]->GetAddress(), u"sato@example.jp"_qs);
    EXPECT_TRUE(info.GetCcMailAddressPair().empty());
    EXPECT_EQ(info.GetBccMailAddressPair().size(), 1u);
}

TEST_F(ImportEMailInfoTest, MultipartTakesTheFirstPlainTextPart) {
    TImportEMailInfo info;
    info.LoadFromFile(Write(u"MAIL.Eml"_qs, MultipartMessage));  // the extension in any letter case
    EXPECT_EQ(info.SourceType, TImportEMailInfo::stEML);
    EXPECT_EQ(info.Subject, u"本文"_qs);
    EXPECT_EQ(info.From, u"Hanako <hanako@example.jp>"_qs);
    EXPECT_EQ(info.Cc, u"B <b@example.jp>, c@example.jp"_qs);
    EXPECT_EQ(info.Body, u"料金は¥1,000です。長い行\r\n次の行"_qs);
    EXPECT_EQ(info.GetCcMailAddressPair().size(), 2u);

    // Loads into the object that still holds the first message. Headers missing from the second
    // one must end up empty with their flags off.
    info.LoadFromFile(Write(u"second.eml"_qs, AttachmentFirstMessage));
    EXPECT_EQ(info.Body, u"本文です。\r\n2行目"_qs);
    EXPECT_EQ(info.Subject, u""_qs);
    EXPECT_FALSE(info.UseSubject);
    EXPECT_FALSE(info.UseRecipients);
}

TEST_F(ImportEMailInfoTest, TextFilesByByteOrderMark) {
    setenv("LC_ALL", "C.UTF-8", 1);
    // The UTF-16 cases pass an explicit length because a plain literal would end at its first zero
    // byte; FF FE 42 30 0A 00 is U+3042 and a line feed, low byte first. In the CP932 case the
    // first byte 82 can only continue a UTF-8 character, not start one, which rules UTF-8 out.
    const struct {
        QByteArray bytes;
        QString body;
    } cases[] = {
        {"\xEF\xBB\xBF\xE3\x81\x82\r\n\r\n", u"あ\r\n\r\n"_qs},  // kept unchanged, trailing breaks too
        {"\xE3\x81\x82 x", u"あ x"_qs},
        {"\x82\xb1\x82\xf1\x82\xc9\x82\xbf\x82\xcd", u"こんにちは"_qs},  // not UTF-8: CP932
        {QByteArray("\xFF\xFE\x42\x30\x0A\x00", 6), u"あ\n"_qs},
        {QByteArray("\xFE\xFF\x30\x42", 4), u"あ"_qs},
        {"", u""_qs},
    };
    for (const auto& c : cases) {
        TImportEMailInfo info;
        // Seeds a subject to show that loading a text file clears the header fields.
        info.Subject = u"old"_qs;
        info.LoadFromFile(Write(u"body.txt"_qs, c.bytes));
        EXPECT_EQ(info.SourceType, TImportEMailInfo::stTEXT);
        EXPECT_EQ(info.Body, c.body);
        // The flag is set even for the empty file: for text files it does not depend on the
        // content.
        EXPECT_TRUE(info.UseBody);
        EXPECT_EQ(info.Subject, u""_qs);
        EXPECT_FALSE(info.UseSubject || info.UseFrom || info.UseRecipients || info.UseCc || info.UseBcc);
    }
    unsetenv("LC_ALL");
}

TEST_F(ImportEMailInfoTest, UnreadableFilesChangeNothing) {
    TImportEMailInfo info;
    info.LoadFromFile(Write(u"mail.eml"_qs, JisMessage));
    const TImportEMailInfo before = info;
    EXPECT_THROW(info.LoadFromFile(FHome.Path(u"missing.eml"_qs)), EFOpenError);
    EXPECT_THROW(info.LoadFromFile(FHome.Path(u"missing.txt"_qs)), EFOpenError);
    // The inputs are an empty file, text without a header, and binary data whose length of 10 is
    // given because it ends in two zero bytes.
    for (const QByteArray& bytes : {QByteArray(), QByteArray("just some text\r\nno header\r\n"),
                                    QByteArray("\x89PNG\r\n\x1a\n\0\0", 10)}) {
        // The message is needed as well as the type, since the user must be told which file could
        // not be read; EXPECT_THROW would check the type only.
        try {
            info.LoadFromFile(Write(u"bad.eml"_qs, bytes));
            ADD_FAILURE() << "no error for " << bytes.toStdString();
        } catch (const EConvertError& e) {
            EXPECT_TRUE(e.Message().contains(u"bad.eml"_qs)) << e.Message().toStdString();
        }
    }
    // After five failed loads the first message is still there, so the fields may be replaced only
    // once reading has succeeded.
    EXPECT_EQ(info.Subject, before.Subject);
    EXPECT_EQ(info.Body, before.Body);
    EXPECT_EQ(info.SourceType, TImportEMailInfo::stEML);
    EXPECT_TRUE(info.UseBody);
}

TEST_F(ImportEMailInfoTest, RawHeaderBytesAndSingleBase64Body) {
    // The first line is a mailbox separator, not a header, and must be skipped. Subject holds raw
    // UTF-8 and To raw ISO-2022-JP escape sequences, both without encoded words, so the encoding
    // has to be recognised from the bytes. The Base64 text runs over two lines and its encoding
    // name is in capitals.
    const QByteArray message =
        "From sender@example.jp Mon Feb  5 09:00:00 2024\n"
        "Subject: \xE7\x94\x9F\xE3\x81\xAE UTF-8\n"
        "To: \x1b$B;3EDMM\x1b(B <yamada@example.jp>\n"
        "Content-Type: text/plain; charset=UTF-8\n"
        "Content-Transfer-Encoding: BASE64\n"
        "\n"
        "5pys5paH44Gn44GZ44CCDQoy\n"
        "6KGM55uuDQo=\n";
    TImportEMailInfo info;
    info.LoadFromFile(Write(u"raw.eml"_qs, message));
    EXPECT_EQ(info.Subject, u"生の UTF-8"_qs);
    EXPECT_EQ(info.Recipients, u"\"山田様\" <yamada@example.jp>"_qs);
    EXPECT_EQ(info.Body, u"本文です。\r\n2行目"_qs);
}
