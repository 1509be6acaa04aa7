/*
 * Converts between the text of a "p" merge tag and its parts: column, default value, head, foot
 * and options. ParseTag fills the fields through the tag scanner, and Tag writes them back in a
 * fixed form. ParseOptionStrings touches no field and can be used alone with a map of the
 * caller's. Option names are matched in lower case but printed as the table spells them.
 */
#include "mail/merge/ParamTagMaker.h"

#include "mail/merge/TagScanner.h"
#include "mail/mime/TextLines.h"
#include "text/csv/CsvUtility.h"
#include "text/ini/CommaText.h"

namespace {

// The option names in their printed order; "BreakLine" and "UrlEncode" carry a value.
const struct {
    // Parsing and printing both walk this table, so its order is the order in which Tag prints the
    // options.
    TParamTagMaker::TParamTagOption Option;
    const char* Name;
} OptionNames[] = {
    {TParamTagMaker::ptoHanToZen, "HanToZen"},
    {TParamTagMaker::ptoTrim, "Trim"},
    {TParamTagMaker::ptoDeleteLinefeed, "DeleteLinefeed"},
    {TParamTagMaker::ptoBreakLine, "BreakLine"},
    {TParamTagMaker::ptoHtmlEscape, "HtmlEscape"},
    {TParamTagMaker::ptoUrlEncode, "UrlEncode"},
    {TParamTagMaker::ptoUseHeadMeta, "HeadMeta"},
    {TParamTagMaker::ptoUseFootMeta, "FootMeta"},
};

// Lower case, because ParseOptionStrings lowers the whole text before it searches for these names.
const QString BreakLineName = QStringLiteral("breakline");
const QString UrlEncodeName = QStringLiteral("urlencode");

// The integer of a decimal text with an optional sign; 0 for anything else.
int ToIntDef0(QStringView s) {
    bool ok = false;
    const int value = s.toInt(&ok, 10);
    return ok ? value : 0;
}

}  // namespace

TParamTagMaker::TParamTagMaker(int colIndex, const QString& value) {
    Init();
    FColIndex = colIndex;
    FDefaultValue = value;
}

void TParamTagMaker::Init() {
    FColIndex = 0;
    FDefaultValue.clear();
    FCellHead.clear();
    FCellFoot.clear();
    FOptions.clear();
}

QString TParamTagMaker::GetOptionValue(TParamTagOption key) const {
    const auto it = FOptions.find(key);
    // An absent option and one without a value both give an empty string, so this cannot tell
    // whether an option is set.
    return it == FOptions.end() ? QString() : it->second;
}

void TParamTagMaker::ParseTag(const QString& tag) {
    // Clears what an earlier tag left; a text without a "p" tag thus ends with column 0 and
    // everything else empty.
    Init();
    TTagScanner::Scan(tag, [this](const QString& tagName, const TTagAttributes& attributes) {
        ParseHTMLTag(tagName, attributes);
        // The scan is run for its callback alone, and the text it would produce is dropped.
        return QString();
    });
}

void TParamTagMaker::ParseHTMLTag(const QString& tagName, const TTagAttributes& attributes) {
    if (tagName.compare(u"P", Qt::CaseInsensitive) != 0)
        return;
    // A name that gives -1 falls back to column 0, since Tag needs a column to print.
    FColIndex = qMax(0, TCsvUtility::GetColIndex(attributes.Value(u"col")));
    FDefaultValue = attributes.Value(u"value");
    ParseOptionStrings(attributes.Value(u"option"), FOptions);
    FCellHead = attributes.Value(u"head");
    FCellFoot = attributes.Value(u"foot");
}

void TParamTagMaker::ParseOptionStrings(const QString& optionStr, TParamTagOptions& options) {
    // Lowering affects values too: "UrlEncode=UTF-8" stores "utf-8". Entries already in the map
    // stay unless the text names them again.
    for (const QString& item : CommaText::Split(TTextLines::TrimControls(optionStr).toLower())) {
        bool plain = false;
        for (const auto& entry : OptionNames) {
            // BreakLine is kept out of the exact match so that a bare "breakline" reaches the
            // branch below and gets the width "0". A bare "urlencode" does match here and gets an
            // empty value.
            if (entry.Option != ptoBreakLine && item == QLatin1String(entry.Name).toString().toLower()) {
                options[entry.Option] = QString();
                plain = true;
                break;
            }
        }
        if (plain)
            continue;
        // Takes what follows the name as the width: "breakline40" stores "40" and "breaklinex"
        // stores "0". Items that fit no branch are ignored.
        if (const qsizetype at = item.indexOf(BreakLineName); at >= 0) {
            options[ptoBreakLine] =
                QString::number(ToIntDef0(QStringView(item).mid(at + BreakLineName.size())));
        } else if (item.contains(UrlEncodeName + u'=')) {
            const qsizetype eq = item.indexOf(u'=');
            // The charset counts only if the part before the equals sign is exactly the name;
            // otherwise the option is set without one.
            options[ptoUrlEncode] = item.left(eq) == UrlEncodeName ? item.mid(eq + 1) : QString();
        }
    }
}

QString TParamTagMaker::Tag() const {
    QString tag = QStringLiteral("<#p col=\"") + TCsvUtility::GetColName(FColIndex) + u'"';
    tag += EscapeAttr(QStringLiteral("value"), FDefaultValue);
    if (!FOptions.empty()) {
        QStringList names;
        for (const auto& entry : OptionNames) {
            const auto it = FOptions.find(entry.Option);
            if (it == FOptions.end())
                continue;
            QString name = QString::fromLatin1(entry.Name);
            // The width is joined without a separator, as in "BreakLine40", which is the form the
            // parser reads; a charset follows an equals sign.
            if (entry.Option == ptoBreakLine)
                name += it->second;
            else if (entry.Option == ptoUrlEncode && !it->second.isEmpty())
                name += u'=' + it->second;
            names += name;
        }
        tag += QStringLiteral(" option=\"") + CommaText::Join(names) + u'"';
    }
    tag += EscapeAttr(QStringLiteral("head"), FCellHead);
    tag += EscapeAttr(QStringLiteral("foot"), FCellFoot);
    return tag + u'>';
}

QString TParamTagMaker::EscapeAttr(const QString& name, const QString& value) {
    // An empty value needs no attribute, because a missing one is read back as empty.
    if (value.isEmpty())
        return QString();
    // Attribute values are URL-decoded when read: "%", "+" and the double quote are written encoded
    // so that the value reads back as it was, instead of a blank for "+", a decoding error for "%",
    // or a value cut at its first blank (apostrophes) or with its quotes changed.
    QString encoded;
    encoded.reserve(value.size());
    // Each source character is handled once, so the percent signs added here are not encoded
    // again: 5%+1 becomes 5%25%2B1.
    for (const QChar c : value) {
        if (c == u'%')
            encoded += QStringLiteral("%25");
        else if (c == u'+')
            encoded += QStringLiteral("%2B");
        else if (c == u'"')
            encoded += QStringLiteral("%22");
        else
            encoded += c;
    }
    return u' ' + name + QStringLiteral("=\"") + encoded + u'"';
}

// Compares the parsed parts, not the tag text, so tags that differ just in the letter case of
// their option names are equal.
bool TParamTagMaker::Equals(const TParamTagMaker& other) const {
    return FColIndex == other.FColIndex && FDefaultValue == other.FDefaultValue &&
           FCellHead == other.FCellHead && FCellFoot == other.FCellFoot && FOptions == other.FOptions;
}
