#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "mail/model/MailData.h"
#include "text/csv/Csv.h"

// Builds the mails of a send: for each row of the row map a new mail from the template, with the
// merge tags of every template text expanded with the row's cells, and a log of the row's problems.
class TCsvMailMaker {
public:
    // The row map and the template are shared, never changed.
    TCsvMailMaker(const TCsv::TRowMapDynArray& cols, const IMailDataPtr& mailData, bool generateMessageId);
    ~TCsvMailMaker();
    TCsvMailMaker(const TCsvMailMaker&) = delete;
    TCsvMailMaker& operator=(const TCsvMailMaker&) = delete;

    qint32 GetSize() const { return qint32(FCols.size()); }
    // The mail of the row at index, paired with the row's CSV row index. Raises EArgumentException
    // "範囲外です。" outside 0 .. GetSize() - 1, and EConvertError for a malformed tag attribute or a
    // column number too large.
    TRowMailData At(qint32 index);
    // The log lines of the last At, each followed by CR LF.
    QString GetLog() const;
    static TRowMailData CreateRowMailData(qint32 key, const IMailDataPtr& value) { return {key, value}; }

    // Backslash-n to LF, then backslash-t to TAB, then a doubled backslash to one.
    static QString ConvertMeta(const QString& s);

    // A template text scanned once, its tags prepared for expansion row by row.
    class TPlan;

private:
    struct TCachedPlan {
        QString Source;
        std::shared_ptr<const TPlan> Plan;
    };

    void SetData(const TStringDynArray& cells) { FData = cells; }
    // The text with its tags expanded for the current row, without the scan's final line break.
    QString ParseParam(const QString& s);
    const TPlan& PlanOf(const QString& s);
    bool CheckMailAddress(const QString& mailAddress, qint32 index, const QString& place);
    void AddList(const TMailAddressPairDynArray& templateList, qint32 index, const QString& place,
                 TMailAddressPairDynArray& list);
    void AddAttachments(qint32 index, IMailData& mail);

    TCsv::TRowMapDynArray FCols;
    bool FGenerateMessageId;
    IMailDataPtr FMailData;
    TStringDynArray FData;
    QStringList FLog;
    std::vector<TCachedPlan> FPlans;
};
