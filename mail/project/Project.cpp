/*
 * Holds one project in memory and moves it to and from an ini text, one section per topic.
 * LoadFromFile parses the file, fills a second project through LoadFromIni and takes that over
 * with Assign; SaveToFile lays SaveToIni's values over what the file holds. Both directions use
 * the section and key constants below, so a new stored field needs a line in LoadFromIni and
 * SaveToIni as well as in Assign and Equals. The pointer members are dereferenced without a test,
 * which is why the setters turn null into a new object.
 */
#include "mail/project/Project.h"

#include <QFileInfo>
#include <QStringList>
#include <algorithm>

#include "text/ini/CommaText.h"
#include "text/ini/IniFile.h"

namespace {

constexpr quint16 Utf8CodePage = 65001;
// Width used by ReadColSizes for an index that has no key of its own.
constexpr int DefaultColSize = 50;

const QString SectionSendMailParam = QStringLiteral("SendMailParam");
const QString SectionMailData = QStringLiteral("MailData");
const QString SectionCsv = QStringLiteral("CSV");
const QString SectionExtractionCondition = QStringLiteral("ExtractionCondition");
const QString SectionOnLoad = QStringLiteral("OnLoad");
const QString SectionSendMailSaveInfoList = QStringLiteral("SendMailSaveInfoList");
const QString SectionRestoreColSize = QStringLiteral("RestoreColSize");
const QString SectionMai = QStringLiteral("MAI");
const QString SectionConnectionRetryCount = QStringLiteral("ConnectionRetryCount");

const QString KeyFileName = QStringLiteral("FileName");
const QString KeyCsvFirstLineIsTitle = QStringLiteral("CsvFirstLineIsTitle");
const QString KeyCsvCheckedRow = QStringLiteral("CsvCheckedRow");
const QString KeyAutoCsvExtraction = QStringLiteral("AutoCsvExtraction");
const QString KeyAutoSelectRowAll = QStringLiteral("AutoSelectRowAll");
// LoadFromIni and SaveToIni look up exactly this spelling; with another one, existing files would
// read as false.
const QString KeyStartingResotredColSize = QStringLiteral("StartingResotredColSize");
const QString KeyColSize = QStringLiteral("ColSize");
const QString KeyCodePage = QStringLiteral("CODEPAGE");
const QString KeyConnectionRetryCount = QStringLiteral("ConnectionRetryCount");

// ColSize0, ColSize1 and so on hold the widths, while the bare key ColSize holds their count.
QString ColSizeKey(int index) {
    return KeyColSize + QString::number(index);
}

// An item that is not a number stays in the list as -1 instead of being dropped, so the list has
// one entry per item.
QList<int> RowsFromText(const QString& text) {
    QList<int> rows;
    for (const QString& item : CommaText::Split(text))
        rows << TMemIniFile::ToInteger(item, -1);
    return rows;
}

// Reverse of RowsFromText; order and duplicates are kept.
QString RowsToText(const QList<int>& rows) {
    QStringList items;
    for (const int row : rows)
        items << QString::number(row);
    return CommaText::Join(items);
}

// A negative or damaged count reads as none; every width has a key, so the section bounds it.
QList<int> ReadColSizes(const TMemIniFile& ini) {
    const int stored = ini.ReadInteger(SectionRestoreColSize, KeyColSize, 0);
    // With ColSize=5000 and four keys in the section the count becomes 4, and the loop asks for
    // ColSize0 to ColSize3. Without the upper bound a damaged count would fill the list with
    // thousands of default widths.
    const int count =
        static_cast<int>(std::clamp<qsizetype>(stored, 0, ini.ReadSection(SectionRestoreColSize).size()));
    QList<int> sizes;
    for (int i = 0; i < count; ++i)
        sizes << ini.ReadInteger(SectionRestoreColSize, ColSizeKey(i), DefaultColSize);
    return sizes;
}

// A folder of that name does not count as a file, and an empty name fails.
bool FileExists(const QString& fileName) {
    const QFileInfo info(fileName);
    return !fileName.isEmpty() && info.exists() && !info.isDir();
}

}  // namespace

// Members not listed here take the initial values given in the class. The server list starts empty
// with index -1, so Check cannot succeed until a server is added and selected.
TProject::TProject()
    : FNamedMailServerConfigList(std::make_unique<TNamedMailServerConfigList>()),
      FMailData(EMail::CreateMailData()),
      FExtractionConditionItems(CsvExtractionConditionItem::CreateCsvExtractionConditionItemList()) {}

TProject::~TProject() = default;

// After the clone, changes the caller makes to its own object no longer reach the project. Null
// resets the template to a new one.
void TProject::SetMailData(const IMailDataPtr& mailData) {
    FMailData = mailData ? mailData->Clone() : EMail::CreateMailData();
}

// Unlike SetMailData this stores the pointer itself, so caller and project share one list and see
// each other's changes. Null gives a new list.
void TProject::SetExtractionConditionItems(const ICsvExtractionConditionItemListPtr& items) {
    FExtractionConditionItems =
        items ? items : CsvExtractionConditionItem::CreateCsvExtractionConditionItemList();
}

// A value out of range is not moved to the nearest limit: 0 and 9 are stored as they are, while -1
// and 10 both become 3.
void TProject::SetConnectionRetryCount(int count) {
    FConnectionRetryCount = count >= 0 && count <= 9 ? count : CONNECTION_RETRY_COUNT;
}

// The server list object stays and only its content is replaced, so references from
// GetNamedMailServerConfigList remain valid. The template and the conditions become new objects,
// so pointers handed out earlier keep pointing at the old ones.
void TProject::Assign(const TProject& other) {
    if (this == &other)
        return;
    FFileName = other.FFileName;
    FCsvFileName = other.FCsvFileName;
    FCsvFirstLineIsTitle = other.FCsvFirstLineIsTitle;
    FNamedMailServerConfigList->Assign(*other.FNamedMailServerConfigList);
    FMailData = other.FMailData->Clone();
    FExtractionConditionItems = other.FExtractionConditionItems->Clone();
    FAutoCsvExtraction = other.FAutoCsvExtraction;
    FSendMailSaveInfoList = other.FSendMailSaveInfoList;
    FCheckedRows = other.FCheckedRows;
    FStartingResotredColSize = other.FStartingResotredColSize;
    FAutoSelectRowAll = other.FAutoSelectRowAll;
    FStartingResotredColSizes = other.FStartingResotredColSizes;
    FCodePageIndex = other.FCodePageIndex;
    FConnectionRetryCount = other.FConnectionRetryCount;
}

// The file name takes part, so equal settings held under two file names compare as different. The
// pointer members are compared by content, not by address.
bool TProject::Equals(const TProject& other) const {
    return FFileName == other.FFileName && FCsvFileName == other.FCsvFileName &&
           FCsvFirstLineIsTitle == other.FCsvFirstLineIsTitle &&
           FNamedMailServerConfigList->Equals(*other.FNamedMailServerConfigList) &&
           FMailData->Equal(*other.FMailData) &&
           FExtractionConditionItems->Equals(*other.FExtractionConditionItems) &&
           FAutoCsvExtraction == other.FAutoCsvExtraction &&
           FSendMailSaveInfoList == other.FSendMailSaveInfoList &&
           EqualIntArray(FCheckedRows, other.FCheckedRows) &&
           FStartingResotredColSize == other.FStartingResotredColSize &&
           FAutoSelectRowAll == other.FAutoSelectRowAll &&
           EqualIntArray(FStartingResotredColSizes, other.FStartingResotredColSizes) &&
           FCodePageIndex == other.FCodePageIndex && FConnectionRetryCount == other.FConnectionRetryCount;
}

// Order counts: {1, 2} and {2, 1} are different.
bool TProject::EqualIntArray(const QList<int>& a, const QList<int>& b) {
    return a == b;
}

bool TProject::Check() {
    FErrorMessage.clear();
    TNamedMailServerConfig* server = FNamedMailServerConfigList->GetSelectedItem();
    // The order decides which message the user sees when several rules fail. The null test must
    // stay ahead of server->Check(), since GetSelectedItem answers null when no server is in use.
    if (!FileExists(FCsvFileName))
        FErrorMessage = QStringLiteral("CSVファイルが見つかりません。");
    else if (server == nullptr)
        FErrorMessage = QStringLiteral("使用するメールサーバーが選択されていません。");
    else if (!server->Check())
        FErrorMessage = server->GetErrorMessage();
    else if (!FMailData->Check())
        FErrorMessage = FMailData->GetErrorMessage();
    return FErrorMessage.isEmpty();
}

void TProject::LoadFromFile(const QString& fileName) {
    TMemIniFile ini;
    ini.LoadFromFile(fileName);
    // Read into a copy, so a failure part-way leaves this project whole.
    TProject loaded;
    loaded.Assign(*this);
    loaded.LoadFromIni(ini);
    Assign(loaded);
    // Set after Assign, which has just copied the earlier name back from loaded.
    FFileName = fileName;
}

// The plain fields get a default when their key is missing, so they do not keep the value they had
// before the load.
void TProject::LoadFromIni(const TMemIniFile& ini) {
    FNamedMailServerConfigList->LoadFromIni(ini, SectionSendMailParam);
    FMailData->LoadFromIni(ini, SectionMailData);
    FCsvFileName = ini.ReadString(SectionCsv, KeyFileName, QString());
    FCsvFirstLineIsTitle = ini.ReadBool(SectionCsv, KeyCsvFirstLineIsTitle, false);
    FCheckedRows = RowsFromText(ini.ReadString(SectionCsv, KeyCsvCheckedRow, QString()));
    FExtractionConditionItems->LoadFromIni(ini, SectionExtractionCondition);
    FAutoCsvExtraction = ini.ReadBool(SectionExtractionCondition, KeyAutoCsvExtraction, false);
    FAutoSelectRowAll = ini.ReadBool(SectionOnLoad, KeyAutoSelectRowAll, false);
    FSendMailSaveInfoList.LoadFromIni(ini, SectionSendMailSaveInfoList);
    FStartingResotredColSize = ini.ReadBool(SectionRestoreColSize, KeyStartingResotredColSize, false);
    FStartingResotredColSizes = ReadColSizes(ini);
    // Going through the setters brings values from the file into range: CODEPAGE=7 is stored as 0
    // and a retry count of 12 as 3.
    SetCodePageIndex(ini.ReadInteger(SectionMai, KeyCodePage, 0));
    SetConnectionRetryCount(
        ini.ReadInteger(SectionConnectionRetryCount, KeyConnectionRetryCount, CONNECTION_RETRY_COUNT));
}

void TProject::SaveToFile(const QString& fileName) {
    // Keys of other versions stay: the new values are merged into what the file holds.
    TMemIniFile ini;
    ini.LoadFromFile(fileName);
    SaveToIni(ini);
    ini.SaveToFile(fileName, Utf8CodePage, true);
    // An exception from the write skips this line, so the project keeps its earlier name.
    FFileName = fileName;
}

void TProject::SaveToIni(TMemIniFile& ini) const {
    FNamedMailServerConfigList->SaveToIni(ini, SectionSendMailParam);
    FMailData->SaveToIni(ini, SectionMailData);
    ini.WriteString(SectionCsv, KeyFileName, FCsvFileName);
    ini.WriteBool(SectionCsv, KeyCsvFirstLineIsTitle, FCsvFirstLineIsTitle);
    ini.WriteString(SectionCsv, KeyCsvCheckedRow, RowsToText(FCheckedRows));
    FExtractionConditionItems->SaveToIni(ini, SectionExtractionCondition);
    ini.WriteBool(SectionExtractionCondition, KeyAutoCsvExtraction, FAutoCsvExtraction);
    ini.WriteBool(SectionOnLoad, KeyAutoSelectRowAll, FAutoSelectRowAll);
    FSendMailSaveInfoList.SaveToIni(ini, SectionSendMailSaveInfoList);

    // The whole section goes first, so no width of a longer earlier array remains.
    ini.EraseSection(SectionRestoreColSize);
    ini.WriteBool(SectionRestoreColSize, KeyStartingResotredColSize, FStartingResotredColSize);
    // Widths 40, 0 and 120 are written as ColSize=3, ColSize0=40, ColSize1=0 and ColSize2=120, the
    // layout ReadColSizes expects.
    ini.WriteInteger(SectionRestoreColSize, KeyColSize, static_cast<int>(FStartingResotredColSizes.size()));
    for (int i = 0; i < FStartingResotredColSizes.size(); ++i)
        ini.WriteInteger(SectionRestoreColSize, ColSizeKey(i), FStartingResotredColSizes[i]);

    // The file holds the index 0 or 1, not the code page number that GetCodePage derives from it.
    ini.WriteInteger(SectionMai, KeyCodePage, FCodePageIndex);
    ini.WriteInteger(SectionConnectionRetryCount, KeyConnectionRetryCount, FConnectionRetryCount);
}
