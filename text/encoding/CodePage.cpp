/*
 * Looks up code pages by charset name and names by code page, by linear search through small
 * constant tables in which the first match wins. GetCodePage tries the aliases and then falls back
 * to CharsetToCodePage; GetCodePageFromString searches a longer text for aliases and has no such
 * fallback. An unknown name gives 65535, an unknown page an empty string or preamble. The aliases
 * are upper case, so input is converted to upper case before it is compared with them.
 */
#include "text/encoding/CodePage.h"

#include <QList>
#include <QStringList>
#include <algorithm>
#include <map>

namespace {

// Callers have to test for this value; 0 would be ambiguous, since CodePageNames gives that page a
// name.
constexpr quint16 UnknownPage = 65535;

struct TCharsetName {
    const char* Name;
    quint16 CodePage;
};

// The Japanese charsets known without a charset database.
constexpr TCharsetName CharsetList[] = {
    {"shift_jis", 932},  {"ms_kanji", 932},      {"csshiftjis", 932},    {"cswindows31j", 932},
    {"shift-jis", 932},  {"x-ms-cp932", 932},    {"x-sjis", 932},        {"x-mac-japanese", 10001},
    {"us-ascii", 20127}, {"iso-2022-jp", 50220}, {"csISO2022JP", 50221}, {"euc-jp", 51932},
    {"utf-7", 65000},    {"utf-8", 65001},
};

// Several pages share a name, so going to a name and back can change the number: 20932 gives
// "euc-jp", which CharsetToCodePage reads as 51932.
constexpr TCharsetName CodePageNames[] = {
    {"shift_jis", 0},  {"shift_jis", 932},     {"x-mac-japanese", 10001}, {"us-ascii", 20127},
    {"euc-jp", 20932}, {"iso-2022-jp", 50220}, {"csISO2022JP", 50221},    {"iso-2022-jp", 50222},
    {"euc-jp", 51932}, {"utf-7", 65000},       {"utf-8", 65001},
};

struct TAliases {
    quint16 CodePage;
    QStringList Names;
};

// Sorted as the code page's decimal text, each alias list sorted too.
QList<TAliases> BuildAliasTable() {
    const std::map<QString, QStringList> table = {
        {"932",
         {"MS_KANJI", "CSSHIFTJIS", "CSWINDOWS31J", "SHIFT-JIS", "X-MS-CP932", "X-SJIS", "SJIS",
          "WINDOWS-31J", "SHIFT_JIS"}},
        {"20127", {"ASCII", "US", "US-ASCII", "CODE"}},
        {"50220", {"CSISO2022JP", "JIS", "ISO2022JP", "JIS_ENCODING", "CSJISENCODING", "ISO-2022-JP"}},
        {"50221", {"_ISO-2022-JP"}},
        {"20932",
         {"EXTENDED_UNIX_CODE_PACKED_FORMAT_FOR_JAPANESE", "CSEUCPKDFMTJAPANESE", "X-EUC", "X-EUC-JP",
          "EUCJIS", "EUC_JP", "EUCJP", "X-EUCJP", "EUC-JP"}},
        {"65000", {"CSUNICODE11UTF7", "UNICODE-1-1-UTF-7", "X-UNICODE-2-0-UTF-7", "UTF7", "UTF-7"}},
        {"65001", {"UNICODE-1-1-UTF-8", "UNICODE-2-0-UTF-8", "X-UNICODE-2-0-UTF-8", "UTF8", "UTF-8"}},
    };
    QList<TAliases> result;
    for (const auto& [key, names] : table) {
        QStringList sorted = names;
        sorted.sort();
        result.append({key.toUShort(), sorted});
    }
    return result;
}

const QList<TAliases>& AliasTable() {
    // Built on the first call and shared from then on.
    static const QList<TAliases> table = BuildAliasTable();
    return table;
}

// Letters of any script count, so an alias written directly against Japanese text is not a word of
// its own.
bool IsNameChar(QChar c) {
    return c.isLetterOrNumber() || c == u'_' || c == u'-';
}

}  // namespace

TCodePage::TCodePage() {
    AliasTable();
}

const TCodePage& TCodePage::GetInstance() {
    static const TCodePage instance;
    return instance;
}

quint16 TCodePage::CharsetToCodePage(const QString& charSet) const {
    // A further name for this page, which the list does not hold.
    if (charSet.compare(QLatin1StringView("pdc"), Qt::CaseInsensitive) == 0)
        return 50220;
    for (const TCharsetName& entry : CharsetList)
        if (charSet.compare(QLatin1StringView(entry.Name), Qt::CaseInsensitive) == 0)
            return entry.CodePage;
    return UnknownPage;
}

QString TCodePage::CodePageToCharset(quint16 codePage) const {
    for (const TCharsetName& entry : CodePageNames)
        if (entry.CodePage == codePage)
            return QString::fromLatin1(entry.Name);
    return {};
}

QByteArray TCodePage::GetPreamble(quint16 codePage) const {
    // None of these marks contains a zero byte, so the literals convert at full length; one with
    // zeros would need its length given.
    switch (codePage) {
        case 65001:
            return "\xEF\xBB\xBF";
        case 1200:
            return "\xFF\xFE";
        case 1201:
            return "\xFE\xFF";
        default:
            return {};
    }
}

// The aliases take precedence, so "euc-jp" gives 20932 here but 51932 from CharsetToCodePage. The
// fallback is what finds names without an alias entry, such as "x-mac-japanese".
quint16 TCodePage::GetCodePage(const QString& codeName) const {
    const QString name = codeName.toUpper();
    for (const TAliases& entry : AliasTable())
        if (entry.Names.contains(name))
            return entry.CodePage;
    return CharsetToCodePage(codeName);
}

// Aliases are found as whole names in the text: "SHIFT_JIS" holds "JIS" and "UNICODE-1-1-UTF-8"
// holds "CODE", and neither is meant.
quint16 TCodePage::GetCodePageFromString(const QString& text) const {
    const QString upper = text.toUpper();
    QStringList words;
    qsizetype start = -1;
    // Goes one step past the end so that a name ending the text is closed too: "charset=utf-8"
    // gives CHARSET and UTF-8.
    for (qsizetype i = 0; i <= upper.size(); ++i) {
        const bool inName = i < upper.size() && IsNameChar(upper[i]);
        if (inName && start < 0)
            start = i;
        if (!inName && start >= 0) {
            words.append(upper.mid(start, i - start));
            start = -1;
        }
    }
    // Table order decides, not the position in the text: "SHIFT_JIS UTF-8" gives 65001, because
    // "65001" sorts before "932".
    for (const TAliases& entry : AliasTable())
        for (const QString& alias : entry.Names)
            if (words.contains(alias))
                return entry.CodePage;
    return UnknownPage;
}
