#include "ui/conditions/ExtractionPreviewRun.h"

#include <QScopeGuard>
#include <algorithm>

#include "mail/project/CsvExtractionConditionItem.h"
#include "text/csv/Csv.h"
#include "ui/conditions/ExtractionRowReader.h"

bool TExtractionPreviewRun::Run(const TCsv& csv, int firstRow, const ICsvExtractionConditionItemList& items) {
    FRunning = true;
    int tested = 0;
    qint64 lastPump = FHost.MonotonicMs();
    qint64 lastShow = lastPump;
    qint64 showGap = ShowMs;
    const auto done = qScopeGuard([&] {
        FRunning = false;
        FHost.ShowRows(tested);
    });
    TExtractionRowReader rows(csv, items);
    for (int row = firstRow; row < csv.GetRowSize(); ++row) {
        FHost.AddRow(CsvExtractionConditionItem::Match(items, rows.Row(row)));
        ++tested;
        if (FCancelled)
            return false;
        // The clock every ClockRows rows: cheaper than on every row, and still often enough when
        // the conditions are slow.
        if (tested % ClockRows != 0)
            continue;
        const qint64 now = FHost.MonotonicMs();
        const bool show = now - lastShow >= showGap;
        if (show) {
            FHost.ShowRows(tested);
            lastShow = now;
        }
        if (show || now - lastPump >= PumpMs) {
            FHost.Pump();
            lastPump = FHost.MonotonicMs();
            // Showing more rows costs more as they grow; it may take a twentieth of the time at most.
            if (show)
                showGap = std::max(ShowMs, (lastPump - now) * ShowShare);
            if (FCancelled)
                return false;
        }
    }
    return true;
}
