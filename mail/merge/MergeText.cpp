#include "mail/merge/MergeText.h"

#include <optional>

#include "mail/merge/ParamTagMaker.h"
#include "mail/merge/TagScanner.h"
#include "mail/mime/TextLines.h"
#include "platform/Exception.h"
#include "text/csv/CsvUtility.h"
#include "text/encoding/CodePage.h"
#include "text/strings/Utility.h"

namespace {

const QString CrLf = QStringLiteral("\r\n");

// The 0-based column of a tag's col attribute: a column number from 1 or column letters; -1 when it
// names no column.
int ColumnIndex(const QString& s) {
    if (!TUtility::IsInt(s))
        return TCsvUtility::GetColIndex(s);
    bool ok = false;
    const int number = s.toInt(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' は有効な整数値ではありません").arg(s));
    return number - 1;
}

}  // namespace

// One "p" tag with its attributes read and its options resolved.
class TMergeText::TTag {
public:
    explicit TTag(const TTagAttributes& attributes) {
        if (attributes.Has(u"COL")) {
            try {
                FColIndex = ColumnIndex(attributes.Value(u"COL"));
            } catch (...) {
                FColError = std::current_exception();
            }
        }
        FValue = attributes.Value(u"VALUE");
        TParamTagMaker::TParamTagOptions options;
        const QString optionText = TTextLines::TrimControls(attributes.Value(u"OPTION"));
        if (!optionText.isEmpty())
            TParamTagMaker::ParseOptionStrings(optionText, options);
        ReadOptions(options);
        FHead = attributes.Value(u"HEAD");
        FFoot = attributes.Value(u"FOOT");
        if (options.count(TParamTagMaker::ptoUseHeadMeta))
            FHead = ConvertMeta(FHead);
        if (options.count(TParamTagMaker::ptoUseFootMeta))
            FFoot = ConvertMeta(FFoot);
    }

    // Head, the cell through the options in their fixed order, foot; the value alone for an empty cell.
    QString Expand(const TStringDynArray& cells) const {
        if (FColError)
            std::rethrow_exception(FColError);
        QString cell = FColIndex >= 0 && FColIndex < cells.size() ? cells[FColIndex] : QString();
        if (cell.isEmpty())
            return FValue;
        if (FHanToZen)
            cell = TUtility::ToZenkaku(cell);
        if (FTrim)
            cell = TUtility::TrimMultiLine(cell);
        if (FDeleteLinefeed)
            cell = TUtility::DeleteReturn(cell);
        if (FBreakLine)
            cell = TUtility::WordRap(cell, *FBreakLine, CrLf);
        if (FHtmlEscape)
            cell = TUtility::HtmlEscape(cell);
        if (FUrlEncodeCodePage)
            cell = TUtility::UrlEncode(cell, *FUrlEncodeCodePage);
        return FHead + cell + FFoot;
    }

private:
    void ReadOptions(const TParamTagMaker::TParamTagOptions& options) {
        FHanToZen = options.count(TParamTagMaker::ptoHanToZen) != 0;
        FTrim = options.count(TParamTagMaker::ptoTrim) != 0;
        FDeleteLinefeed = options.count(TParamTagMaker::ptoDeleteLinefeed) != 0;
        FHtmlEscape = options.count(TParamTagMaker::ptoHtmlEscape) != 0;
        if (const auto it = options.find(TParamTagMaker::ptoBreakLine); it != options.end())
            FBreakLine = it->second.toInt();
        if (const auto it = options.find(TParamTagMaker::ptoUrlEncode); it != options.end())
            FUrlEncodeCodePage =
                it->second.isEmpty() ? 0 : TCodePage::GetInstance().CharsetToCodePage(it->second);
    }

    int FColIndex = -1;  // none: the cell is empty
    std::exception_ptr FColError;
    QString FValue;
    bool FHanToZen = false;
    bool FTrim = false;
    bool FDeleteLinefeed = false;
    std::optional<int> FBreakLine;
    bool FHtmlEscape = false;
    std::optional<quint32> FUrlEncodeCodePage;
    QString FHead;
    QString FFoot;
};

TMergeText::TMergeText(const QString& text) {
    const TTagScanner scanner(text);
    for (const TTagScanner::TSegment& segment : scanner.Segments()) {
        if (segment.Error) {
            FItems.push_back({{}, nullptr, std::make_exception_ptr(EConvertError(*segment.Error))});
        } else if (!segment.IsTag) {
            FItems.push_back({segment.Text, nullptr, nullptr});
        } else if (segment.Text.compare(u"P", Qt::CaseInsensitive) == 0) {
            AddTag(segment.Attributes);
        }  // tags of other names vanish
    }
    if (scanner.EndsWithCopiedLineBreak())
        FItems.back().Literal.chop(CrLf.size());
    for (const TItem& item : FItems) {
        FLiteralSize += item.Literal.size();
        FTagCount += item.Tag ? 1 : 0;
    }
}

TMergeText::~TMergeText() = default;

void TMergeText::AddTag(const TTagAttributes& attributes) {
    try {
        FItems.push_back({{}, std::make_shared<const TTag>(attributes), nullptr});
    } catch (...) {
        FItems.push_back({{}, nullptr, std::current_exception()});
    }
}

void TMergeText::ExpandTags(const TStringDynArray& cells, QStringList& values) const {
    for (const TItem& item : FItems) {
        if (item.Error)
            std::rethrow_exception(item.Error);
        if (item.Tag)
            values += item.Tag->Expand(cells);
    }
}

QString TMergeText::Expand(const TStringDynArray& cells) const {
    QStringList values;
    values.reserve(FTagCount);
    ExpandTags(cells, values);
    return Join([&values](int i) -> const QString& { return values[i]; });
}

QString TMergeText::ConvertMeta(const QString& s) {
    QString result = s;
    result.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
    result.replace(QStringLiteral("\\t"), QStringLiteral("\t"));
    result.replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
    return result;
}
