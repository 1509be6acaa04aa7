/*
 * Exercises the model of a single merge tag in both directions: ParseTag fills column, default
 * value, options, head and foot from text, and Tag prints them back. Options are also tested
 * apart, through the static ParseOptionStrings, which works on a map given by the caller. The
 * round-trip tests print one object, parse the text into another and compare the two, so reading
 * and printing have to change together.
 */
#include "mail/merge/ParamTagMaker.h"

#include <gtest/gtest.h>

#include "platform/Exception.h"
#include "support/QtPrinters.h"

namespace {

using TOptions = TParamTagMaker::TParamTagOptions;

TEST(ParamTagMaker, ReadsATag) {
    TParamTagMaker tag(5, "old");
    tag.ParseTag("<#P Col=\"ab\" value=\"-\" option=\"Trim, HtmlEscape\" head=\"[\" foot=']'>");
    // Letters count in base 26 without a zero: "ab" is 1 * 26 + 2 = 28, the 28th column, so index
    // 27. Tag and attribute names are matched without regard to case.
    EXPECT_EQ(tag.GetColIndex(), 27);
    EXPECT_EQ(tag.GetDefaultValue(), "-");
    EXPECT_EQ(tag.GetCellHead(), "[");
    EXPECT_EQ(tag.GetCellFoot(), "]");
    EXPECT_EQ(tag.GetOptions(),
              TOptions({{TParamTagMaker::ptoTrim, ""}, {TParamTagMaker::ptoHtmlEscape, ""}}));
    EXPECT_TRUE(tag.HasOption(TParamTagMaker::ptoTrim));
    EXPECT_FALSE(tag.HasOption(TParamTagMaker::ptoBreakLine));
}

TEST(ParamTagMaker, ColumnsThatAreNoLettersReadAsColumnA) {
    // XFE is the column just after XFD, the 16384th and last one accepted. Starting from 9 shows
    // that the index is really set to 0 and not merely left alone.
    for (const char* text : {"<#p col=3>", "<#p>", "<#p col=A1>", "<#p col=XFE>"}) {
        TParamTagMaker tag(9, "");
        tag.ParseTag(text);
        EXPECT_EQ(tag.GetColIndex(), 0) << text;
    }
}

TEST(ParamTagMaker, TextWithoutPTagLeavesTheInitState) {
    TParamTagMaker tag(4, "x");
    tag.SetOption(TParamTagMaker::ptoTrim, "");
    tag.ParseTag("plain <#q col=b value=v> text");
    // The reset covers column, default value and options, so nothing of the earlier state outlives
    // a text without a <#p> tag.
    EXPECT_TRUE(tag.Equals(TParamTagMaker(0, "")));
}

TEST(ParamTagMaker, SeveralTagsOverwriteFieldsAndGatherOptions) {
    TParamTagMaker tag(0, "");
    tag.ParseTag("<#p col=b value=1 head=h option=trim><#p col=c option=htmlescape>");
    EXPECT_EQ(tag.GetColIndex(), 2);
    // The second tag names neither value nor head, which clears those of the first. Options alone
    // add up across tags.
    EXPECT_EQ(tag.GetDefaultValue(), "");
    EXPECT_EQ(tag.GetCellHead(), "");
    EXPECT_EQ(tag.GetOptions(),
              TOptions({{TParamTagMaker::ptoTrim, ""}, {TParamTagMaker::ptoHtmlEscape, ""}}));
}

TEST(ParamTagMaker, OptionStrings) {
    using T = TParamTagMaker;
    // A repeated BreakLine keeps the last number, and a missing, unreadable or too large number is
    // stored as "0". BreakLine is found even inside a word, and its number is normalised, so "+07"
    // gives "7". A character set is stored in lower case, but is lost when other text precedes
    // UrlEncode. Unknown words are skipped.
    const struct {
        const char* text;
        TOptions options;
    } cases[] = {
        {"", {}},
        {"  Trim, HtmlEscape ", {{T::ptoTrim, ""}, {T::ptoHtmlEscape, ""}}},
        {"HANTOZEN deletelinefeed,HeadMeta,FootMeta",
         {{T::ptoHanToZen, ""},
          {T::ptoDeleteLinefeed, ""},
          {T::ptoUseHeadMeta, ""},
          {T::ptoUseFootMeta, ""}}},
        {"BreakLine40,breakline20", {{T::ptoBreakLine, "20"}}},
        {"BreakLine", {{T::ptoBreakLine, "0"}}},
        {"BreakLinex", {{T::ptoBreakLine, "0"}}},
        {"xbreakline+07", {{T::ptoBreakLine, "7"}}},
        {"breakline99999999999", {{T::ptoBreakLine, "0"}}},
        {"UrlEncode", {{T::ptoUrlEncode, ""}}},
        {"UrlEncode=Shift_JIS", {{T::ptoUrlEncode, "shift_jis"}}},
        {"xurlencode=utf-8", {{T::ptoUrlEncode, ""}}},
        {"urlencode=breakline5", {{T::ptoBreakLine, "5"}}},
        {"unknown,urlencodex,\"trim\"", {{T::ptoTrim, ""}}},
    };
    for (const auto& c : cases) {
        TOptions options;
        TParamTagMaker::ParseOptionStrings(c.text, options);
        EXPECT_EQ(options, c.options) << c.text;
    }
    // The parser adds to the map it is given: an option not named in the text stays, and one named
    // again gets the new value.
    TOptions kept = {{T::ptoTrim, ""}, {T::ptoBreakLine, "9"}};
    TParamTagMaker::ParseOptionStrings("breakline3", kept);
    EXPECT_EQ(kept, TOptions({{T::ptoTrim, ""}, {T::ptoBreakLine, "3"}}));
}

TEST(ParamTagMaker, PrintsOptionsInTheirFixedOrder) {
    TParamTagMaker tag(27, "");
    tag.SetOption(TParamTagMaker::ptoBreakLine, "30");
    tag.SetOption(TParamTagMaker::ptoTrim, "");
    tag.SetCellHead("x");
    EXPECT_EQ(tag.Tag(), "<#p col=\"AB\" option=\"Trim,BreakLine30\" head=\"x\">");

    TParamTagMaker all(0, "none");
    // Options are set from last to first, so the printed order cannot come from the order of the
    // calls. The loop relies on the enum values being contiguous.
    for (int option = TParamTagMaker::ptoUseFootMeta; option >= TParamTagMaker::ptoHanToZen; --option)
        all.SetOption(TParamTagMaker::TParamTagOption(option), "");
    // Replaces the empty value that the loop stored for this option.
    all.SetOption(TParamTagMaker::ptoUrlEncode, "utf-8");
    all.SetCellFoot("f");
    EXPECT_EQ(all.Tag(),
              "<#p col=\"A\" value=\"none\" option=\"HanToZen,Trim,DeleteLinefeed,BreakLine,HtmlEscape,"
              "UrlEncode=utf-8,HeadMeta,FootMeta\" foot=\"f\">");
    // Index 16384 is one past the last column, XFD, and so has no letters to print.
    EXPECT_EQ(TParamTagMaker(16384, "").Tag(), "<#p col=\"\">");
}

TEST(ParamTagMaker, EscapeAttrQuotesAndEncodesQuotes) {
    // An empty value yields no attribute at all, not even its name, which keeps printed tags
    // short.
    EXPECT_EQ(TParamTagMaker::EscapeAttr("value", ""), "");
    EXPECT_EQ(TParamTagMaker::EscapeAttr("value", "a b"), " value=\"a b\"");
    EXPECT_EQ(TParamTagMaker::EscapeAttr("value", "say \"hi\""), " value=\"say %22hi%22\"");
    EXPECT_EQ(TParamTagMaker::EscapeAttr("value", "it's \"x\""), " value=\"it's %22x%22\"");
}

TEST(ParamTagMaker, PrintedTagsReadBack) {
    // Index 701 is ZZ, 26 * 26 + 26 = 702nd, the last column with two letters. The default value
    // contains "<" and ">", which must not end the tag while inside quotes.
    TParamTagMaker tag(701, "n/a <none>");
    tag.SetOption(TParamTagMaker::ptoBreakLine, "40");
    tag.SetOption(TParamTagMaker::ptoUrlEncode, "shift_jis");
    tag.SetOption(TParamTagMaker::ptoUseHeadMeta, "");
    tag.SetCellHead("\\n- ");
    tag.SetCellFoot("it's");
    TParamTagMaker read(0, "");
    read.ParseTag(tag.Tag());
    EXPECT_TRUE(read.Equals(tag)) << read.Tag().toStdString();

    // Quotes of either kind, with blanks, read back whole.
    for (const char* value : {"say \"hi\"", "it's \"x\" or 'y'"}) {
        TParamTagMaker quoted(0, QString::fromUtf8(value));
        // The same reader is used again without clearing, which works because ParseTag starts from
        // the reset state.
        read.ParseTag(quoted.Tag());
        EXPECT_EQ(read.GetDefaultValue(), QString::fromUtf8(value)) << quoted.Tag().toStdString();
    }
}

TEST(ParamTagMaker, PercentAndPlusReadBackUnchanged) {
    // Read back as blank and as a decoding error if they were written as they stand.
    TParamTagMaker tag(2, "100% + tax");
    tag.SetCellHead("+81 ");
    tag.SetCellFoot("%41");
    // Without the encoding, the foot "%41" would read back as "A". Its percent sign is written as
    // "%25", so "%2541" decodes to "%41" again.
    EXPECT_EQ(tag.Tag(), "<#p col=\"C\" value=\"100%25 %2B tax\" head=\"%2B81 \" foot=\"%2541\">");
    TParamTagMaker read(0, "");
    read.ParseTag(tag.Tag());
    EXPECT_TRUE(read.Equals(tag)) << read.Tag().toStdString();

    // Tags already stored keep their meaning: "+" there is a blank, "%XX" its byte.
    read.ParseTag("<#p col=\"A\" value=\"a+b%2Bc%25\">");
    EXPECT_EQ(read.GetDefaultValue(), "a b+c%");
}

TEST(ParamTagMaker, MalformedAttributeIsAnError) {
    TParamTagMaker tag(0, "");
    // The percent sign has no two hex digits after it, so the value cannot be decoded.
    EXPECT_THROW(tag.ParseTag("<#p value=100%>"), EConvertError);
}

}  // namespace
