/*
 * Feeds template texts with <#name attribute...> tags to TTagScanner and compares the expanded
 * text with what is expected. In the table cases ShowTag is the handler whose result replaces each
 * tag, so one string comparison covers the tag's name, its attributes and the text around it. The
 * later tests take up what such a string can't show: lookup by name, conversion errors, the tags
 * handled before an error, and the origin of the final line break.
 */
#include "mail/merge/TagScanner.h"

#include <gtest/gtest.h>

#include "platform/Exception.h"
#include "support/QtPrinters.h"

namespace {

// Shows each tag as [name|attribute|attribute...].
QString ShowTag(const QString& name, const TTagAttributes& attributes) {
    QString shown = u'[' + name;
    // An empty item still adds its bar: the items "value=say", "hi" and "" of a tag p give
    // [p|value=say|hi|], so a lost or extra empty attribute shows in the comparison.
    for (const QString& item : attributes.Items())
        shown += u'|' + item;
    return shown + u']';
}

QString Scan(const QString& text) {
    return TTagScanner::Scan(text, ShowTag);
}

TEST(TagScanner, QuoteAndSplitRules) {
    // An output without a final CR LF belongs to an empty text or to one that ends inside an open
    // tag or with a lone "<".
    const struct {
        const char16_t* text;
        const char16_t* output;
    } cases[] = {
        // line form: every line ends in CR LF
        {u"", u""},
        {u"abc", u"abc\r\n"},
        {u"a\nb\rc\r\n", u"a\r\nb\r\nc\r\n"},
        // where a tag starts, and its name
        {u"<#P COL=b>", u"[P|COL=b]\r\n"},
        {u"< #p col=b>", u"[p|col=b]\r\n"},
        {u"<#\r\n p>", u"[p]\r\n"},
        {u"<#pcol=b>", u"[pcol|=b]\r\n"},
        {u"<#1 a=b>", u"[1|a=b]\r\n"},
        {u"a < b", u"a <b\r\n"},
        {u"<<#p col=A>", u"<<#p col=A>\r\n"},
        {u"x<#p>y<#q>", u"x[p]y[q]\r\n"},
        // where the attribute text ends
        {u"<#p value=\">\">", u"[p|value=>]\r\n"},
        {u"<#p value='a>b'>", u"[p|value=a>b]\r\n"},
        {u"<#p value=\"x>rest\nmore", u"[p|value=x>rest\r\nmore]"},
        {u"text<", u"text<"},
        {u"x<#p col=a", u"x[p|col=a]"},
        // splitting into attributes
        {u"<#p value=\"a b\" col=c>", u"[p|value=a b|col=c]\r\n"},
        {u"<#p\r\nvalue=1\r\n\r\ncol=a  >", u"[p|value=1|col=a]\r\n"},
        {u"<#p value=a\tb>", u"[p|value=a\tb]\r\n"},
        {u"<#p \"value=a b\"x col=c>", u"[p|value=a b|x|col=c]\r\n"},
        {u"<#p value=\"a\"b col=c>", u"[p|value=a|col=c]\r\n"},
        {u"<#p value=\"a\nb\">", u"[p|value=a\r\nb]\r\n"},
        // quote removal, from the end
        {u"<#p value=it's>tail", u"[p|value=its>tail]"},  // the apostrophe hides the ">"
        {u"<#p value=\"it's\">", u"[p|value=it's]\r\n"},
        {u"<#p value='say \"hi\"'>", u"[p|value=say|hi|]\r\n"},
        {u"<#p v='a\"b'>", u"[p|v=a\"b]\r\n"},
        // URL decoding
        {u"<#p value=a+b>", u"[p|value=a b]\r\n"},
        {u"<#p value=%E3%81%82>", u"[p|value=あ]\r\n"},
        {u"<#p value=100%%>", u"[p|value=100%]\r\n"},
        {u"<#p value=%41%2b+%2B>", u"[p|value=A+ +]\r\n"},
        {u"<#p value=山田+%E5%A4%AA>", u"[p|value=山田 太]\r\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Scan(QString::fromUtf16(c.text)), QString::fromUtf16(c.output))
            << QString::fromUtf16(c.text).toStdString();
}

TEST(TagScanner, SplitsAttributeTexts) {
    EXPECT_EQ(TTagScanner::SplitAttributes("value=it's").Items(), QStringList({"value=its"}));
    // The closed pair of quotes gives an empty item, while the single quote at the end gives none.
    EXPECT_EQ(TTagScanner::SplitAttributes("\"\" a=1 \"").Items(), QStringList({"", "a=1"}));
}

TEST(TagScanner, AttributesAreFoundByNameFirstOneWins) {
    TTagAttributes attributes;
    for (const char* item : {"Col=a", "noname", "col=b", "=x", "value="})
        attributes.Add(item);
    EXPECT_EQ(attributes.Value(u"COL"), "a");
    EXPECT_TRUE(attributes.Has(u"value"));
    // Value returns an empty text both for "value=" and for a name that isn't there, as "head"
    // below; Has tells the two apart.
    EXPECT_EQ(attributes.Value(u"value"), "");
    EXPECT_FALSE(attributes.Has(u"noname"));
    EXPECT_EQ(attributes.Value(u"head"), "");
}

// The position in the message counts from 1 within the attribute text, not the whole tag: in
// "value=100%" the percent sign is character 10. Two characters that are no hex digits raise the
// same exception type with an empty message.
TEST(TagScanner, MalformedPercentSequences) {
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"<#p value=100%>",
         "URL 形式 (%XX) でエンコードされた文字列 (位置 10) をデコードする際にエラーが発生しました"},
        {"<#p value=%4>",
         "URL 形式 (%XX) でエンコードされた文字列 (位置 7) をデコードする際にエラーが発生しました"},
        {"<#p value=%GG>", ""},
        {"<#p value=%4G>", ""},
    };
    for (const auto& c : cases) {
        try {
            Scan(QString::fromUtf8(c.text));
            ADD_FAILURE() << "no error for " << c.text;
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), QString::fromUtf8(c.message)) << c.text;
        }
    }
}

TEST(TagScanner, ErrorStopsTheScanAfterTheTagsBefore) {
    // Construction stands outside EXPECT_THROW: the bad "%" of the second tag is reported by
    // Expand.
    const TTagScanner scanner("<#a><#b value=%><#c>");
    QStringList seen;
    const auto handler = [&](const QString& name, const TTagAttributes&) {
        seen += name;
        return QString();
    };
    EXPECT_THROW(scanner.Expand(handler), EConvertError);
    // "b" is missing because its attributes fail to decode before the handler would be called for
    // it.
    EXPECT_EQ(seen, QStringList({"a"}));
}

TEST(TagScanner, KnowsWhetherTheFinalLineBreakWasCopied) {
    EXPECT_TRUE(TTagScanner("a").EndsWithCopiedLineBreak());
    EXPECT_TRUE(TTagScanner("<#p>").EndsWithCopiedLineBreak());
    EXPECT_FALSE(TTagScanner("").EndsWithCopiedLineBreak());
    EXPECT_FALSE(TTagScanner("a<").EndsWithCopiedLineBreak());
    EXPECT_FALSE(TTagScanner("a<#p col=a").EndsWithCopiedLineBreak());
}

}  // namespace
