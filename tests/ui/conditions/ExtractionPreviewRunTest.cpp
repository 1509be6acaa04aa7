// The preview's test loop without a window: what it shows and pumps by the clock, and its stop.
#include "ui/conditions/ExtractionPreviewRun.h"

#include <gtest/gtest.h>

#include "ExtractionTestConditions.h"
#include "support/QtPrinters.h"
#include "text/csv/Csv.h"

namespace {

// One column: the numbers from 0 below count, a row each.
TCsv Numbers(int count) {
    QString text;
    for (int i = 0; i < count; ++i)
        text += QStringLiteral("%1\r\n").arg(i);
    TCsv csv;
    csv.LoadFromString(text, 0);
    return csv;
}

// Records what the loop shows, on a clock that advances 1 ms every four rows.
class TRecordingHost : public IExtractionPreviewHost {
public:
    void Pump() override { ++FPumps; }
    qint64 MonotonicMs() const override { return FMatches.size() / 4; }
    void AddRow(bool match) override { FMatches.append(match); }
    void ShowRows(int tested) override { FShown.append(tested); }

    int FPumps = 0;
    QList<bool> FMatches;
    QList<int> FShown;
};

TEST(ExtractionPreviewRunTest, ShowsAndPumpsByTheClockNotByTheRow) {
    const TCsv csv = Numbers(600);
    TRecordingHost host;
    TExtractionPreviewRun run(host);
    EXPECT_TRUE(run.Run(csv, 1, *ListOfForms({QStringLiteral("0,5,0,")})));
    EXPECT_EQ(host.FMatches.size(), 599);
    EXPECT_EQ(host.FMatches.count(true), 195);  // every number with a 5 from 1 to 599
    // The clock is looked at every 64 rows (16 ms here): a pump each time, a display every 50 ms.
    EXPECT_EQ(host.FPumps, 9);
    EXPECT_EQ(host.FShown, (QList<int>{256, 512, 599}));
    EXPECT_FALSE(run.IsRunning());
}

// Cancels at its second pump, as the close button does during the test.
class TCancellingHost : public TRecordingHost {
public:
    explicit TCancellingHost(TExtractionPreviewRun*& run) : FRun(run) {}
    void Pump() override {
        if (++FPumps == 2)
            FRun->Cancel();
    }
    TExtractionPreviewRun*& FRun;
};

TEST(ExtractionPreviewRunTest, CancelStopsBeforeTheNextRowAndShowsWhatWasTested) {
    const TCsv csv = Numbers(600);
    TExtractionPreviewRun* running = nullptr;
    TCancellingHost host(running);
    TExtractionPreviewRun run(host);
    running = &run;
    EXPECT_FALSE(run.Run(csv, 0, *ListOfForms({})));
    EXPECT_EQ(host.FMatches.size(), 128);
    EXPECT_EQ(host.FShown, QList<int>{128});
    EXPECT_FALSE(run.IsRunning());
}

}  // namespace
