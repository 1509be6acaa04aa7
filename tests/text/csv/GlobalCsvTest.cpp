/*
 * Checks the process-wide holder of one CSV document, which starts with an empty document, can be
 * told to hold none, and owns what it is given. Since both tests work on the same instance, state
 * carries over from one to the next. The second test loads from files and shows that a failed load
 * leaves no document at all.
 */
#include "text/csv/GlobalCsv.h"

#include <gtest/gtest.h>

#include "support/FileTest.h"
#include "support/QtPrinters.h"

namespace {
// One holder per process: the steps run in order in one test.
TEST(GlobalCsv, HoldsOneDocumentOrNone) {
    TGlobalCsv& holder = TGlobalCsv::GetInstance();
    EXPECT_EQ(&holder, &TGlobalCsv::GetInstance());
    ASSERT_NE(holder.GetCsv(), nullptr);  // empty, not none, before any load
    EXPECT_EQ(holder.GetCsv()->GetRowSize(), 0);
    EXPECT_FALSE(holder.IsCsvFirstLineIsTitle());

    // Set before the document is removed, to show that the title flag is independent of it.
    holder.SetCsvFirstLineIsTitle(true);
    holder.SetCsv(nullptr);
    EXPECT_EQ(holder.GetCsv(), nullptr);
    EXPECT_TRUE(holder.IsCsvFirstLineIsTitle());

    auto csv = std::make_unique<TCsv>();
    csv->LoadFromString("a,b", 0);
    // Taken before ownership moves away, since the unique_ptr is null afterwards.
    TCsv* installed = csv.get();
    holder.SetCsv(std::move(csv));
    EXPECT_EQ(holder.GetCsv(), installed);
    // For this moment two owners point to one object. The holder must notice that and not delete
    // the old document, or it would keep a dangling pointer; reading a cell below shows the object
    // is alive.
    holder.SetCsv(std::unique_ptr<TCsv>(installed));  // the same one again changes nothing
    EXPECT_EQ(holder.GetCsv(), installed);
    EXPECT_EQ(holder.GetCsv()->GetCell(0, 1), "b");
}

using GlobalCsvFile = TFileTest;

TEST_F(GlobalCsvFile, FailedLoadLeavesNoDocument) {
    TGlobalCsv& holder = TGlobalCsv::GetInstance();
    QString error;
    EXPECT_FALSE(holder.LoadCsv(Path("missing.csv"), error));
    EXPECT_EQ(holder.GetCsv(), nullptr);
    EXPECT_FALSE(error.isEmpty());

    WriteTestFile(Path("ok.csv"), "x,y\n");
    EXPECT_TRUE(holder.LoadCsv(Path("ok.csv"), error));
    ASSERT_NE(holder.GetCsv(), nullptr);
    EXPECT_EQ(holder.GetCsv()->GetCell(0, 1), "y");
    // The error text still held the message of the failed load, so a successful load has to clear
    // it.
    EXPECT_TRUE(error.isEmpty());
}
}  // namespace
