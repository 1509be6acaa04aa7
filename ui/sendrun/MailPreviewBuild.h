#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "mail/model/MailData.h"

class TCsvMailMaker;

// What the build loop shows and how it lets the window live: the window, or a recorder in tests.
class IMailPreviewBuildHost {
public:
    virtual ~IMailPreviewBuildHost() = default;
    // Handles the pending events (paints, the cancel button, a close).
    virtual void Pump() = 0;
    virtual qint64 MonotonicMs() const = 0;
    // The mail at position (1-based) of count is being built.
    virtual void ShowProgress(int position, int count) = 0;
    // The first count built mails may be listed.
    virtual void ShowMailCount(int count) = 0;
    // The log entries of the rows built since the last call, in order; the log page goes in front.
    virtual void AddLogEntries(const QStringList& entries) = 0;
};

// The preview's building of the mails, without a display: one mail per row of the maker, in order,
// with the log of each row. It hands the events to the host often enough for the window to stay
// responsive and the cancel to be seen soon, and shows progress, new mails and log entries at most
// every ProgressMs, so that the display costs the same whatever the number of mails.
class TMailPreviewBuild {
public:
    static constexpr qint64 PumpMs = 10;
    static constexpr qint64 ProgressMs = 50;

    explicit TMailPreviewBuild(IMailPreviewBuildHost& host) : FHost(host) {}

    // Builds every mail of the maker in place of the earlier ones; true when all were built, false
    // when cancelled (the mails built before the cancel stay). A failure of mail building passes to
    // the caller and ends the build as it stands.
    bool Run(TCsvMailMaker& maker);
    // The user's cancel: the build stops at its next look, before the next mail.
    void Cancel() { FCancelled = true; }

    bool IsBuilding() const { return FBuilding; }
    // All mails of the last build were built.
    bool IsComplete() const { return FComplete; }
    const std::vector<TRowMailData>& GetMails() const { return FMails; }
    // The lines the build logged, in build order: of every mail, or of the mails at the given
    // positions (ascending).
    QStringList GetLogLines() const;
    QStringList GetLogLines(const std::vector<size_t>& mails) const;
    void Clear();

private:
    // Pumps when the last pump is PumpMs ago (always when forced); whether the build goes on.
    bool PumpAndGoOn(bool force);
    // Brings the display up to the build when ProgressMs passed since the last time (always when
    // forced); whether it did.
    bool Show(bool force);

    // What the maker logged for the mail at a position.
    struct TLogEntry {
        size_t Mail;
        QString Text;
    };

    IMailPreviewBuildHost& FHost;
    std::vector<TRowMailData> FMails;
    std::vector<TLogEntry> FLog;
    QStringList FPendingLog;
    int FPosition = 0;
    int FCount = 0;
    int FShownCount = -1;
    qint64 FLastPumpMs = 0;
    qint64 FLastShowMs = 0;
    bool FShownOnce = false;
    bool FCancelled = false;
    bool FBuilding = false;
    bool FComplete = false;
};
