#pragma once

#include <QDateTime>
#include <QFile>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "text/strings/FontDescription.h"

class IDocumentOpener;

// The user's own settings (window placement, recent files, batch size and waits, log options, body
// font) and the naming of the send logs and protocol logs. One INI file per user:
// $XDG_CONFIG_HOME/Brelvane/Pelmora/Pelmora.INI.
class TConfigFile {
public:
    static constexpr int STARTING_RESORED_FORM_HEIGHT = 540;
    static constexpr int STARTING_RESORED_FORM_WIDTH = 600;
    static constexpr int SEND_MAIL_INTERVAL_COUNT = 999;
    static constexpr int SEND_MAIL_INTERVAL_SECOND = 60;
    static constexpr int LOG_AUTO_SAVE_COUNT = 10;
    static constexpr int MAX_HISTORY_SIZE = 10;

    // Attempts, and the pause between them, at creating a protocol-log file.
    static constexpr int LogFileAttempts = 10;
    static constexpr int LogFileRetryDelayMs = 100;

    TConfigFile();
    TConfigFile(const TConfigFile&) = delete;
    TConfigFile& operator=(const TConfigFile&) = delete;

    // The process-wide settings, created with defaults on first use; Clear frees them. Start-up
    // owns their lifetime: it creates them before the first window, hands them to the windows by
    // reference, and frees them after the last one.
    static TConfigFile& GetInstance();
    static void Clear();

    // Every field to its default.
    void Init();
    // Init, then the values of the file when it exists. A value that cannot be read, and a file that
    // cannot be read, leave the default: the settings never stop the program from starting.
    void LoadToFile(const QString& fileName);
    // Merges the values into the file (its other keys kept), in the encoding it was read in (UTF-8
    // with byte-order mark when that encoding lacks a character of a value), written atomically. Raises
    // EInOutError when the folder or the file cannot be written.
    void SaveToFile(const QString& fileName) const;
    // Moves a settings file of the older layout (a file where the settings folder belongs) to
    // GetConfigFileName; true when there is none or it was moved.
    static bool VerUpConfig(const QString& fileName);

    // Paths; the folders end with "/".
    static QString GetConfigDir();
    static QString GetConfigFileName();
    static QString GetDefaultLogAutoSaveDir();

    bool GetStartingRestoredFormSize() const { return FStartingRestoredFormSize; }
    void SetStartingRestoredFormSize(bool value) { FStartingRestoredFormSize = value; }
    int GetStartingRestoredFormWndowState() const { return FStartingRestoredFormWndowState; }
    void SetStartingRestoredFormWndowState(int value) { FStartingRestoredFormWndowState = value; }
    int GetStartingRestoredFormSizeLeft() const { return FStartingRestoredFormSizeLeft; }
    void SetStartingRestoredFormSizeLeft(int value) { FStartingRestoredFormSizeLeft = value; }
    int GetStartingRestoredFormSizeTop() const { return FStartingRestoredFormSizeTop; }
    void SetStartingRestoredFormSizeTop(int value) { FStartingRestoredFormSizeTop = value; }
    int GetStartingRestoredFormSizeHeight() const { return FStartingRestoredFormSizeHeight; }
    void SetStartingRestoredFormSizeHeight(int value) { FStartingRestoredFormSizeHeight = value; }
    int GetStartingRestoredFormSizeWidth() const { return FStartingRestoredFormSizeWidth; }
    void SetStartingRestoredFormSizeWidth(int value) { FStartingRestoredFormSizeWidth = value; }
    bool GetStartingRestoredFile() const { return FStartingRestoredFile; }
    void SetStartingRestoredFile(bool value) { FStartingRestoredFile = value; }
    QString GetStartingRestoredFileName() const { return FStartingRestoredFileName; }
    void SetStartingRestoredFileName(const QString& value) { FStartingRestoredFileName = value; }

    int GetSendMailIntervalCount() const { return FSendMailIntervalCount; }
    // Below 1: the largest 32-bit value.
    void SetSendMailIntervalCount(int value);
    int GetSendMailIntervalSecond() const { return FSendMailIntervalSecond; }
    void SetSendMailIntervalSecond(int value);
    bool GetSendMailConfirmDialog() const { return FSendMailConfirmDialog; }
    void SetSendMailConfirmDialog(bool value) { FSendMailConfirmDialog = value; }
    int GetSendCancelSecond() const { return FSendCancelSecond; }
    // Negative: 0.
    void SetSendCancelSecond(int value);

    // Newest first, at most MAX_HISTORY_SIZE when added here; names compare without regard to case.
    QStringList& GetCsvFileNameHistory() { return FCsvFileNameHistory; }
    const QStringList& GetCsvFileNameHistory() const { return FCsvFileNameHistory; }
    void SetCsvFileNameHistory(const QString& historyText);
    void AddCsvFileNameHistory(const QString& fileName);
    // Each name in the list's order, so its last name ends up first.
    void AddCsvFileNameHistory(const QStringList& fileNames);

    QStringList& GetProjectFileNameList() { return FProjectFileNameList; }
    const QStringList& GetProjectFileNameList() const { return FProjectFileNameList; }
    // Newest first, without limit.
    void AddProjectFileName(const QString& fileName);

    int GetLogAutoSaveCount() const { return FLogAutoSaveCount; }
    void SetLogAutoSaveCount(int value) { FLogAutoSaveCount = value; }
    // A negative count switches the protocol-log file off.
    bool GetLogAutoSave() const { return FLogAutoSaveCount >= 0; }
    bool IsLogAutoSave() const { return GetLogAutoSave(); }
    QString GetLogAutoSaveDir() const { return FLogAutoSaveDir; }
    void SetLogAutoSaveDir(const QString& value) { FLogAutoSaveDir = value; }
    bool GetIsLogCsv() const { return FIsLogCsv; }
    void SetIsLogCsv(bool value) { FIsLogCsv = value; }
    int GetLogCsvPeriod() const { return FLogCsvPeriod; }
    // 0 (a send log per month) or 1 (per day); other values: 0.
    void SetLogCsvPeriod(int value);

    const std::optional<TFontDescription>& GetMailBodyFont() const { return FMailBodyFont; }
    void SetMailBodyFont(const std::optional<TFontDescription>& font) { FMailBodyFont = font; }
    // The body font, or the user interface's default font when none is set.
    TFontDescription GetMailBodyControlFont() const { return FMailBodyFont.value_or(TFontDescription{}); }

    // Creates the singleton's log folder when missing and hands it to the desktop.
    static bool OpenLogAutoSaveDir(IDocumentOpener& opener);

    // kind + "-" + "yyyyMMdd" (per day) or "yyyyMM" (per month) + ".CSV" in the log folder.
    QString GetMailLogFileName(const QDateTime& dateTime, const QString& kind) const;
    QString GetSuccessMailLogFileName() const;
    QString GetErrorMailLogFileName() const;

    using TClock = std::function<QDateTime()>;
    // Runs once before each pause between attempts, so that the caller's window keeps handling
    // events (on the desktop QCoreApplication::processEvents); without one nothing else runs.
    using TPump = std::function<void()>;
    // A new protocol-log file "yyyyMMddHHmmss" + n + ".LOG" (n from 0 to 9), created exclusively in
    // the singleton's log folder after old logs beyond the count are deleted; none when it cannot be
    // created.
    static std::unique_ptr<QFile> CreateLogFileStream(const TPump& pump = {});
    static std::unique_ptr<QFile> CreateLogFileStream(
        const QString& dir, const TClock& now = [] { return QDateTime::currentDateTime(); },
        const TPump& pump = {});
    // Deletes the oldest protocol logs of the folder until count are left; only files named like the
    // program's own logs are touched, and nothing when count is below 1.
    static void DeleteOldLogFile(const QString& dir, int count);

private:
    bool FStartingRestoredFormSize = false;
    int FStartingRestoredFormWndowState = 0;
    int FStartingRestoredFormSizeLeft = 0;
    int FStartingRestoredFormSizeTop = 0;
    int FStartingRestoredFormSizeHeight = STARTING_RESORED_FORM_HEIGHT;
    int FStartingRestoredFormSizeWidth = STARTING_RESORED_FORM_WIDTH;
    bool FStartingRestoredFile = false;
    QString FStartingRestoredFileName;
    int FSendMailIntervalCount = SEND_MAIL_INTERVAL_COUNT;
    int FSendMailIntervalSecond = SEND_MAIL_INTERVAL_SECOND;
    bool FSendMailConfirmDialog = true;
    QStringList FCsvFileNameHistory;
    int FLogAutoSaveCount = LOG_AUTO_SAVE_COUNT;
    int FSendCancelSecond = 10;
    QString FLogAutoSaveDir;
    QStringList FProjectFileNameList;
    std::optional<TFontDescription> FMailBodyFont;
    bool FIsLogCsv = false;
    int FLogCsvPeriod = 0;
};
