// Opens a CSV file in the grid offscreen and prints lines of "key value" pairs.
//
// Timed side by side in pairs, in turns (A B, then B A), on the same file:
// - the load alone: TCsv::LoadFromFile into a new document;
// - the open in the grid: the same load, the document installed as the program's (first line as
//   titles), ReloadCsv, and the window's first paint of the grid: its cells, fixed rows, fixed
//   columns and scroll bars, painted as for the screen.
// Both spans start in the same state, no document held and the grid empty and painted (as after a
// new project), and neither holds a teardown: the document a span made is destroyed after it.
// The first pair of a process is printed apart: there the font's glyphs are rasterised for the
// first time and the memory the grid takes is new to the process.
//
// Then, on a grid of their own: checking all rows, the view switches, paints at scroll positions,
// and the memory of the document and of what the grid adds to it.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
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

constexpr int Pairs = 6;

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

double Ms(const QElapsedTimer& timer) {
    return double(timer.nsecsElapsed()) / 1e6;
}

// A grid shown at a screen's size, and whether its painted parts have been painted since asked.
class TShownGrid : public QObject {
public:
    TShownGrid() {
        FGrid.resize(1280, 800);
        FGrid.show();
        FParts = {FGrid.viewport(), FGrid.horizontalHeader()->viewport(), FGrid.verticalHeader()->viewport()};
        for (QWidget* part : FParts)
            part->installEventFilter(this);
        WaitForPaint();  // fonts and style ready before anything is timed
    }

    TCsvGrid& Grid() { return FGrid; }

    // Runs the event loop until the cells and both headers have been painted since the last call.
    void WaitForPaint() {
        FPainted.clear();
        QElapsedTimer waited;
        waited.start();
        while (FPainted.size() < FParts.size()) {
            if (waited.elapsed() > 10000) {
                std::fprintf(stderr, "the grid was not painted\n");
                std::exit(1);
            }
            QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
        }
    }

    // No document, the grid emptied and painted: the state both timed spans start from.
    void Empty() {
        TGlobalCsv::GetInstance().SetCsv(nullptr);
        FGrid.ReloadCsv();
        WaitForPaint();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint &&
            std::find(FPainted.begin(), FPainted.end(), watched) == FPainted.end())
            FPainted.push_back(watched);
        return false;
    }

private:
    TCsvGrid FGrid;
    std::vector<QWidget*> FParts;
    std::vector<QObject*> FPainted;
};

std::unique_ptr<TCsv> Load(const QString& file) {
    auto csv = std::make_unique<TCsv>();
    if (!csv->LoadFromFile(file)) {
        std::fprintf(stderr, "load failed: %s\n", qPrintable(csv->GetErrorMessage()));
        std::exit(1);
    }
    return csv;
}

double LoadAlone(const QString& file, TShownGrid& shown) {
    shown.Empty();
    QElapsedTimer timer;
    timer.start();
    const std::unique_ptr<TCsv> csv = Load(file);
    return Ms(timer);
}

struct TOpen {
    double Load = 0;
    double Reload = 0;
    double Paint = 0;
    double Total = 0;
};

TOpen OpenInGrid(const QString& file, TShownGrid& shown) {
    shown.Empty();
    TOpen open;
    QElapsedTimer timer;
    timer.start();
    TGlobalCsv::GetInstance().SetCsv(Load(file));
    TGlobalCsv::GetInstance().SetCsvFirstLineIsTitle(true);
    open.Load = Ms(timer);
    shown.Grid().ReloadCsv();
    open.Reload = Ms(timer) - open.Load;
    shown.WaitForPaint();
    open.Total = Ms(timer);
    open.Paint = open.Total - open.Load - open.Reload;
    return open;
}

void PrintPair(const char* kind, double alone, const TOpen& open) {
    std::printf("%s alone_ms %.2f grid_ms %.2f grid_load_ms %.2f reload_ms %.2f first_paint_ms %.2f\n", kind,
                alone, open.Total, open.Load, open.Reload, open.Paint);
}

void TimePairs(const QString& file) {
    TShownGrid shown;
    const double firstAlone = LoadAlone(file, shown);
    PrintPair("first", firstAlone, OpenInGrid(file, shown));
    for (int i = 0; i < Pairs; ++i) {
        if (i % 2 == 0) {
            const double alone = LoadAlone(file, shown);
            PrintPair("pair", alone, OpenInGrid(file, shown));
        } else {
            const TOpen open = OpenInGrid(file, shown);
            PrintPair("pair", LoadAlone(file, shown), open);
        }
    }
    TGlobalCsv::GetInstance().SetCsv(nullptr);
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

// The figures that have no peer, on a grid that has held no rows before, so that all it holds for
// the document counts.
void PrintRest(const QString& file) {
    TShownGrid shown;
    TCsvGrid& grid = shown.Grid();
    const double before = ResidentMiB();
    TGlobalCsv::GetInstance().SetCsv(Load(file));
    TGlobalCsv::GetInstance().SetCsvFirstLineIsTitle(true);
    const int rows = TGlobalCsv::GetInstance().GetCsv()->GetRowSize();
    const double document = ResidentMiB() - before;
    grid.ReloadCsv();
    shown.WaitForPaint();
    const double gridReady = ResidentMiB() - before;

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
        "rest rows %d check_all_ms %.2f checked_view_ms %.2f unchecked_view_ms %.2f all_view_ms %.2f "
        "paint_top_ms %.2f paint_middle_ms %.2f paint_last_ms %.2f document_mib %.1f grid_ready_mib %.1f "
        "grid_mib %.1f peak_mib %.1f last_row %d\n",
        rows, checkAll, checkedView, uncheckedView, allView, paintTop, paintMiddle, paintLast, document,
        gridReady - document, withGrid - document, PeakMiB(), grid.GetCsvRow(grid.RowCount() - 1));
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
    TimePairs(file);
    PrintRest(file);
    return 0;
}
