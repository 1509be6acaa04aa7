#include "mail/mime/IdCoderHeader.h"

#include <gtest/gtest.h>

#include <QList>
#include <QStringList>

#include "mail/mime/IdHeaderCoder.h"
#include "support/QtPrinters.h"

using IdCoderHeader::AddressSpecials;
using IdCoderHeader::DecodeHeader;
using IdCoderHeader::EncodeHeader;

namespace {

const QString Jis = QStringLiteral("ISO-2022-JP");
const QString Utf8 = QStringLiteral("UTF-8");

// The 60-character subject and its single word, the word from Python's iso2022_jp codec and base64.
const QString Subject60 =
    u"本日は晴天なり。明日の会議は午後三時から第二会議室で行います。資料をご準備のうえご参加ください。よろしくお願いいたします"_qs;
const QByteArray Subject60Word =
    "=?ISO-2022-JP?B?GyRCS1xGfCRPQDJFNyRKJGohI0xARnwkTjJxNUQkTzhhOGU7MDt+"
    "JCskaUJoRnMycTVEPDwkRzlUJCQkXiQ5ISM7cU5BJH"
    "IkND1gSHckTiQmJCgkNDsyMkMkLyRAJDUkJCEjJGgkbSQ3JC8kKjRqJCQkJCQ/JDckXiQ5GyhC?=";

QList<QByteArray> Lines(const QByteArray& header) {
    return header.split('\n');
}

// Every line at most 998 octets, CR LF not counted.
void ExpectLinesWithinLimit(const QByteArray& header, qsizetype lineOffset) {
    qsizetype offset = lineOffset;
    for (QByteArray line : Lines(header)) {
        if (line.endsWith('\r'))
            line.chop(1);
        EXPECT_LE(offset + line.size(), 998) << line.left(40).toStdString();
        offset = 0;
    }
}

QString Unfold(const QByteArray& header) {
    return QString::fromLatin1(header).remove(QStringLiteral("\r\n"));
}

}  // namespace

TEST(IdCoderHeader, EncodesOnlyTheWordsThatNeedIt) {
    const struct {
        QString header;
        QString charset;
        QByteArray expected;
    } cases[] = {
        {u"Hello 日本語"_qs, Jis, "Hello =?ISO-2022-JP?B?GyRCRnxLXDhsGyhC?="},
        {u"日本語 テスト"_qs, Jis, "=?ISO-2022-JP?B?GyRCRnxLXDhsGyhCIBskQiVGJTklSBsoQg==?="},
        {u"日本語 and テスト"_qs, Jis,
         "=?ISO-2022-JP?B?GyRCRnxLXDhsGyhC?= and =?ISO-2022-JP?B?GyRCJUYlOSVIGyhC?="},
        {u"  日本語  "_qs, Utf8, "  =?UTF-8?B?5pel5pys6KqeICA=?="},  // an open run takes the rest
        {Subject60, Jis, Subject60Word},  // one word, far over 75 characters, not folded
        {u"plain ascii"_qs, Utf8, "plain ascii"},
        // A text that already holds an encoded word is encoded again, not passed through.
        {u"=?UTF-8?B?5pel?="_qs, Utf8, "=?UTF-8?B?PT9VVEYtOD9CPzVwZWw/PQ==?="},
        {u""_qs, Utf8, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EncodeHeader(c.header, {}, 'B', c.charset), c.expected) << c.header.toStdString();
}

TEST(IdCoderHeader, QuotedPrintableAndRawForms) {
    EXPECT_EQ(EncodeHeader(u"Café au lait"_qs, {}, 'Q', Utf8), QByteArray("=?UTF-8?Q?Caf=C3=A9?= au lait"));
    EXPECT_EQ(EncodeHeader(u"é_=?x"_qs, {}, 'Q', Utf8), QByteArray("=?UTF-8?Q?=C3=A9=5F=3D=3Fx?="));
    const QByteArray folded = EncodeHeader(QString(u"é"_qs).repeated(40), {}, 'Q', Utf8);
    for (const QByteArray& line : Lines(folded)) {
        EXPECT_LE(line.trimmed().size(), 75);
        EXPECT_TRUE(line.trimmed().startsWith("=?UTF-8?Q?") && line.trimmed().endsWith("?="));
    }
    EXPECT_EQ(DecodeHeader(QString::fromLatin1(folded).remove(u'\r').remove(u'\n')),
              QString(u"é"_qs).repeated(40));
    EXPECT_EQ(EncodeHeader(u"日本"_qs, {}, '8', Utf8), QByteArray("\xE6\x97\xA5\xE6\x9C\xAC"));
}

TEST(IdCoderHeader, UnknownCharsetIsWrittenAsUtf8) {
    EXPECT_EQ(EncodeHeader(u"日本語"_qs, {}, 'B', u"X-NO-SUCH"_qs), QByteArray("=?UTF-8?B?5pel5pys6Kqe?="));
}

TEST(IdCoderHeader, LongHeadersKeepEveryLineWithin998Octets) {
    const QString longText =
        QString(u"漢字かな\U0001F600"_qs).repeated(250);  // 1750 units, surrogate pairs in it
    for (const QString& charset : {Utf8, Jis}) {
        const QByteArray header = EncodeHeader(longText, {}, 'B', charset, 9);
        ExpectLinesWithinLimit(header, 9);
        ASSERT_GT(Lines(header).size(), 1) << charset.toStdString();
        for (const QByteArray& line : Lines(header)) {
            const QByteArray word = line.trimmed();
            EXPECT_TRUE(word.startsWith("=?" + charset.toLatin1() + "?B?") && word.endsWith("?="))
                << word.left(30).toStdString();
        }
        // Each word holds whole characters: its own decoding has no replacement character.
        for (const QByteArray& line : Lines(header))
            EXPECT_FALSE(DecodeHeader(QString::fromLatin1(line.trimmed())).contains(QChar(0xFFFD)));
        if (charset == Jis)  // the emoji has no JIS form; the kana and kanji must come back
            EXPECT_TRUE(DecodeHeader(Unfold(header)).startsWith(u"漢字かな"_qs));
        else
            EXPECT_EQ(DecodeHeader(Unfold(header)), longText);
    }

    QStringList words;
    for (int i = 0; i < 300; ++i)
        words.append(QStringLiteral("word%1").arg(i));
    const QString ascii = words.join(u' ');
    const QByteArray plain = EncodeHeader(ascii, {}, 'B', Utf8, 9);
    ExpectLinesWithinLimit(plain, 9);
    EXPECT_EQ(Unfold(plain), ascii);  // folded at blanks only

    // A plain word after folding in the text starts a new line and stays plain.
    const QString folded = QString(u"a"_qs).repeated(980) + u"\r\n "_qs + QString(u"b"_qs).repeated(30);
    EXPECT_EQ(EncodeHeader(folded, {}, 'B', Utf8, 9), folded.toLatin1());

    // A run too long for any line after a plain word near the line's end: the fold takes the blank
    // of the text and adds none, so the text reads back with one blank (B and Q words alike).
    const QString afterPlain = QString(u"p"_qs).repeated(985) + u" "_qs + QString(u"漢"_qs).repeated(400);
    for (const char encoding : {'B', 'Q'}) {
        const QByteArray header = EncodeHeader(afterPlain, {}, encoding, Utf8, 9);
        ExpectLinesWithinLimit(header, 9);
        EXPECT_EQ(DecodeHeader(Unfold(header)), afterPlain) << encoding;
    }

    const QString token = QString(u"x"_qs).repeated(1500);
    const QByteArray split = EncodeHeader(token, {}, 'B', Utf8, 9);
    ExpectLinesWithinLimit(split, 9);
    EXPECT_EQ(DecodeHeader(Unfold(split)), token);
}

TEST(IdCoderHeader, LineBreaksOtherThanFoldingAreRefused) {
    const QString refused[] = {
        u"abc\r\nBcc: x@example.jp"_qs,
        u"日本\r\nBcc: x@example.jp"_qs,  // also between words that go into one encoded word
        u"abc\n"_qs,
        u"a\rb"_qs,
        u"a\n b"_qs,  // a bare LF is no folding, even before a blank
        u"abc\r\n"_qs,
    };
    for (const QString& header : refused) {
        EXPECT_THROW(EncodeHeader(header, {}, 'B', Utf8), EHeaderLineBreak) << header.toStdString();
        EXPECT_THROW(EncodeHeader(header, {}, '8', Utf8), EHeaderLineBreak) << header.toStdString();
    }
    EXPECT_EQ(EncodeHeader(u"abc\r\n def\r\n\t日本"_qs, {}, 'B', Utf8),
              QByteArray("abc\r\n def\r\n\t=?UTF-8?B?5pel5pys?="));
    EXPECT_THROW(IdCoderHeader::EncodeAddressItem({u"Taro\r\nBcc: x@example.jp"_qs, u"t@example.jp"_qs}, 'B',
                                                  Utf8, false),
                 EHeaderLineBreak);
    EXPECT_THROW(IdCoderHeader::EncodeAddressItem({u""_qs, u"t@example.jp>\r\nBcc: x@example.jp"_qs}, 'B',
                                                  Utf8, false),
                 EHeaderLineBreak);
    EXPECT_THROW(IdCoderHeader::EncodeAddressItem({u"Taro"_qs, u"t@example.jp\r\n x"_qs}, 'B', Utf8, false),
                 EHeaderLineBreak);
}

TEST(IdCoderHeader, EncodesDisplayNames) {
    const struct {
        QString name;
        QString address;
        bool useAddress;
        QByteArray expected;
    } cases[] = {
        {u"Sales, Tokyo"_qs, u"sales@example.jp"_qs, false, "\"Sales, Tokyo\" <sales@example.jp>"},
        {u"Taro"_qs, u"taro@example.jp"_qs, false, "\"Taro\" <taro@example.jp>"},
        {u"say \"hi\" \\o/"_qs, u"a@example.jp"_qs, false, "\"say \\\"hi\\\" \\\\o/\" <a@example.jp>"},
        {u"山田 太郎"_qs, u"yamada@example.jp"_qs, false,
         "=?ISO-2022-JP?B?GyRCOzNFRBsoQiAbJEJCQE86GyhC?= <yamada@example.jp>"},
        {u"山田 Taro"_qs, u"y@example.jp"_qs, false,
         "=?ISO-2022-JP?B?GyRCOzNFRBsoQg==?= Taro <y@example.jp>"},
        {u""_qs, u"a@example.jp"_qs, false, "a@example.jp"},
        {u""_qs, u"a@example.jp"_qs, true, "\"a@example.jp\" <a@example.jp>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IdCoderHeader::EncodeAddressItem({c.name, c.address}, 'B', Jis, c.useAddress), c.expected)
            << c.name.toStdString();
    // A special inside a non-ASCII name forces its word into the encoded word.
    EXPECT_EQ(IdCoderHeader::EncodeAddressItem({u"山田 (Sales)"_qs, u"y@example.jp"_qs}, 'B', Utf8, false),
              QByteArray("=?UTF-8?B?5bGx55SwIChTYWxlcyk=?= <y@example.jp>"));

    EXPECT_EQ(IdCoderHeader::EncodeAddress({}, 'B', Jis, false), QByteArray());
    EXPECT_EQ(
        IdCoderHeader::EncodeAddress({{u"A"_qs, u"a@x.jp"_qs}, {u""_qs, u"b@x.jp"_qs}}, 'B', Jis, false),
        QByteArray("\"A\" <a@x.jp>, b@x.jp"));
}

TEST(IdCoderHeader, LongNamesLeaveTheAddressWithin998Octets) {
    const TMailboxText::TMailbox items[] = {
        {QString(u"漢"_qs).repeated(244), u"taro@example.com"_qs},  // its word alone fills the line
        {QString(u"a"_qs).repeated(980), u"taro@example.com"_qs},   // quoted, the same
    };
    for (const auto& item : items) {
        const QByteArray header = IdCoderHeader::EncodeAddressItem(item, 'B', Utf8, false, 6);
        ExpectLinesWithinLimit(header, 6);
        EXPECT_TRUE(header.endsWith("\r\n <taro@example.com>")) << header.right(40).toStdString();
        const auto decoded = IdCoderHeader::DecodeAddresses(Unfold(header));
        ASSERT_EQ(decoded.size(), 1u);
        EXPECT_EQ(decoded[0].Name, item.Name);
        EXPECT_EQ(decoded[0].Address, item.Address);
    }
}

TEST(IdCoderHeader, LongAddressListsFoldBetweenItems) {
    std::vector<TMailboxText::TMailbox> items;
    for (int i = 0; i < 120; ++i)
        items.push_back({QStringLiteral("山田%1").arg(i), QStringLiteral("user%1@example.co.jp").arg(i)});
    const QByteArray header = IdCoderHeader::EncodeAddress(items, 'B', Jis, false, 4);
    ExpectLinesWithinLimit(header, 4);
    EXPECT_GT(Lines(header).size(), 1);
    const auto decoded = IdCoderHeader::DecodeAddresses(Unfold(header));
    ASSERT_EQ(decoded.size(), items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(decoded[i].Name, items[i].Name);
        EXPECT_EQ(decoded[i].Address, items[i].Address);
    }
}

TEST(IdCoderHeader, DecodesEncodedWords) {
    const struct {
        QString header;
        QString expected;
    } cases[] = {
        // RFC 2047 section 8.
        {u"(=?US-ASCII?Q?a?=)"_qs, u"(a)"_qs},
        {u"(=?US-ASCII?Q?a?= b)"_qs, u"(a b)"_qs},
        {u"(=?US-ASCII?Q?a?= =?US-ASCII?Q?b?=)"_qs, u"(ab)"_qs},
        {u"(=?US-ASCII?Q?a?=  \t =?US-ASCII?Q?b?=)"_qs, u"(ab)"_qs},
        {u"(=?US-ASCII?Q?a_b?=)"_qs, u"(a b)"_qs},
        {u"=?US-ASCII?Q?Keith_Moore?= <moore@cs.utk.edu>"_qs, u"Keith Moore <moore@cs.utk.edu>"_qs},
        {u"=?ISO-2022-JP?B?GyRCOzNFRBsoQg==?= =?ISO-2022-JP?B?GyRCQkBPOhsoQg==?="_qs, u"山田太郎"_qs},
        {u"=?iso-2022-jp?b?GyRCOzNFRBsoQg==?= x =?UTF-8?B?5pel5pys6Kqe?="_qs, u"山田 x 日本語"_qs},
        {u"=?UTF-8?B?5pel5pys6Kqe?="_qs, u"日本語"_qs},
        {u"=?UTF-8?B?5pel5pys6Kqe?"_qs, u"=?UTF-8?B?5pel5pys6Kqe?"_qs},  // not closed
        {u"=?US-ASCII?Q?a=4?="_qs, u"a=4"_qs},    // "=" with one digit after it is its own byte
        {u"=?US-ASCII?Q?a=zzb?="_qs, u"a b"_qs},  // an invalid pair is a blank
        {u"=?X-NO-SUCH?B?YQ==?= =?UTF-8?B?YQ==?="_qs, u"=?X-NO-SUCH?B?YQ==?=a"_qs},
        {u"=?UTF-8?X?abc?="_qs, u"=?UTF-8?X?abc?="_qs},
        {u"=?UTF-8?B?YQ==?= abc=?UTF-8?B?Yg==?="_qs, u"a abcb"_qs},  // text before a word is kept
        {u"=?UTF-8?B?YWJj?=def"_qs, u"abcdef"_qs},
        {u"plain text"_qs, u"plain text"_qs},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecodeHeader(c.header), c.expected) << c.header.toStdString();
}

TEST(IdCoderHeader, DecodesAddressNames) {
    const auto items = IdCoderHeader::DecodeAddresses(
        u"\"=?UTF-8?B?5bGx55Sw?=\" <y@example.jp>, =?ISO-2022-JP?B?GyRCQkBPOhsoQg==?= <t@example.jp>, n@example.jp"_qs);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].Name, u"山田"_qs);
    EXPECT_EQ(items[1].Name, u"太郎"_qs);
    EXPECT_EQ(items[1].Address, u"t@example.jp"_qs);
    EXPECT_EQ(items[2].Name, u""_qs);
    TMailboxText::TMailbox quoted{u"=?UTF-8?B?InF1b3RlZCIgcmVzdA==?="_qs, u"q@x.jp"_qs};  // "quoted" rest
    IdCoderHeader::DecodeAddress(quoted);
    EXPECT_EQ(quoted.Name, u"quoted"_qs);
}

TEST(IdCoderHeader, Iso2022JpCoderIsAskedFirst) {
    const TIdHeaderCoder* coder = THeaderCoderRegistry::Instance().Find(u"iso-2022-jp"_qs);
    ASSERT_NE(coder, nullptr);
    // Half-width katakana go out full-width, a sound mark composed with its kana as the body writes
    // them (RFC 1468 has no SO/SI); the SO/SI form of saved messages still reads.
    EXPECT_EQ(coder->Encode(Jis, u"ｱｲｶﾞ"_qs), QByteArray("\x1B$B%\x22%\x24%,\x1B(B"));
    EXPECT_EQ(coder->Decode(Jis, QByteArray("\x0E\x31\x32\x0F")), u"ｱｲ"_qs);
    EXPECT_EQ(coder->Decode(Jis, QByteArray("\x1B$B%F%9%H\x1B(B")), u"テスト"_qs);
    EXPECT_EQ(THeaderCoderRegistry::Instance().Find(u"X-NO-SUCH"_qs), nullptr);
    // A word that starts with U+FEFF keeps it, and every one after it: it is text, not a file's
    // byte-order mark.
    EXPECT_EQ(IdCoderHeader::DecodeHeader(u"=?UTF-8?B?77u/YQ==?="_qs), u"\uFEFFa"_qs);
    EXPECT_EQ(IdCoderHeader::DecodeHeader(u"=?UTF-8?B?77u/77u/77u/YQ==?="_qs), u"\uFEFF\uFEFF\uFEFFa"_qs);
}
