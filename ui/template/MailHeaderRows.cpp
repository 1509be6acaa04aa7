/*
 * Keeps extra mail headers as an ordered list of name and data, and converts it from and to
 * "name=value" lines through a temporary mail data object. AddHeader checks its input before Put
 * stores it, while SetHeaders goes to Put directly, so loaded lines skip the name and line-break
 * checks.
 */
#include "ui/template/MailHeaderRows.h"

#include "mail/mime/IdMessage.h"
#include "mail/mime/TextLines.h"
#include "mail/model/MailData.h"

bool TMailHeaderRows::IsSendableName(const QString& name) {
    return TIdMessage::IsFieldName(name) && !name.contains(u'=');
}

bool TMailHeaderRows::HasLineBreak(const QString& text) {
    return text.contains(u'\r') || text.contains(u'\n');
}

TMailHeaderRows::TAddResult TMailHeaderRows::AddHeader(const QString& name, const QString& data) {
    if (TTextLines::TrimControls(name).isEmpty() || data.isEmpty())
        return TAddResult::Ignored;
    if (!IsSendableName(name))
        return TAddResult::RefusedName;
    if (HasLineBreak(data))
        return TAddResult::RefusedData;
    return Put(name, data);
}

TMailHeaderRows::TAddResult TMailHeaderRows::Put(const QString& name, const QString& data) {
    const QString key = TTextLines::TrimControls(name).toUpper();
    for (TRow& row : FRows) {
        if (row.FName.toUpper() == key) {
            // The row keeps its place but takes the new spelling: "x-tag" over a row "X-Tag"
            // leaves one row, now named "x-tag".
            row = {name, data};
            return TAddResult::Replaced;
        }
    }
    FRows.push_back({name, data});
    return TAddResult::Appended;
}

void TMailHeaderRows::SetHeaders(const QStringList& lines) {
    FRows.clear();
    // The template's own lookup gives the value it sends for each name.
    const IMailDataPtr mail = EMail::CreateMailData();
    mail->SetHeader(lines);
    for (const QString& line : lines) {
        // A line without "=" is taken whole as the name; "A=b=c" gives the name "A".
        const QString name = line.section(u'=', 0, 0);
        const QString data = mail->GetHeaderValue(name);
        if (!TTextLines::TrimControls(name).isEmpty() && !data.isEmpty())
            Put(name, data);
    }
}

QStringList TMailHeaderRows::GetHeaders() const {
    const IMailDataPtr mail = EMail::CreateMailData();
    for (const TRow& row : FRows)
        mail->AddHeader(row.FName, row.FData);
    return mail->GetHeader();
}

void TMailHeaderRows::Delete(int index) {
    // An index outside the rows, such as -1 for no selection, deletes nothing.
    if (index >= 0 && index < int(FRows.size()))
        FRows.erase(FRows.begin() + index);
}
