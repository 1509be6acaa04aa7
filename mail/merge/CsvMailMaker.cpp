#include "mail/merge/CsvMailMaker.h"

#include <QDateTime>
#include <QFileInfo>

#include "mail/merge/MergeText.h"
#include "mail/merge/MergedMailData.h"
#include "mail/model/MailUtils.h"
#include "platform/Exception.h"

namespace {

const QString CrLf = QStringLiteral("\r\n");
// Enough for the texts of one template; a template that keeps changing starts the cache again.
constexpr size_t MaxCachedTexts = 256;

}  // namespace

TCsvMailMaker::TCsvMailMaker(const TCsv::TRowMapDynArray& cols, const IMailDataPtr& mailData,
                             bool generateMessageId)
    : FCols(cols), FGenerateMessageId(generateMessageId), FMailData(mailData) {}

TCsvMailMaker::TCsvMailMaker(const TCsv& csv, const TIntegerDynArray& rows, const IMailDataPtr& mailData,
                             bool generateMessageId)
    : FCsv(csv), FRows(rows), FGenerateMessageId(generateMessageId), FMailData(mailData) {}

TCsvMailMaker::~TCsvMailMaker() = default;

qint32 TCsvMailMaker::GetSize() const {
    return qint32(FCsv ? FRows.size() : FCols.size());
}

TCsv::TRowMap TCsvMailMaker::RowAt(qint32 index) const {
    return FCsv ? FCsv->GetRowsWithRow({FRows[index]}).front() : FCols[index];
}

QString TCsvMailMaker::GetLog() const {
    QString log;
    for (const QString& line : FLog)
        log += line + CrLf;
    return log;
}

std::shared_ptr<const TMergeText> TCsvMailMaker::TextOf(const QString& s) {
    // Template texts come back as the same shared string, so the data pointer finds them at once.
    for (const TCachedText& cached : FTexts)
        if (cached.Source.constData() == s.constData() && cached.Source.size() == s.size())
            return cached.Text;
    for (const TCachedText& cached : FTexts)
        if (cached.Source == s)
            return cached.Text;
    if (FTexts.size() >= MaxCachedTexts)
        FTexts.clear();
    FTexts.push_back({s, std::make_shared<const TMergeText>(s)});
    return FTexts.back().Text;
}

std::shared_ptr<const TMergedMailShape> TCsvMailMaker::ShapeOf(const IMailData& mailTemplate) {
    auto shape = std::make_shared<const TMergedMailShape>(mailTemplate,
                                                          [this](const QString& s) { return TextOf(s); });
    if (!FShape || !(*FShape == *shape))
        FShape = std::move(shape);
    return FShape;
}

// An empty address is refused without a log line, since a blank cell is an ordinary way to leave a
// recipient out. The log counts rows from 1, so index 0 appears as 1.
bool TCsvMailMaker::CheckMailAddress(const QString& mailAddress, qint32 index, const QString& place) {
    if (mailAddress.isEmpty())
        return false;
    if (TMailUtils::IsMailAddress(mailAddress))
        return true;
    FLog +=
        QStringLiteral("%1行目：%2「%3」は不正なメールアドレスです。").arg(index + 1).arg(place, mailAddress);
    return false;
}

TRowMailData TCsvMailMaker::At(qint32 index) {
    if (index < 0 || index >= GetSize())
        throw EArgumentException(QStringLiteral("範囲外です。"));
    FLog.clear();
    const TCsv::TRowMap row = RowAt(index);
    const std::shared_ptr<const TMergedMailShape> shape = ShapeOf(*FMailData);
    TMergedMailData::TBuilder mail(shape, row.Value);
    mail.Take(shape->FromName);
    if (CheckMailAddress(mail.Expand(shape->FromAddress), index, QStringLiteral("差出人(FROM)")))
        mail.Keep(shape->FromAddress);

    bool recipients = false;
    const QString places[] = {QStringLiteral("宛先(TO)"), QStringLiteral("CC"), QStringLiteral("BCC")};
    for (size_t list = 0; list < shape->Lists.size(); ++list) {
        for (const TMergedMailShape::TPair& entry : shape->Lists[list]) {
            // The name is only expanded for an entry that is kept.
            if (CheckMailAddress(mail.Expand(entry.First), index, places[list])) {
                mail.Keep(entry.First);
                mail.Take(entry.Second);
                recipients = true;
            }
        }
    }
    for (const TMergedMailShape::TPair& file : shape->Attached) {
        const QString path = mail.Expand(file.First);
        if (QFileInfo(path).isFile()) {
            mail.Keep(file.First);
            mail.Take(file.Second);
        } else {
            FLog += QStringLiteral("%1行目：添付するファイルが見つかりません。(%2)").arg(index + 1).arg(path);
        }
    }
    for (const TMergedMailShape::THeader& header : shape->Headers)
        mail.Take(header.Value);
    mail.Take(shape->Subject);
    mail.Take(shape->Body);
    const IMailDataPtr built =
        mail.Finish(index, FGenerateMessageId ? QDateTime::currentDateTime() : QDateTime());

    // A line break that is no fold would end the header early and start lines of the row's choosing.
    for (const QString& error : built->GetLineBreakErrors())
        FLog += QStringLiteral("%1行目：").arg(index + 1) + error;
    if (!recipients)
        FLog += QStringLiteral("%1行目：宛先(To、Cc、Bcc)が空欄です。").arg(index + 1);
    return {row.Key, built};
}
