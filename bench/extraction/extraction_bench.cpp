// Tests the rows of a CSV file against three alternatives (contains, regular expression, a
// comparison) twice: through the condition list directly and through the preview window offscreen.
// Prints "key value" pairs: rows, matches, the milliseconds of both, and the memory the preview adds.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>
#include <ctime>
#include <memory>

#include "bench/common/ResidentMemory.h"
#include "mail/project/CsvExtractionConditionItem.h"
#include "text/csv/GlobalCsv.h"
#include "ui/common/ApplicationSetup.h"
#include "ui/conditions/ExtractionRowReader.h"
#include "ui/conditions/FormExtractionPreview.h"
#include "ui/conditions/GridCsvExtractionPreview.h"

namespace {

// 備考 holds 至急, or the address number ends in 7, or 年齢 is above 60.
ICsvExtractionConditionItemListPtr Conditions() {
    ICsvExtractionConditionItemListPtr items =
        CsvExtractionConditionItem::CreateCsvExtractionConditionItemList();
    items->Add(CsvExtractionConditionItem::Create(18, QStringLiteral("至急"), 0));
    items->Add(CsvExtractionConditionItem::Create(7, QStringLiteral("^user\\d*7@"), 9));
    items->Add(CsvExtractionConditionItem::Create(6, QStringLiteral("60"), 11));
    return items;
}

double Ms(const QElapsedTimer& timer) {
    return double(timer.nsecsElapsed()) / 1e6;
}

// The CPU time of this thread, which a busy machine's other work does not lengthen.
double ThreadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: extraction_bench FILE.csv\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SetUpApplication(app);

    QElapsedTimer loading;
    loading.start();
    auto loaded = std::make_unique<TCsv>();
    const bool read = loaded->LoadFromFile(QString::fromLocal8Bit(argv[1]));
    const double loadMs = Ms(loading);
    if (!read) {
        std::fprintf(stderr, "load failed: %s\n", qPrintable(loaded->GetErrorMessage()));
        return 1;
    }
    TGlobalCsv::GetInstance().SetCsv(std::move(loaded));
    TGlobalCsv::GetInstance().SetCsvFirstLineIsTitle(true);
    const TCsv& csv = *TGlobalCsv::GetInstance().GetCsv();
    const ICsvExtractionConditionItemListPtr items = Conditions();
    const int rows = csv.GetRowSize() - 1;

    QElapsedTimer timer;
    timer.start();
    double cpu = ThreadCpuMs();
    int directMatches = 0;
    TExtractionRowReader reader(csv, *items);
    for (int row = 1; row < csv.GetRowSize(); ++row)
        directMatches += CsvExtractionConditionItem::Match(*items, reader.Row(row)) ? 1 : 0;
    const double directMs = Ms(timer);
    const double directCpuMs = ThreadCpuMs() - cpu;

    const double before = ResidentMiB();
    TFormExtractionPreview form(nullptr);
    form.resize(1024, 720);
    form.SetExtractionConditionItems(items);
    const QString finished = QStringLiteral("選択条件の検証処理を終了しました。");
    timer.restart();
    cpu = ThreadCpuMs();
    form.show();
    while (form.GetStatusText() != finished)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const double previewMs = Ms(timer);
    const double previewCpuMs = ThreadCpuMs() - cpu;
    const TGridCsvExtractionPreviewModel& model = form.GetGrid().GetModel();
    int previewMatches = 0;
    for (int i = 0; i < model.GetTestedRowCount(); ++i)
        previewMatches += model.IsMatch(i) ? 1 : 0;
    const double previewMib = ResidentMiB() - before;

    std::printf(
        "rows %d direct_matches %d preview_matches %d preview_rows %d direct_ms %.1f preview_ms %.1f "
        "direct_cpu_ms %.1f preview_cpu_ms %.1f preview_mib %.1f load_ms %.1f\n",
        rows, directMatches, previewMatches, model.GetTestedRowCount(), directMs, previewMs, directCpuMs,
        previewCpuMs, previewMib, loadMs);
    return directMatches == previewMatches && model.GetTestedRowCount() == rows ? 0 : 1;
}
