#include "mail/merge/CsvMailMaker.h"

#include <QDateTime>
#include <QFileInfo>
#include <exception>
#include <optional>

#include "mail/merge/ParamTagMaker.h"
#include "mail/merge/TagScanner.h"
#include "mail/mime/TextLines.h"
#include "mail/model/MailUtils.h"
#include "platform/Exception.h"
#include "text/csv/CsvUtility.h"
#include "text/encoding/CodePage.h"
#include "text/strings/Utility.h"

namespace {

const QString CrLf = QStringLiteral("\r\n");
// Enough for the texts of one template; a template that keeps changing starts the cache again.
constexpr size_t MaxCachedPlans = 256;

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

// One "p" tag with its attributes read and its options resolved.
struct TPTag {
    int ColIndex = -1;  // none: the cell is empty
    std::exception_ptr ColError;
    QString Value;
    bool HanToZen = false;
    bool Trim = false;
    bool DeleteLinefeed = false;
    std::optional<int> BreakLine;
    bool HtmlEscape = false;
    std::optional<quint32> UrlEncodeCodePage;
    QString Head;
    QString Foot;

    explicit TPTag(const TTagAttributes& attributes) {
        if (attributes.Has(u"COL")) {
            try {
                ColIndex = ColumnIndex(attributes.Value(u"COL"));
            } catch (...) {
                ColError = std::current_exception();
            }
        }
        Value = attributes.Value(u"VALUE");
        TParamTagMaker::TParamTagOptions options;
        const QString optionText = TTextLines::TrimControls(attributes.Value(u"OPTION"));
        if (!optionText.isEmpty())
            TParamTagMaker::ParseOptionStrings(optionText, options);
        ReadOptions(options);
        Head = attributes.Value(u"HEAD");
        Foot = attributes.Value(u"FOOT");
        if (options.count(TParamTagMaker::ptoUseHeadMeta))
            Head = TCsvMailMaker::ConvertMeta(Head);
        if (options.count(TParamTagMaker::ptoUseFootMeta))
            Foot = TCsvMailMaker::ConvertMeta(Foot);
    }

    void ReadOptions(const TParamTagMaker::TParamTagOptions& options) {
        HanToZen = options.count(TParamTagMaker::ptoHanToZen) != 0;
        Trim = options.count(TParamTagMaker::ptoTrim) != 0;
        DeleteLinefeed = options.count(TParamTagMaker::ptoDeleteLinefeed) != 0;
        HtmlEscape = options.count(TParamTagMaker::ptoHtmlEscape) != 0;
        if (const auto it = options.find(TParamTagMaker::ptoBreakLine); it != options.end())
            BreakLine = it->second.toInt();
        if (const auto it = options.find(TParamTagMaker::ptoUrlEncode); it != options.end())
            UrlEncodeCodePage =
                it->second.isEmpty() ? 0 : TCodePage::GetInstance().CharsetToCodePage(it->second);
    }

    // Head, the cell through the options in their fixed order, foot; the value alone for an empty cell.
    QString Expand(const TStringDynArray& cells) const {
        if (ColError)
            std::rethrow_exception(ColError);
        QString cell = ColIndex >= 0 && ColIndex < cells.size() ? cells[ColIndex] : QString();
        if (cell.isEmpty())
            return Value;
        if (HanToZen)
            cell = TUtility::ToZenkaku(cell);
        if (Trim)
            cell = TUtility::TrimMultiLine(cell);
        if (DeleteLinefeed)
            cell = TUtility::DeleteReturn(cell);
        if (BreakLine)
            cell = TUtility::WordRap(cell, *BreakLine, CrLf);
        if (HtmlEscape)
            cell = TUtility::HtmlEscape(cell);
        if (UrlEncodeCodePage)
            cell = TUtility::UrlEncode(cell, *UrlEncodeCodePage);
        return Head + cell + Foot;
    }
};

}  // namespace

class TCsvMailMaker::TPlan {
public:
    explicit TPlan(const QString& text) {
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
        for (const TItem& item : FItems)
            FLiteralSize += item.Literal.size();
    }

    QString Expand(const TStringDynArray& cells) const {
        QString result;
        result.reserve(FLiteralSize + 16 * qsizetype(FItems.size()));
        for (const TItem& item : FItems) {
            if (item.Error)
                std::rethrow_exception(item.Error);
            if (item.Tag)
                result += item.Tag->Expand(cells);
            else
                result += item.Literal;
        }
        return result;
    }

private:
    struct TItem {
        QString Literal;
        std::shared_ptr<const TPTag> Tag;
        std::exception_ptr Error;
    };

    // A tag whose options cannot be read is raised when expansion reaches it, like the scan would.
    void AddTag(const TTagAttributes& attributes) {
        try {
            FItems.push_back({{}, std::make_shared<const TPTag>(attributes), nullptr});
        } catch (...) {
            FItems.push_back({{}, nullptr, std::current_exception()});
        }
    }

    std::vector<TItem> FItems;
    qsizetype FLiteralSize = 0;
};

TCsvMailMaker::TCsvMailMaker(const TCsv::TRowMapDynArray& cols, const IMailDataPtr& mailData,
                             bool generateMessageId)
    : FCols(cols), FGenerateMessageId(generateMessageId), FMailData(mailData) {}

TCsvMailMaker::~TCsvMailMaker() = default;

QString TCsvMailMaker::GetLog() const {
    QString log;
    for (const QString& line : FLog)
        log += line + CrLf;
    return log;
}

QString TCsvMailMaker::ConvertMeta(const QString& s) {
    QString result = s;
    result.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
    result.replace(QStringLiteral("\\t"), QStringLiteral("\t"));
    result.replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
    return result;
}

const TCsvMailMaker::TPlan& TCsvMailMaker::PlanOf(const QString& s) {
    // Template texts come back as the same shared string, so the data pointer finds them at once.
    for (const TCachedPlan& cached : FPlans)
        if (cached.Source.constData() == s.constData() && cached.Source.size() == s.size())
            return *cached.Plan;
    for (const TCachedPlan& cached : FPlans)
        if (cached.Source == s)
            return *cached.Plan;
    if (FPlans.size() >= MaxCachedPlans)
        FPlans.clear();
    FPlans.push_back({s, std::make_shared<const TPlan>(s)});
    return *FPlans.back().Plan;
}

QString TCsvMailMaker::ParseParam(const QString& s) {
    return PlanOf(s).Expand(FData);
}

bool TCsvMailMaker::CheckMailAddress(const QString& mailAddress, qint32 index, const QString& place) {
    if (mailAddress.isEmpty())
        return false;
    if (TMailUtils::IsMailAddress(mailAddress))
        return true;
    FLog +=
        QStringLiteral("%1行目：%2「%3」は不正なメールアドレスです。").arg(index + 1).arg(place, mailAddress);
    return false;
}

void TCsvMailMaker::AddList(const TMailAddressPairDynArray& templateList, qint32 index, const QString& place,
                            TMailAddressPairDynArray& list) {
    for (const IMailAddressPairPtr& pair : templateList) {
        const QString address = TUtility::DeleteLastReturn(ParseParam(pair->GetAddress()));
        if (CheckMailAddress(address, index, place))
            list.push_back(EMail::CreateMailAddressPair(
                TUtility::DeleteLastReturn(ParseParam(pair->GetName())), address));
    }
}

void TCsvMailMaker::AddAttachments(qint32 index, IMailData& mail) {
    for (const IMailDataAttachedPtr& attached : FMailData->GetAttached()) {
        const QString path = TUtility::DeleteReturn(ParseParam(attached->GetPath()));
        if (QFileInfo(path).isFile()) {
            const QString name =
                TUtility::ConvertFileSystemName(TUtility::DeleteReturn(ParseParam(attached->GetName())));
            mail.AddAttached(EMail::CreateMailDataAttached(path, name));
        } else {
            FLog += QStringLiteral("%1行目：添付するファイルが見つかりません。(%2)").arg(index + 1).arg(path);
        }
    }
}

TRowMailData TCsvMailMaker::At(qint32 index) {
    if (index < 0 || index >= GetSize())
        throw EArgumentException(QStringLiteral("範囲外です。"));
    FLog.clear();
    const TCsv::TRowMap& row = FCols[index];
    SetData(row.Value);
    const IMailDataPtr mail = EMail::CreateMailData();
    const IMailAddressPairPtr from = FMailData->GetFrom();
    mail->GetFrom()->SetName(TUtility::DeleteReturn(ParseParam(from->GetName())));
    const QString fromAddress = TUtility::DeleteReturn(ParseParam(from->GetAddress()));
    if (CheckMailAddress(fromAddress, index, QStringLiteral("差出人(FROM)")))
        mail->GetFrom()->SetAddress(fromAddress);

    TMailAddressPairDynArray to, cc, bcc;
    AddList(FMailData->GetTo(), index, QStringLiteral("宛先(TO)"), to);
    AddList(FMailData->GetCc(), index, QStringLiteral("CC"), cc);
    AddList(FMailData->GetBcc(), index, QStringLiteral("BCC"), bcc);
    mail->SetTo(to);
    mail->SetCc(cc);
    mail->SetBcc(bcc);
    AddAttachments(index, *mail);

    for (const QString& line : FMailData->GetHeader()) {
        const qsizetype eq = line.indexOf(u'=');
        if (eq > 0)  // a line without a name is no header
            mail->AddHeader(line.left(eq), ParseParam(line.mid(eq + 1)));
    }
    mail->SetSubject(TUtility::DeleteReturn(ParseParam(FMailData->GetSubject())));
    mail->SetBody(ParseParam(FMailData->GetBody()));

    // A line break that is no fold would end the header early and start lines of the row's choosing.
    for (const QString& error : mail->GetLineBreakErrors())
        FLog += QStringLiteral("%1行目：").arg(index + 1) + error;
    if (to.empty() && cc.empty() && bcc.empty())
        FLog += QStringLiteral("%1行目：宛先(To、Cc、Bcc)が空欄です。").arg(index + 1);
    if (FGenerateMessageId)
        mail->SetMessageId(TMailUtils::GenerateMessageId(mail->GetFrom()->GetAddress(), index,
                                                         QDateTime::currentDateTime()));
    return {row.Key, mail};
}
