// Opens a CSV file in the grid offscreen and prints "key value" pairs: the load alone, the load with
// the grid made ready and painted, checking all rows, the view switches, paints at scroll positions,
// and the memory of the document and of what the grid adds to it.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPixmap>
#include <QScrollBar>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "bench/common/ResidentMemory.h"
#include "text/csv/GlobalCsv.h"
#include "ui/common/ApplicationSetup.h"
#include "ui/grid/CsvGrid.h"

namespace {

double PeakMiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
    }
    return 0;
}

double Ms(QElapsedTimer& timer) {
    return double(timer.nsecsElapsed()) / 1e6;
}

// Lets the grid lay out, then paints all of it; milliseconds of the paint, the median of `times`.
double Paint(TCsvGrid& grid, int times = 5) {
    QApplication::processEvents();
    std::vector<double> paints;
    for (int i = 0; i < times; ++i) {
        QElapsedTimer timer;
        timer.start();
        const QPixmap picture = grid.grab();
        paints.push_back(picture.isNull() ? -1 : Ms(timer));
    }
    std::sort(paints.begin(), paints.end());
    return paints[paints.size() / 2];
}

// Runs a grid operation with the layout it causes; milliseconds.
template <class F>
double Time(F operation) {
    QElapsedTimer timer;
    timer.start();
    operation();
    QApplication::processEvents();
    return Ms(timer);
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: grid_open_bench FILE.csv\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SetUpApplication(app);
    const QString file = QString::fromLocal8Bit(argv[1]);

    TCsvGrid grid;
    grid.resize(1280, 800);
    grid.show();
    Paint(grid);  // fonts and style ready before anything is timed

    // A first load warms the allocator and the caches for both timed ones.
    TCsv().LoadFromFile(file);
    QElapsedTimer timer;
    timer.start();
    int rows = 0;
    {
        TCsv alone;
        if (!alone.LoadFromFile(file)) {
            std::fprintf(stderr, "load failed: %s\n", qPrintable(alone.GetErrorMessage()));
            return 1;
        }
        rows = alone.GetRowSize();
    }
    const double loadAlone = Ms(timer);
    const double before = ResidentMiB();

    timer.restart();
    auto csv = std::make_unique<TCsv>();
    csv->LoadFromFile(file);
    const double load = Ms(timer);
    TGlobalCsv::GetInstance().SetCsv(std::move(csv));
    TGlobalCsv::GetInstance().SetCsvFirstLineIsTitle(true);
    const double document = ResidentMiB() - before;
    timer.restart();
    grid.ReloadCsv();
    const double firstPaint = Paint(grid, 1);
    const double reload = Ms(timer);
    const double gridReady = ResidentMiB() - before;
    const double ready = load + reload;

    const double checkAll = Time([&] { grid.SetAllChecked(true); });
    const double checkedView = Time([&] { grid.SetViewRowType(1); });
    const double paintTop = Paint(grid);
    const double uncheckedView = Time([&] { grid.SetViewRowType(2); });
    const double allView = Time([&] { grid.SetViewRowType(0); });
    Time([&] { grid.SetViewRowType(1); });
    grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->maximum() / 2);
    const double paintMiddle = Paint(grid);
    grid.scrollToBottom();
    grid.horizontalScrollBar()->setValue(grid.horizontalScrollBar()->maximum());
    const double paintLast = Paint(grid);
    const double withGrid = ResidentMiB() - before;

    std::printf(
        "rows %d load_alone_ms %.1f load_ms %.1f reload_paint_ms %.1f ready_ms %.1f first_paint_ms %.2f "
        "check_all_ms %.2f "
        "checked_view_ms %.2f unchecked_view_ms %.2f all_view_ms %.2f paint_top_ms %.2f "
        "paint_middle_ms %.2f paint_last_ms %.2f document_mib %.1f grid_ready_mib %.1f grid_mib %.1f "
        "peak_mib %.1f "
        "last_row %d\n",
        rows, loadAlone, load, reload, ready, firstPaint, checkAll, checkedView, uncheckedView, allView,
        paintTop, paintMiddle, paintLast, document, gridReady - document, withGrid - document, PeakMiB(),
        grid.GetCsvRow(grid.RowCount() - 1));
    return 0;
}
