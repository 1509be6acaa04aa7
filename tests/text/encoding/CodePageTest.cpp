/*
 * Checks the tables that tie charset names, aliases and code page numbers together, all through
 * one shared TCodePage instance. The tests walk lists of literal cases with EXPECT macros, so one
 * bad entry does not hide the rest. The two name lookups are separate: EUC-JP gives 51932 from
 * CharsetToCodePage but 20932 from GetCodePage, and the search in running text agrees with the
 * latter. A name that is not known gives 65535.
 */
#include "text/encoding/CodePage.h"

#include <gtest/gtest.h>

#include "support/QtPrinters.h"

namespace {
const TCodePage& Pages() {
    return TCodePage::GetInstance();
}
}  // namespace

// A name must match in full, whatever its case: shift_jis2 begins with a known name and still
// gives 65535. The cs form of ISO-2022-JP is no synonym of the plain one, as it selects 50221
// instead of 50220.
TEST(CodePage, CharsetNamesToCodePages) {
    const struct {
        const char* name;
        quint16 codePage;
    } cases[] = {{"pdc", 50220},         {"PdC", 50220},
                 {"Shift_JIS", 932},     {"x-sjis", 932},
                 {"CSWINDOWS31J", 932},  {"x-mac-japanese", 10001},
                 {"US-ASCII", 20127},    {"iso-2022-jp", 50220},
                 {"csISO2022JP", 50221}, {"csiso2022jp", 50221},
                 {"EUC-JP", 51932},      {"utf-7", 65000},
                 {"UTF-8", 65001},       {"windows-1252", 65535},
                 {"shift_jis2", 65535},  {"", 65535}};
    for (const auto& c : cases)
        EXPECT_EQ(Pages().CharsetToCodePage(QString::fromLatin1(c.name)), c.codePage) << c.name;
}

// This is not an inverse of the lookup above: 50222 gives iso-2022-jp, which leads back to 50220.
// A page without a name gives an empty string.
TEST(CodePage, CodePagesToCharsetNames) {
    const struct {
        quint16 codePage;
        const char* name;
    } cases[] = {{0, "shift_jis"},  {932, "shift_jis"},     {10001, "x-mac-japanese"}, {20127, "us-ascii"},
                 {20932, "euc-jp"}, {50220, "iso-2022-jp"}, {50221, "csISO2022JP"},    {50222, "iso-2022-jp"},
                 {51932, "euc-jp"}, {65000, "utf-7"},       {65001, "utf-8"},          {1252, ""},
                 {1200, ""}};
    for (const auto& c : cases)
        EXPECT_EQ(Pages().CodePageToCharset(c.codePage), QString::fromLatin1(c.name)) << c.codePage;
}

TEST(CodePage, PreamblesOfUnicodePagesOnly) {
    EXPECT_EQ(Pages().GetPreamble(65001), QByteArray("\xEF\xBB\xBF"));
    EXPECT_EQ(Pages().GetPreamble(1200), QByteArray("\xFF\xFE"));
    EXPECT_EQ(Pages().GetPreamble(1201), QByteArray("\xFE\xFF"));
    // 12000 has no preamble here, although decoding and detection do recognise its byte order
    // mark.
    for (quint16 codePage : {0, 932, 20932, 50220, 12000, 65535})
        EXPECT_TRUE(Pages().GetPreamble(codePage).isEmpty()) << codePage;
}

TEST(CodePage, AliasesMatchWholeNamesWithoutCase) {
    const struct {
        const char* name;
        quint16 codePage;
    } cases[] = {{"sjis", 932},
                 {"Windows-31J", 932},
                 {"code", 20127},
                 {"jis_encoding", 50220},
                 {"_iso-2022-jp", 50221},
                 {"x-euc", 20932},
                 {"EUC-JP", 20932},
                 {"utf7", 65000},
                 {"x-unicode-2-0-utf-8", 65001},
                 {"x-mac-japanese", 10001},
                 {"pdc", 50220},
                 {"utf", 65535},
                 {"s", 65535}};
    for (const auto& c : cases)
        EXPECT_EQ(Pages().GetCodePage(QString::fromLatin1(c.name)), c.codePage) << c.name;
}

// CODEX contains the alias "code", but the X after it rules the match out. The name _iso-2022-jp
// must win over the iso-2022-jp inside it, or 50221 would become 50220.
TEST(CodePage, CodePageFoundAsAWholeNameInText) {
    const struct {
        const char* text;
        quint16 codePage;
    } cases[] = {{"text/plain; charset=Shift_JIS", 932},
                 {"text/plain; charset=\"iso-2022-jp\"", 50220},
                 {"charset=UNICODE-1-1-UTF-8", 65001},
                 {"Content-Type: text/plain; charset=euc-jp", 20932},
                 {"charset=_iso-2022-jp", 50221},
                 {"charset=us-ascii", 20127},
                 {"STATUS: CODEX", 65535},
                 {"", 65535}};
    for (const auto& c : cases)
        EXPECT_EQ(Pages().GetCodePageFromString(QString::fromLatin1(c.text)), c.codePage) << c.text;
}
