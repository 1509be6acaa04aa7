#include "ui/conditions/ExtractionPreviewRun.h"

#include <QScopeGuard>

#include "mail/project/CsvExtractionConditionItem.h"
#include "text/csv/Csv.h"

bool TExtractionPreviewRun::Run(const TCsv& csv, int firstRow, const ICsvExtractionConditionItemList& items) {
    FRunning = true;
    int tested = 0;
    qint64 lastPump = FHost.MonotonicMs();
    qint64 lastShow = lastPump;
    const auto done = qScopeGuard([&] {
        FRunning = false;
        FHost.ShowRows(tested);
    });
    for (int row = firstRow; row < csv.GetRowSize(); ++row) {
        FHost.AddRow(CsvExtractionConditionItem::Match(items, csv.GetRow(row)));
        ++tested;
        const qint64 now = FHost.MonotonicMs();
        if (now - lastShow >= ShowMs) {
            FHost.ShowRows(tested);
            lastShow = now;
        }
        if (now - lastPump >= PumpMs) {
            FHost.Pump();
            lastPump = FHost.MonotonicMs();
        }
        if (FCancelled)
            return false;
    }
    return true;
}
