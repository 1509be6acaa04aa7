/*
 * Builds mails from CSV rows and a template with <#p> tags, and compares the mails and the log
 * with exact texts. Rows turns lists of cells into the maker's row map, and Build runs a new maker
 * on a single row, so its log speaks of that row alone. Tag goes through Build after replacing the
 * template's body with one tag. Tests about order, range or a changing template keep one maker and
 * call At themselves. Rewording a log line or moving it fails here.
 */
#include "mail/merge/CsvMailMaker.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "mail/merge/MergeText.h"
#include "platform/Exception.h"
#include "support/FileTest.h"
#include "support/QtPrinters.h"

namespace {

// Rows whose CSV row indexes (10, 11, ...) differ from their positions in the maker.
TCsv::TRowMapDynArray Rows(std::initializer_list<QStringList> rows) {
    TCsv::TRowMapDynArray map;
    // Keys that start at 10 make a mix-up of key and position fail: position 1 has key 11.
    int key = 10;
    for (const QStringList& cells : rows)
        map.append({key++, cells});
    return map;
}

class CsvMailMaker : public TFileTest {
protected:
    // Columns: A name, B address, C cc address, D subject word, E attachment path.
    CsvMailMaker() : FTemplate(EMail::CreateMailData()) {
        // Column letters are written in both cases on purpose of matching: a and A must both name
        // the first cell.
        FTemplate->GetFrom()->SetName("<#p col=a> 事務局");
        FTemplate->GetFrom()->SetAddress("office@example.com");
        FTemplate->AddRecipients("<#p col=A>様", "<#p col=b>");
        FTemplate->AddCc("", "<#p col=c>");
        // The value attribute stands in when the cell is empty or the row is too short to have it.
        FTemplate->SetSubject("<#p col=d value=ご案内>");
        FTemplate->SetBody("<#p col=a>様\r\n\r\n本文です。\r\n");
    }

    // The mail and the log of one row built alone.
    IMailDataPtr Build(const QStringList& cells, QString* log = nullptr, bool messageIds = false) {
        TCsvMailMaker maker(Rows({cells}), FTemplate, messageIds);
        const TRowMailData built = maker.At(0);
        EXPECT_EQ(built.first, 10);
        if (log)
            *log = maker.GetLog();
        return built.second;
    }

    // What one tag with these attributes expands to.
    QString Tag(const QString& attributes, const QStringList& cells) {
        // The new body stays in FTemplate after the call, and the template's other fields are
        // still expanded, so a bad tag left in one of them would throw here too.
        FTemplate->SetBody("<#p " + attributes + ">");
        return Build(cells)->GetBody();
    }

    // gtest constructs the fixture anew for each test, so a change to the template ends with the
    // test that made it.
    IMailDataPtr FTemplate;
};

TEST_F(CsvMailMaker, BuildsOneMailPerRowFromTheTemplate) {
    // Compared at the end: building must fill a copy and leave the template's tags in place.
    const IMailDataPtr before = FTemplate->Clone();
    TCsvMailMaker maker(Rows({{"山田", "yamada@example.com", "", "お知らせ"}, {"Ann", "ann@example.com"}}),
                        FTemplate, false);
    ASSERT_EQ(maker.GetSize(), 2);

    // The second row is built first, since At takes rows in any order. It has two cells only, so
    // the subject falls back to its default and the CC is dropped without a log line.
    const TRowMailData second = maker.At(1);
    EXPECT_EQ(second.first, 11);
    EXPECT_EQ(second.second->GetFrom()->GetText(), "\"Ann 事務局\" <office@example.com>");
    EXPECT_EQ(second.second->GetRecipientsText(), "\"Ann様\" <ann@example.com>");
    EXPECT_TRUE(second.second->GetCc().empty());
    EXPECT_EQ(second.second->GetSubject(), "ご案内");
    EXPECT_EQ(second.second->GetBody(), "Ann様\r\n\r\n本文です。");
    EXPECT_EQ(maker.GetLog(), "");

    const TRowMailData first = maker.At(0);
    EXPECT_EQ(first.first, 10);
    EXPECT_EQ(first.second->GetSubject(), "お知らせ");
    EXPECT_EQ(first.second->GetMessageId(), "");
    EXPECT_TRUE(FTemplate->Equal(*before));
    EXPECT_NE(first.second, second.second);
}

TEST_F(CsvMailMaker, IndexOutsideTheRowsIsAnError) {
    TCsvMailMaker maker(Rows({{"a"}}), FTemplate, false);
    // With one row, 0 is the only valid index; these are its two neighbours.
    for (qint32 index : {-1, 1}) {
        try {
            maker.At(index);
            ADD_FAILURE() << index;
        } catch (const EArgumentException& e) {
            EXPECT_EQ(e.Message(), "範囲外です。");
        }
    }
}

TEST_F(CsvMailMaker, AddressesAreCheckedAfterExpansion) {
    QString log;
    // An empty field is left out silently.
    IMailDataPtr mail = Build({"A", "", "cc@example.com"}, &log);
    EXPECT_TRUE(mail->GetTo().empty());
    EXPECT_EQ(mail->GetCcText(), "cc@example.com");
    EXPECT_EQ(log, "");

    // A trailing line break goes before the check; one in the middle makes the address invalid.
    mail = Build({"A", "a@example.com\r\n", "c@example.com\r\nx"}, &log);
    EXPECT_EQ(mail->GetTo()[0]->GetAddress(), "a@example.com");
    EXPECT_TRUE(mail->GetCc().empty());
    EXPECT_EQ(log, "1行目：CC「c@example.com\r\nx」は不正なメールアドレスです。\r\n");

    // A single blank is not an empty field: it is logged as invalid, and as no recipient is left
    // after that, the second line follows.
    mail = Build({"A", " "}, &log);
    EXPECT_EQ(log,
              "1行目：宛先(TO)「 」は不正なメールアドレスです。\r\n"
              "1行目：宛先(To、Cc、Bcc)が空欄です。\r\n");
}

TEST_F(CsvMailMaker, InvalidSenderKeepsItsName) {
    FTemplate->GetFrom()->SetAddress("<#p col=d>");
    QString log;
    const IMailDataPtr mail = Build({"A", "a@example.com", "", "not an address"}, &log, true);
    EXPECT_EQ(mail->GetFrom()->GetName(), "A 事務局");
    EXPECT_EQ(mail->GetFrom()->GetAddress(), "");
    EXPECT_EQ(log, "1行目：差出人(FROM)「not an address」は不正なメールアドレスです。\r\n");
    EXPECT_TRUE(mail->GetMessageId().endsWith(".@>")) << mail->GetMessageId().toStdString();
    EXPECT_TRUE(Build({"A", "a@example.com", "", "x@example.org"}, nullptr, true)
                    ->GetMessageId()
                    .endsWith("@example.org>"));
}

TEST_F(CsvMailMaker, LogOfARowWithEveryProblemInOrder) {
    const QString present = Path("present.pdf");
    QFile file(present);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    FTemplate->GetFrom()->SetAddress("<#p col=b>");
    FTemplate->SetTo({EMail::CreateMailAddressPair("", "<#p col=b>")});
    FTemplate->AddBcc("", "<#p col=b>");
    // Three attachments: a path the tag completes to a missing file, an existing file, and a
    // folder, which is logged like a missing file. Only the second is kept.
    FTemplate->AddAttached(EMail::CreateMailDataAttached(Path("<#p col=e>"), "x"));
    FTemplate->AddAttached(EMail::CreateMailDataAttached(present, "<#p col=a>", "application/pdf"));
    FTemplate->AddAttached(EMail::CreateMailDataAttached(Folder(), "a folder is no file"));

    TCsvMailMaker maker(Rows({{"a/b:c", "bad", "bad2", "", "missing.txt"}}), FTemplate, false);
    const IMailDataPtr mail = maker.At(0).second;
    EXPECT_EQ(maker.GetLog(), QStringLiteral("1行目：差出人(FROM)「bad」は不正なメールアドレスです。\r\n"
                                             "1行目：宛先(TO)「bad」は不正なメールアドレスです。\r\n"
                                             "1行目：CC「bad2」は不正なメールアドレスです。\r\n"
                                             "1行目：BCC「bad」は不正なメールアドレスです。\r\n"
                                             "1行目：添付するファイルが見つかりません。(%1)\r\n"
                                             "1行目：添付するファイルが見つかりません。(%2)\r\n"
                                             "1行目：宛先(To、Cc、Bcc)が空欄です。\r\n")
                                  .arg(Path("missing.txt"), Folder()));
    ASSERT_EQ(mail->GetAttached().size(), 1u);
    EXPECT_EQ(mail->GetAttached()[0]->GetPath(), present);
    // Characters that cannot stand in a file name become their full-width forms, here / and :. The
    // content type set in the template is not carried over.
    EXPECT_EQ(mail->GetAttached()[0]->GetName(), "a／b：c");
    EXPECT_EQ(mail->GetAttached()[0]->GetContentType(), "");

    // The row number is the position in the maker, and each At speaks of its own row only.
    TCsvMailMaker two(Rows({{"A", "a@example.com"}, {"B", "b@example.com", "bad"}}), FTemplate, false);
    two.At(1);
    EXPECT_TRUE(two.GetLog().startsWith("2行目：CC「bad」"));
    // The folder attachment would be logged for any row, so it has to go before an empty log can
    // show that At starts the log afresh.
    FTemplate->SetAttached({});
    two.At(0);
    EXPECT_EQ(two.GetLog(), "");
}

TEST_F(CsvMailMaker, TextsAndTheirLineBreaks) {
    // A subject loses all its line breaks, from the cell and the template alike.
    FTemplate->SetSubject("<#p col=d>\r\n末尾");
    FTemplate->SetBody("<#p col=d>");
    IMailDataPtr mail = Build({"A", "a@example.com", "", "一行目\r\n二行目\n"});
    EXPECT_EQ(mail->GetSubject(), "一行目二行目末尾");
    EXPECT_EQ(mail->GetBody(), "一行目\r\n二行目\n");  // cells are inserted as they are

    // The template's own breaks become CR LF and one closing break is dropped, so two leave one.
    // An unclosed tag at the end still expands, an unknown tag vanishes, and tag names match in
    // either case. In the last row the blank after the lone < is lost and <<#p> stays as text.
    const struct {
        const char* body;
        const char* built;
    } bodies[] = {
        {"word\r\n", "word"},
        {"a\nb\rc", "a\r\nb\r\nc"},
        {"a\r\n\r\n", "a\r\n"},
        {"", ""},
        {"a<", "a<"},
        {"x<#p col=a", "xA"},
        {"<#q>tag<#P COL=A>", "tagA"},
        {"a < b<<#p>", "a <b<<#p>"},
    };
    for (const auto& c : bodies) {
        FTemplate->SetBody(c.body);
        EXPECT_EQ(Build({"A"})->GetBody(), c.built) << c.body;
    }
}

TEST_F(CsvMailMaker, ExtraHeaders) {
    // Tags expand in a header's value but not in its name, and a header whose value comes out
    // empty is left out.
    FTemplate->AddHeader("X-Name<#p>", "<#p col=b>");
    FTemplate->AddHeader("X-Empty", "<#p col=e>");
    FTemplate->AddHeader("X-Fold", "<#p col=d>");
    QString log;
    IMailDataPtr mail = Build({"A", "a@example.com", "", "one\r\n two"}, &log);
    EXPECT_EQ(mail->GetHeader(), QStringList({"X-Name<#p>=a@example.com", "X-Fold=one\r\n two"}));
    EXPECT_EQ(log, "");

    // A break followed by a blank is folding and passes, as above. Followed by anything else it is
    // logged, yet the value is kept unchanged so that GetLineBreakErrors can report it.
    mail = Build({"A", "a@example.com", "", "x\r\nBcc: victim@example.com"}, &log);
    EXPECT_EQ(mail->GetHeaderValue("X-Fold"), "x\r\nBcc: victim@example.com");
    EXPECT_EQ(log,
              "1行目：追加ヘッダー「X-Fold」の値に改行が含まれているため、このメールは送信できません。\r\n");
    EXPECT_FALSE(mail->GetLineBreakErrors().isEmpty());
}

TEST_F(CsvMailMaker, LineBreakInsideAnAddressNameIsLogged) {
    QString log;
    const IMailDataPtr mail = Build({"A\r\nBcc: x@evil.example\r\n", "a@example.com"}, &log);
    EXPECT_EQ(mail->GetTo()[0]->GetName(), "A\r\nBcc: x@evil.example\r\n様");
    EXPECT_EQ(
        log,
        "1行目：宛先(TO)「a@example.com」の名前に改行が含まれているため、このメールは送信できません。\r\n");
    // The same cell in the sender's name simply loses its breaks, so the log has no line for the
    // sender.
    EXPECT_EQ(mail->GetFrom()->GetName(), "ABcc: x@evil.example 事務局");
}

TEST_F(CsvMailMaker, TagExpansion) {
    const QStringList cells = {"ｱｲｳ  ", "a&b", "", "abcdef", "x\r\ny"};
    // Columns go by letter or by number from 1; column 0, a column past the row and an empty cell
    // all give value, without head or foot. BreakLine3 puts CR LF between groups of three
    // characters, none at the end. HtmlEscape works before UrlEncode though listed after it: a&b
    // becomes a&amp;b, then a%26amp%3Bb. HeadMeta and FootMeta each convert backslash sequences in
    // their own attribute only.
    const struct {
        const char* attributes;
        const char* result;
    } cases[] = {
        {"col=a", "ｱｲｳ  "},
        {"col=1", "ｱｲｳ  "},
        {"col=0 value=zero", "zero"},
        {"col=F value=past head=h foot=f", "past"},
        {"col=C value=- head=h foot=f", "-"},
        {"col=ZZZZ value=bad", "bad"},
        {"value=only", "only"},
        {"col=a option=\"HanToZen,Trim\"", "アイウ"},
        {"col=a option=Trim head=[ foot=]", "[ｱｲｳ]"},
        {"col=d option=BreakLine3", "abc\r\ndef"},
        {"col=d option=breakline", "abcdef"},
        {"col=e option=DeleteLinefeed", "xy"},
        {"col=b option=\"UrlEncode=utf-8,HtmlEscape\"", "a%26amp%3Bb"},
        {"col=b option=\" \"", "a&b"},
        {"col=b head=\\n- option=HeadMeta", "\n-a&b"},
        {"col=b head=\\n- foot=\\t option=FootMeta", "\\n-a&b\t"},
        {"col=b head=\\\\n option=HeadMeta", "\\\na&b"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Tag(c.attributes, cells), QString::fromUtf8(c.result)) << c.attributes;
}

TEST_F(CsvMailMaker, ErrorsOfTagsEndTheBuild) {
    // The last two numbers do not fit a signed 32-bit integer; 2147483648 is the first that does
    // not.
    for (const char* attributes : {"value=100%", "col=99999999999", "col=2147483648"}) {
        FTemplate->SetSubject(QStringLiteral("<#p %1>").arg(attributes));
        TCsvMailMaker maker(Rows({{"A"}}), FTemplate, false);
        EXPECT_THROW(maker.At(0), EConvertError) << attributes;
        // Asked again, the maker must fail again and not return a half-built mail.
        EXPECT_THROW(maker.At(0), EConvertError) << attributes;
    }
    // The failing subject must go first, or the build inside Tag would throw as well. The largest
    // 32-bit column number is merely past the row, so value is used.
    FTemplate->SetSubject("");
    EXPECT_EQ(Tag("col=2147483647 value=v", {"A"}), "v");
}

TEST_F(CsvMailMaker, FollowsATemplateThatChangesBetweenRows) {
    TCsvMailMaker maker(Rows({{"A"}, {"B"}}), FTemplate, false);
    EXPECT_EQ(maker.At(0).second->GetSubject(), "ご案内");
    // The maker reads the template at each At, not once in its constructor.
    FTemplate->SetSubject("new <#p col=a>");
    EXPECT_EQ(maker.At(1).second->GetSubject(), "new B");
}

TEST(CsvMailMakerStatics, ConvertMetaAndRowPairs) {
    EXPECT_EQ(TMergeText::ConvertMeta("a\\nb\\tc\\\\d"), "a\nb\tc\\d");
    // Backslash, backslash, n gives a backslash and a line feed: the pair \n is converted even
    // after another backslash.
    EXPECT_EQ(TMergeText::ConvertMeta("\\\\n"), "\\\n");
    const IMailDataPtr mail = EMail::CreateMailData();
    // The row index is passed through unchecked, and the pair holds the same mail, not a clone.
    const TRowMailData pair = TCsvMailMaker::CreateRowMailData(-1, mail);
    EXPECT_EQ(pair.first, -1);
    EXPECT_EQ(pair.second, mail);
}

}  // namespace
