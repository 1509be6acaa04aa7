#pragma once

#include <QtGlobal>

class ICsvExtractionConditionItemList;
class TCsv;

// What the test of the rows shows and how it lets the window live: the window, or a recorder.
class IExtractionPreviewHost {
public:
    virtual ~IExtractionPreviewHost() = default;
    // Handles the pending events (paints, the close button).
    virtual void Pump() = 0;
    virtual qint64 MonotonicMs() const = 0;
    // One more row was tested; nothing is shown yet.
    virtual void AddRow(bool match) = 0;
    // Brings the display up to the rows added so far; tested of them since the start.
    virtual void ShowRows(int tested) = 0;
};

// The preview's test of every data row against the conditions, in order, without a display. The
// host pumps events often enough for the window to stay responsive and a close to be seen at once,
// and shows the rows at most every ShowMs and in at most a twentieth of the time, so that no row costs
// a repaint of its own and a display that grows with the rows never dominates.
class TExtractionPreviewRun {
public:
    static constexpr qint64 PumpMs = 10;
    static constexpr qint64 ShowMs = 50;
    static constexpr int ClockRows = 64;
    // A display and the pump that paints it are followed by at least this many times their cost.
    static constexpr qint64 ShowShare = 20;

    explicit TExtractionPreviewRun(IExtractionPreviewHost& host) : FHost(host) {}

    // Tests the document's rows from firstRow on; true when all were tested, false when
    // cancelled. A condition's failure ends the test at that row and passes to the caller after
    // the rows tested before it are shown.
    bool Run(const TCsv& csv, int firstRow, const ICsvExtractionConditionItemList& items);
    // Read after every row and every pump: the test stops before the next row.
    void Cancel() { FCancelled = true; }
    bool IsRunning() const { return FRunning; }

private:
    IExtractionPreviewHost& FHost;
    bool FCancelled = false;
    bool FRunning = false;
};
