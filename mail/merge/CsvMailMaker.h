#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

#include "mail/model/MailData.h"
#include "text/csv/Csv.h"

class TMergeText;
class TMergedMailShape;

// Builds the mails of a send: for each row of the row map a new mail from the template, with the
// merge tags of every template text expanded with the row's cells, and a log of the row's problems.
// The mails are held compactly (TMergedMailData): the template's texts once for all of them, and in
// each only what its row gave.
class TCsvMailMaker {
public:
    // The row map and the template are shared, never changed.
    TCsvMailMaker(const TCsv::TRowMapDynArray& cols, const IMailDataPtr& mailData, bool generateMessageId);
    // The rows of the document at those row indexes, in that order, each read only when its mail is
    // built: the build holds no copy of every row. The document's content is shared, not copied.
    TCsvMailMaker(const TCsv& csv, const TIntegerDynArray& rows, const IMailDataPtr& mailData,
                  bool generateMessageId);
    ~TCsvMailMaker();
    TCsvMailMaker(const TCsvMailMaker&) = delete;
    TCsvMailMaker& operator=(const TCsvMailMaker&) = delete;

    qint32 GetSize() const;
    // The mail of the row at index, paired with the row's CSV row index. Raises EArgumentException
    // "範囲外です。" outside 0 .. GetSize() - 1, and EConvertError for a malformed tag attribute or a
    // column number too large.
    TRowMailData At(qint32 index);
    // The log lines of the last At, each followed by CR LF.
    QString GetLog() const;
    static TRowMailData CreateRowMailData(qint32 key, const IMailDataPtr& value) { return {key, value}; }

private:
    struct TCachedText {
        QString Source;
        std::shared_ptr<const TMergeText> Text;
    };

    TCsv::TRowMap RowAt(qint32 index) const;
    std::shared_ptr<const TMergeText> TextOf(const QString& s);
    // The template's shape as it stands; the last one while the template is unchanged.
    std::shared_ptr<const TMergedMailShape> ShapeOf(const IMailData& mailTemplate);
    bool CheckMailAddress(const QString& mailAddress, qint32 index, const QString& place);

    TCsv::TRowMapDynArray FCols;
    std::optional<TCsv> FCsv;
    TIntegerDynArray FRows;
    bool FGenerateMessageId;
    IMailDataPtr FMailData;
    QStringList FLog;
    std::vector<TCachedText> FTexts;
    std::shared_ptr<const TMergedMailShape> FShape;
};
