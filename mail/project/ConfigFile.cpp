#include "mail/project/ConfigFile.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>
#include <algorithm>
#include <climits>

#include "platform/Exception.h"
#include "text/ini/CommaText.h"
#include "text/ini/IniFile.h"
#include "text/strings/FontUtility.h"
#include "text/system/DocumentOpener.h"
#include "text/system/FileUtils.h"
#include "text/system/Shell.h"

namespace {

// Section names as they stand in users' files. Loading and saving must spell sections and keys
// alike, odd spellings included; a renamed one would make the stored value read as its default.
const QString Starting = QStringLiteral("STARTING");
const QString SendInterval = QStringLiteral("SEND_INTERVAL");
const QString SaveCsvHistory = QStringLiteral("SAVE_CSV_HISTORY");
const QString LogAutoSave = QStringLiteral("LOG_AUTO_SAVE");
const QString Startup = QStringLiteral("STARTUP");
const QString Form = QStringLiteral("FORM");

// A function-local static is built on first call, so it does not depend on the order in which
// other files' globals are initialised.
std::unique_ptr<TConfigFile>& Instance() {
    static std::unique_ptr<TConfigFile> instance;
    return instance;
}

bool SameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// A font text that does not read back is no font.
std::optional<TFontDescription> ReadFont(const QString& text) {
    if (text.isEmpty())
        return std::nullopt;
    // Only EConvertError is turned into "no font"; other exceptions pass through to LoadToFile's
    // caller.
    try {
        return TFontUtility::StrToFont(text);
    } catch (const EConvertError&) {
        return std::nullopt;
    }
}

// The program's own protocol logs: 14 digits of time, one of the attempt, ".LOG". Anchored on the
// whole name: "$" alone would also take a name that goes on with a line feed.
bool IsOwnLogName(const QString& name) {
    // The 15 digits match what CreateLogFileStream writes: 14 from the clock and one attempt
    // number. The two must change together, or DeleteOldLogFile stops recognising the program's
    // logs.
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{15}\\.LOG")),
        QRegularExpression::CaseInsensitiveOption);
    return pattern.match(name).hasMatch();
}

}  // namespace

TConfigFile::TConfigFile() {
    // The log folder's default is computed at run time and has no member initialiser, so it is set
    // here.
    Init();
}

TConfigFile& TConfigFile::GetInstance() {
    if (!Instance())
        Instance() = std::make_unique<TConfigFile>();
    return *Instance();
}

void TConfigFile::Clear() {
    // References obtained from GetInstance dangle after this. The next GetInstance builds a new
    // object with defaults and does not read the file.
    Instance().reset();
}

void TConfigFile::Init() {
    FStartingRestoredFormSize = false;
    FStartingRestoredFormWndowState = 0;
    FStartingRestoredFormSizeLeft = 0;
    FStartingRestoredFormSizeTop = 0;
    FStartingRestoredFormSizeHeight = STARTING_RESORED_FORM_HEIGHT;
    FStartingRestoredFormSizeWidth = STARTING_RESORED_FORM_WIDTH;
    FStartingRestoredFile = false;
    FStartingRestoredFileName.clear();
    FSendMailIntervalCount = SEND_MAIL_INTERVAL_COUNT;
    FSendMailIntervalSecond = SEND_MAIL_INTERVAL_SECOND;
    FSendMailConfirmDialog = true;
    FCsvFileNameHistory.clear();
    FLogAutoSaveCount = LOG_AUTO_SAVE_COUNT;
    FSendCancelSecond = 10;
    FLogAutoSaveDir = GetDefaultLogAutoSaveDir();
    FProjectFileNameList.clear();
    FMailBodyFont.reset();
    FIsLogCsv = false;
    FLogCsvPeriod = 0;
}

void TConfigFile::LoadToFile(const QString& fileName) {
    // Reset first, so that a missing or unreadable file leaves plain defaults and nothing of an
    // earlier load.
    Init();
    if (!QFileInfo::exists(fileName))
        return;
    TMemIniFile ini;
    try {
        ini.LoadFromFile(fileName);
    } catch (const EInOutError&) {
        return;  // saving reads the file again and reports it
    }
    FStartingRestoredFormSize = ini.ReadBool(Starting, QStringLiteral("StartingRestoredFormSize"), false);
    FStartingRestoredFormWndowState =
        ini.ReadInteger(Starting, QStringLiteral("StartingRestoredFormWndowState"), 0);
    FStartingRestoredFormSizeLeft =
        ini.ReadInteger(Starting, QStringLiteral("StartingRestoredFormSizeLeft"), 0);
    FStartingRestoredFormSizeTop =
        ini.ReadInteger(Starting, QStringLiteral("StartingRestoredFormSizeTop"), 0);
    FStartingRestoredFormSizeHeight = ini.ReadInteger(
        Starting, QStringLiteral("StartingRestoredFormSizeHeight"), STARTING_RESORED_FORM_HEIGHT);
    FStartingRestoredFormSizeWidth = ini.ReadInteger(
        Starting, QStringLiteral("StartingRestoredFormSizeWidth"), STARTING_RESORED_FORM_WIDTH);
    FStartingRestoredFile = ini.ReadBool(Starting, QStringLiteral("StartingRestoredFile"), false);
    FStartingRestoredFileName =
        ini.ReadString(Starting, QStringLiteral("StartingRestoredFileName"), QString());

    // Goes through the setter so that a stored 0 or negative number is replaced just as one set by
    // the program.
    SetSendMailIntervalCount(
        ini.ReadInteger(SendInterval, QStringLiteral("SendMailIntervalCount"), SEND_MAIL_INTERVAL_COUNT));
    SetSendMailIntervalSecond(
        ini.ReadInteger(SendInterval, QStringLiteral("SendMailIntervalSecond"), SEND_MAIL_INTERVAL_SECOND));
    FSendMailConfirmDialog = ini.ReadBool(SendInterval, QStringLiteral("SendMailConfirmDialog"), true);
    SetSendCancelSecond(ini.ReadInteger(SendInterval, QStringLiteral("SendCancelSecond"), 10));

    SetCsvFileNameHistory(ini.ReadString(SaveCsvHistory, SaveCsvHistory, QString()));

    // Assigned unchanged, since a negative count has a meaning of its own: GetLogAutoSave then
    // answers false.
    FLogAutoSaveCount =
        ini.ReadInteger(LogAutoSave, QStringLiteral("LOG_AUTO_SAVE_COUNT"), LOG_AUTO_SAVE_COUNT);
    // The empty default lets a missing key and a key with an empty value both end up at the
    // default folder.
    FLogAutoSaveDir = ini.ReadString(LogAutoSave, QStringLiteral("LOG_DIR"), QString());
    if (FLogAutoSaveDir.isEmpty())
        FLogAutoSaveDir = GetDefaultLogAutoSaveDir();
    FIsLogCsv = ini.ReadBool(LogAutoSave, QStringLiteral("LOG_CSV"), false);
    SetLogCsvPeriod(ini.ReadInteger(LogAutoSave, QStringLiteral("LOG_CSV_PERIOD"), 0));

    FProjectFileNameList = CommaText::Split(ini.ReadString(Startup, QStringLiteral("HISTORY"), QString()));
    FMailBodyFont = ReadFont(ini.ReadString(Form, QStringLiteral("MailBodyFont"), QString()));
}

void TConfigFile::SaveToFile(const QString& fileName) const {
    const QString folder = QFileInfo(fileName).path();
    // The tests run in order: an existing folder needs nothing, a missing one is created, and only
    // where a plain file blocks the path is VerUpConfig tried. If mkpath fails for another reason,
    // no error is raised here and the save below is left to report it.
    if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder) && QFileInfo(folder).isFile() &&
        !VerUpConfig(folder))
        throw EInOutError(QStringLiteral("保存ディレクトリの作成に失敗しました。\r\n") + folder);

    TMemIniFile ini;
    // Must follow the folder step: VerUpConfig may just have moved the old settings to this path,
    // and reading them now keeps their other keys.
    ini.LoadFromFile(fileName);
    ini.WriteBool(Starting, QStringLiteral("StartingRestoredFormSize"), FStartingRestoredFormSize);
    ini.WriteInteger(Starting, QStringLiteral("StartingRestoredFormWndowState"),
                     FStartingRestoredFormWndowState);
    ini.WriteInteger(Starting, QStringLiteral("StartingRestoredFormSizeLeft"), FStartingRestoredFormSizeLeft);
    ini.WriteInteger(Starting, QStringLiteral("StartingRestoredFormSizeTop"), FStartingRestoredFormSizeTop);
    ini.WriteInteger(Starting, QStringLiteral("StartingRestoredFormSizeHeight"),
                     FStartingRestoredFormSizeHeight);
    ini.WriteInteger(Starting, QStringLiteral("StartingRestoredFormSizeWidth"),
                     FStartingRestoredFormSizeWidth);
    ini.WriteBool(Starting, QStringLiteral("StartingRestoredFile"), FStartingRestoredFile);
    ini.WriteString(Starting, QStringLiteral("StartingRestoredFileName"), FStartingRestoredFileName);

    ini.WriteInteger(SendInterval, QStringLiteral("SendMailIntervalCount"), FSendMailIntervalCount);
    ini.WriteInteger(SendInterval, QStringLiteral("SendMailIntervalSecond"), FSendMailIntervalSecond);
    ini.WriteBool(SendInterval, QStringLiteral("SendMailConfirmDialog"), FSendMailConfirmDialog);
    ini.WriteInteger(SendInterval, QStringLiteral("SendCancelSecond"), FSendCancelSecond);

    // One name serves as both section and key here, as in LoadToFile.
    ini.WriteString(SaveCsvHistory, SaveCsvHistory, CommaText::Join(FCsvFileNameHistory));

    ini.WriteInteger(LogAutoSave, QStringLiteral("LOG_AUTO_SAVE_COUNT"), FLogAutoSaveCount);
    ini.WriteString(LogAutoSave, QStringLiteral("LOG_DIR"), FLogAutoSaveDir);
    ini.WriteBool(LogAutoSave, QStringLiteral("LOG_CSV"), FIsLogCsv);
    ini.WriteInteger(LogAutoSave, QStringLiteral("LOG_CSV_PERIOD"), FLogCsvPeriod);

    ini.WriteString(Startup, QStringLiteral("HISTORY"), CommaText::Join(FProjectFileNameList));
    ini.WriteString(Form, QStringLiteral("MailBodyFont"), TFontUtility::FontToStr(FMailBodyFont));
    ini.SaveToFile(fileName);  // back in its encoding, or UTF-8 where that lacks a character
}

bool TConfigFile::VerUpConfig(const QString& fileName) {
    if (!QFileInfo::exists(fileName))
        return true;
    const QFileInfo old(fileName);
    // The old file holds the very name the folder needs, so it is first moved aside, for example
    // "Pelmora" to "Pelmora.TMP", then the folder is made and the file moved into it.
    const QString moved = old.dir().filePath(old.completeBaseName() + QStringLiteral(".TMP"));
    // Stops at the first step that fails. QFile::rename refuses an existing target, so neither
    // move overwrites a file. If a later step fails, the old settings remain under the ".TMP"
    // name.
    return QFile::rename(fileName, moved) && QDir().mkpath(GetConfigDir()) &&
           QFile::rename(moved, GetConfigFileName());
}

QString TConfigFile::GetConfigDir() {
    return TFileUtils::GetSpecialFolderLocation(TShell::CSIDL_APPDATA) + QStringLiteral("/Brelvane/Pelmora/");
}

QString TConfigFile::GetConfigFileName() {
    return GetConfigDir() + QStringLiteral("Pelmora.INI");
}

QString TConfigFile::GetDefaultLogAutoSaveDir() {
    return GetConfigDir() + QStringLiteral("LOG/");
}

void TConfigFile::SetSendMailIntervalCount(int value) {
    // 0 and -5 both become 2147483647, while 1 stays 1, so the count is at least 1 whether it came
    // from the file or the program. The stored form is that large number, which loads back
    // unchanged.
    FSendMailIntervalCount = value < 1 ? INT_MAX : value;
}

void TConfigFile::SetSendMailIntervalSecond(int value) {
    FSendMailIntervalSecond = value < 1 ? INT_MAX : value;
}

void TConfigFile::SetSendCancelSecond(int value) {
    FSendCancelSecond = std::max(value, 0);
}

void TConfigFile::SetLogCsvPeriod(int value) {
    // GetMailLogFileName tests for 1 alone; a stored 2 becomes 0 here and so means monthly files.
    FLogCsvPeriod = value == 1 ? 1 : 0;
}

void TConfigFile::SetCsvFileNameHistory(const QString& historyText) {
    // Takes the list as given, without the size limit or the check for repeats; the next
    // AddCsvFileNameHistory trims it.
    FCsvFileNameHistory = CommaText::Split(historyText);
}

void TConfigFile::AddCsvFileNameHistory(const QString& fileName) {
    if (fileName.isEmpty())
        return;
    // A name already listed is taken out and put in front with its new spelling, so reopening a
    // file moves it up rather than listing it twice.
    const auto found = std::find_if(FCsvFileNameHistory.begin(), FCsvFileNameHistory.end(),
                                    [&](const QString& name) { return SameName(name, fileName); });
    if (found != FCsvFileNameHistory.end())
        FCsvFileNameHistory.erase(found);
    FCsvFileNameHistory.prepend(fileName);
    // A full list of 10 grows to 11 and loses index 10, the oldest. The loop, rather than a single
    // removal, also shortens a longer list read from the file.
    while (FCsvFileNameHistory.size() > MAX_HISTORY_SIZE)
        FCsvFileNameHistory.removeAt(MAX_HISTORY_SIZE);
}

void TConfigFile::AddCsvFileNameHistory(const QStringList& fileNames) {
    for (const QString& fileName : fileNames)
        AddCsvFileNameHistory(fileName);
}

void TConfigFile::AddProjectFileName(const QString& fileName) {
    // Removes every entry equal but for case, not just the first, before the name goes in front.
    FProjectFileNameList.removeIf([&](const QString& name) { return SameName(name, fileName); });
    FProjectFileNameList.prepend(fileName);
}

bool TConfigFile::OpenLogAutoSaveDir(IDocumentOpener& opener) {
    const QString dir = GetInstance().GetLogAutoSaveDir();
    // The result is not checked; the caller learns only whether the opener took the path.
    QDir().mkpath(dir);
    return opener.OpenPath(dir);
}

QString TConfigFile::GetMailLogFileName(const QDateTime& dateTime, const QString& kind) const {
    // The period alone decides when a new file begins: the name changes with the day or with the
    // month.
    const QString date =
        dateTime.toString(FLogCsvPeriod == 1 ? QStringLiteral("yyyyMMdd") : QStringLiteral("yyyyMM"));
    // QDir::filePath adds the separator where needed, so a folder set with or without a final "/"
    // gives the same file.
    return QDir(FLogAutoSaveDir).filePath(kind + QLatin1Char('-') + date + QStringLiteral(".CSV"));
}

QString TConfigFile::GetSuccessMailLogFileName() const {
    // The clock is read at each call, so a run that passes midnight or the end of a month gets a
    // new name from then on.
    return GetMailLogFileName(QDateTime::currentDateTime(), QStringLiteral("SUCCESS"));
}

QString TConfigFile::GetErrorMailLogFileName() const {
    return GetMailLogFileName(QDateTime::currentDateTime(), QStringLiteral("FAILURE"));
}

std::unique_ptr<QFile> TConfigFile::CreateLogFileStream(const TPump& pump) {
    const TConfigFile& config = GetInstance();
    if (config.FLogAutoSaveCount > 0)
        DeleteOldLogFile(config.FLogAutoSaveDir, config.FLogAutoSaveCount - 1);
    return CreateLogFileStream(
        config.FLogAutoSaveDir, [] { return QDateTime::currentDateTime(); }, pump);
}

std::unique_ptr<QFile> TConfigFile::CreateLogFileStream(const QString& dir, const TClock& now,
                                                        const TPump& pump) {
    if (!QFileInfo(dir).isDir() && !QDir().mkpath(dir))
        return nullptr;
    for (int n = 0; n < LogFileAttempts; ++n) {
        const QString name =
            now().toString(QStringLiteral("yyyyMMddHHmmss")) + QString::number(n) + QStringLiteral(".LOG");
        auto file = std::make_unique<QFile>(QDir(dir).filePath(name));
        // Never truncate an existing log: a taken name goes straight on to the next number.
        if (file->open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return file;
        if (QFileInfo::exists(file->fileName()))
            continue;
        if (pump)
            pump();
        QThread::msleep(LogFileRetryDelayMs);
    }
    return nullptr;
}

void TConfigFile::DeleteOldLogFile(const QString& dir, int count) {
    if (count < 1)
        return;
    QStringList logs;
    // Symbolic links are left out, so a link named like a log is neither counted nor removed.
    const QFileInfoList entries = QDir(dir).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QFileInfo& entry : entries) {
        if (IsOwnLogName(entry.fileName()))
            logs.append(entry.filePath());
    }
    // All paths share the same folder and the names begin with the time from year down to second,
    // so text order is age order, oldest first.
    std::sort(logs.begin(), logs.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    // With 12 logs and a count of 9, i runs over 0, 1 and 2, and the three oldest go.
    for (qsizetype i = 0; logs.size() - i > count; ++i)
        QFile::remove(logs[i]);  // one that cannot go still counts as gone
}
