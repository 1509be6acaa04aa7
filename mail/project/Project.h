#pragma once

#include <QList>
#include <QString>
#include <memory>

#include "mail/model/MailData.h"
#include "mail/project/CsvExtractionConditionItem.h"
#include "mail/project/NamedMailServerConfigList.h"
#include "mail/project/SendMailSaveInfo.h"

class TMemIniFile;

// One project: the CSV file and its checked rows, the extraction conditions, the mail template, the
// mail servers, the save targets, the grid's column widths, the mail's character set and the
// connection retry count; read from and written to a project file (".PLMX").
class TProject {
public:
    static constexpr int CONNECTION_RETRY_COUNT = 3;

    TProject();
    TProject(const TProject&) = delete;
    TProject& operator=(const TProject&) = delete;
    ~TProject();

    // Reads the file (encoding by byte-order mark); a missing file gives the defaults. Raises
    // EInOutError when the file cannot be read, and then leaves the project as it was.
    void LoadFromFile(const QString& fileName);
    // Merges into the existing file, written whole (UTF-8 with byte-order mark) or not at all.
    // Raises Exception when it cannot be written; the project then stays as it was.
    void SaveToFile(const QString& fileName);

    // Every field but the error text; the template and the conditions as clones.
    void Assign(const TProject& other);
    bool Equals(const TProject& other) const;
    static bool EqualIntArray(const QList<int>& a, const QList<int>& b);

    // The first failing rule goes into the error text; true when there is none.
    bool Check();
    QString GetErrorMessage() const { return FErrorMessage; }

    QString GetFileName() const { return FFileName; }
    QString GetCsvFileName() const { return FCsvFileName; }
    void SetCsvFileName(const QString& value) { FCsvFileName = value; }
    bool IsCsvFirstLineIsTitle() const { return FCsvFirstLineIsTitle; }
    void SetCsvFirstLineIsTitle(bool value) { FCsvFirstLineIsTitle = value; }

    TNamedMailServerConfigList& GetNamedMailServerConfigList() { return *FNamedMailServerConfigList; }
    const TNamedMailServerConfigList& GetNamedMailServerConfigList() const {
        return *FNamedMailServerConfigList;
    }
    // The held template itself: changes through it change the project.
    IMailDataPtr GetMailData() const { return FMailData; }
    // Stores a clone.
    void SetMailData(const IMailDataPtr& mailData);
    ICsvExtractionConditionItemListPtr GetExtractionConditionItems() const {
        return FExtractionConditionItems;
    }
    void SetExtractionConditionItems(const ICsvExtractionConditionItemListPtr& items);
    bool GetAutoCsvExtraction() const { return FAutoCsvExtraction; }
    void SetAutoCsvExtraction(bool value) { FAutoCsvExtraction = value; }
    const TSendMailSaveInfoList& GetSendMailSaveInfoList() const { return FSendMailSaveInfoList; }
    void SetSendMailSaveInfoList(const TSendMailSaveInfoList& value) { FSendMailSaveInfoList = value; }
    // Indexes into all lines of the CSV file, the title line counted.
    QList<int> GetCheckedRows() const { return FCheckedRows; }
    void SetCheckedRows(const QList<int>& rows) { FCheckedRows = rows; }
    bool GetStartingResotredColSize() const { return FStartingResotredColSize; }
    void SetStartingResotredColSize(bool value) { FStartingResotredColSize = value; }
    bool GetAutoSelectRowAll() const { return FAutoSelectRowAll; }
    void SetAutoSelectRowAll(bool value) { FAutoSelectRowAll = value; }
    // One width per grid column, 0 for the fixed ones.
    QList<int> GetStartingResotredColSizes() const { return FStartingResotredColSizes; }
    void SetStartingResotredColSizes(const QList<int>& sizes) { FStartingResotredColSizes = sizes; }
    // 0 ISO-2022-JP, 1 UTF-8; any other value stores 0.
    int GetCodePageIndex() const { return FCodePageIndex; }
    void SetCodePageIndex(int index) { FCodePageIndex = index == 1 ? 1 : 0; }
    int GetCodePage() const { return FCodePageIndex == 1 ? 65001 : 50220; }
    // 0..9; any other value stores CONNECTION_RETRY_COUNT.
    int GetConnectionRetryCount() const { return FConnectionRetryCount; }
    void SetConnectionRetryCount(int count);

private:
    void LoadFromIni(const TMemIniFile& ini);
    void SaveToIni(TMemIniFile& ini) const;

    QString FFileName;
    QString FCsvFileName;
    bool FCsvFirstLineIsTitle = false;
    QString FErrorMessage;
    std::unique_ptr<TNamedMailServerConfigList> FNamedMailServerConfigList;
    IMailDataPtr FMailData;
    ICsvExtractionConditionItemListPtr FExtractionConditionItems;
    bool FAutoCsvExtraction = false;
    TSendMailSaveInfoList FSendMailSaveInfoList;
    QList<int> FCheckedRows;
    bool FStartingResotredColSize = false;
    bool FAutoSelectRowAll = false;
    QList<int> FStartingResotredColSizes;
    int FCodePageIndex = 0;
    int FConnectionRetryCount = CONNECTION_RETRY_COUNT;
};
