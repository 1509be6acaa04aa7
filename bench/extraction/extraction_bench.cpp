// Tests the rows of a CSV file against three alternatives (contains, regular expression, a
// comparison) through the condition list directly and through the preview window offscreen, in pairs.
// Prints "key value" pairs: rows, matches, the milliseconds of both, and the memory the preview adds.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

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

constexpr int Pairs = 3;

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The list applied to every data row directly; milliseconds.
double Direct(const TCsv& csv, const ICsvExtractionConditionItemList& items, int& matches) {
    QElapsedTimer timer;
    timer.start();
    matches = 0;
    TExtractionRowReader reader(csv, items);
    for (int row = 1; row < csv.GetRowSize(); ++row)
        matches += CsvExtractionConditionItem::Match(items, reader.Row(row)) ? 1 : 0;
    return Ms(timer);
}

// The preview window from its show to the end of its test; milliseconds.
double Preview(const ICsvExtractionConditionItemListPtr& items, int& matches, int& rows,
               std::vector<double>& mib) {
    const double before = ResidentMiB();
    TFormExtractionPreview form(nullptr);
    form.resize(1024, 720);
    form.SetExtractionConditionItems(items);
    const QString finished = QStringLiteral("選択条件の検証処理を終了しました。");
    QElapsedTimer timer;
    timer.start();
    form.show();
    while (form.GetStatusText() != finished)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const double ms = Ms(timer);
    const TGridCsvExtractionPreviewModel& model = form.GetGrid().GetModel();
    rows = model.GetTestedRowCount();
    matches = 0;
    for (int i = 0; i < rows; ++i)
        matches += model.IsMatch(i) ? 1 : 0;
    mib.push_back(ResidentMiB() - before);
    return ms;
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

    // Pairs side by side in time, their order alternating, so that a busy machine's swings fall on
    // both; each figure is the median of the pairs.
    std::vector<double> directMs, previewMs, shares, previewMib;
    int directMatches = 0;
    int previewMatches = 0;
    int previewRows = 0;
    for (int pair = 0; pair < Pairs; ++pair) {
        double direct = 0;
        double preview = 0;
        for (int turn = 0; turn < 2; ++turn) {
            if ((turn == 0) == (pair % 2 == 0))
                direct = Direct(csv, *items, directMatches);
            else
                preview = Preview(items, previewMatches, previewRows, previewMib);
        }
        directMs.push_back(direct);
        previewMs.push_back(preview);
        shares.push_back(direct / preview);
    }
    std::printf(
        "rows %d direct_matches %d preview_matches %d preview_rows %d direct_ms %.1f preview_ms %.1f "
        "share %.3f preview_mib %.1f load_ms %.1f\n",
        rows, directMatches, previewMatches, previewRows, Median(directMs), Median(previewMs), Median(shares),
        previewMib.front(), loadMs);
    return directMatches == previewMatches && previewRows == rows ? 0 : 1;
}
