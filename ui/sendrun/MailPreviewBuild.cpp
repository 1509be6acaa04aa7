/*
 * Builds the mails row by row while keeping the host's window alive. Before each mail Run may
 * refresh the display and pump events, and a cancel made during a pump is seen right after it.
 * Mails and their log collect in the members; Show passes on only what changed since the last
 * show. However the build ends, a forced last show brings the display up to date.
 */
#include "ui/sendrun/MailPreviewBuild.h"

#include <QRegularExpression>

#include "mail/merge/CsvMailMaker.h"

namespace {

void AppendLines(const QString& text, QStringList& lines) {
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    // Blank lines are dropped: "a\r\n\r\nb" gives "a" and "b".
    lines << text.split(lineBreak, Qt::SkipEmptyParts);
}

}  // namespace

void TMailPreviewBuild::Clear() {
    FMails.clear();
    FLog.clear();
    FPendingLog.clear();
    FPosition = 0;
    FCount = 0;
    FShownCount = -1;
    FShownOnce = false;
    FComplete = false;
}

bool TMailPreviewBuild::Run(TCsvMailMaker& maker) {
    Clear();
    // Clear leaves this flag alone, so a cancel of an earlier run has to be taken back here.
    FCancelled = false;
    FBuilding = true;
    try {
        FCount = maker.GetSize();
        FMails.reserve(size_t(FCount));
        bool goOn = PumpAndGoOn(true);
        for (int i = 0; goOn && i < FCount; ++i) {
            FPosition = i + 1;
            // What was shown is painted at once, and the next show waits from the end of that.
            const bool shown = Show(false);
            goOn = PumpAndGoOn(shown);
            if (shown)
                FLastShowMs = FLastPumpMs;
            // FPosition already names the mail that is now not built: a cancel at position 3
            // leaves two mails.
            if (!goOn)
                break;
            FMails.push_back(maker.At(i));
            if (QString log = maker.GetLog(); !log.isEmpty()) {
                // The mail was just added, so its index is the size less one. FLog keeps the text
                // for later queries, FPendingLog only until the next show.
                FLog.push_back({FMails.size() - 1, log});
                FPendingLog << std::move(log);
            }
        }
        // Set before the last Show, which reports no progress once this is true. A maker without
        // rows also counts as complete.
        FComplete = goOn;
    } catch (...) {
        // The mails and log entries gathered so far are still shown before the exception passes
        // on.
        FBuilding = false;
        Show(true);
        throw;
    }
    FBuilding = false;
    Show(true);
    return FComplete;
}

bool TMailPreviewBuild::PumpAndGoOn(bool force) {
    if (force || FHost.MonotonicMs() - FLastPumpMs >= PumpMs) {
        FHost.Pump();
        FLastPumpMs = FHost.MonotonicMs();
    }
    return !FCancelled;
}

bool TMailPreviewBuild::Show(bool force) {
    const qint64 now = FHost.MonotonicMs();
    // More than ProgressMs whole milliseconds: at least ProgressMs on the finer clock.
    if (!force && FShownOnce && now - FLastShowMs <= ProgressMs)
        return false;
    FShownOnce = true;
    FLastShowMs = now;
    // A complete build hides its progress; only a build that goes on or stopped shows where it is.
    if (!FComplete && FPosition > 0)
        FHost.ShowProgress(FPosition, FCount);
    if (!FPendingLog.isEmpty())
        FHost.AddLogEntries(std::exchange(FPendingLog, {}));
    // Clear sets FShownCount to -1, so even a count of 0 is reported once.
    if (const int count = int(FMails.size()); count != FShownCount) {
        FShownCount = count;
        FHost.ShowMailCount(count);
    }
    return true;
}

QStringList TMailPreviewBuild::GetLogLines() const {
    QStringList lines;
    for (const TLogEntry& entry : FLog)
        AppendLines(entry.Text, lines);
    return lines;
}

// Walks two ascending lists side by side. With mails 1, 4, 7 and entries for 0, 4, 5, only the
// entry for 4 is taken; unsorted positions would be missed.
QStringList TMailPreviewBuild::GetLogLines(const std::vector<size_t>& mails) const {
    QStringList lines;
    auto mail = mails.begin();
    for (const TLogEntry& entry : FLog) {
        while (mail != mails.end() && *mail < entry.Mail)
            ++mail;
        if (mail == mails.end())
            break;
        if (*mail == entry.Mail)
            AppendLines(entry.Text, lines);
    }
    return lines;
}
