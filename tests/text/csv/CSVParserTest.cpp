#include "text/csv/CSVParser.h"

#include <gtest/gtest.h>

#include "support/FileTest.h"

#include "platform/Exception.h"
#include "support/QtPrinters.h"

namespace {
class CSVParser : public TFileTest {
protected:
    QString Write(const QByteArray& bytes) {
        WriteTestFile(Path("p.csv"), bytes);
        return Path("p.csv");
    }
};

TEST_F(CSVParser, CellsByTitle) {
    const auto data = TCSVParser::LoadFromFile(Write("name,mail,name\nA,a@x,A2\nB\n"));
    ASSERT_TRUE(data->GetIsOk());
    EXPECT_EQ(data->GetRowCount(), 2);
    EXPECT_TRUE(data->IsHeaderContains({"mail", "name"}));
    EXPECT_FALSE(data->IsHeaderContains({"mail", "tel"}));
    EXPECT_EQ(data->GetRow(0).GetCell("name"), "A");  // the first of a repeated title
    EXPECT_EQ(data->GetRow(0).GetCell(2), "A2");
    // Row B has a single cell, so its mail reads as empty, as does an index past the last column;
    // only an unknown title throws.
    EXPECT_EQ(data->GetRow(1).GetCell("mail"), "");
    EXPECT_EQ(data->GetRow(1).GetCell(9), "");
    EXPECT_THROW(data->GetRow(0).GetCell("tel"), EArgumentException);

    QStringList names;
    for (auto rows = data->GetEnumerator(); rows.MoveNext();)
        names << rows.GetCurrent().GetCell("name");
    EXPECT_EQ(names, QStringList({"A", "B"}));
}

TEST_F(CSVParser, HeaderRowSkipsLinesBeforeTheTitles) {
    const auto data = TCSVParser::LoadFromFile(Write("report\nid\n7\n"), 1);
    EXPECT_EQ(data->GetRowCount(), 1);
    EXPECT_EQ(data->GetRow(0).GetCell("id"), "7");
    // The file exists by now, so the exception can only come from the negative header row.
    EXPECT_THROW(TCSVParser::LoadFromFile(Path("p.csv"), -1), EArgumentException);
}

TEST_F(CSVParser, TitlesOnlyOrNothing) {
    const auto titles = TCSVParser::LoadFromFile(Write("a,b\n"));
    EXPECT_EQ(titles->GetRowCount(), 0);
    EXPECT_FALSE(titles->GetEnumerator().MoveNext());

    const auto failed = TCSVParser::LoadFromFile(Path("missing.csv"));
    EXPECT_FALSE(failed->GetIsOk());
    EXPECT_FALSE(failed->GetErrorMessage().isEmpty());
    EXPECT_EQ(failed->GetRowCount(), 0);
    EXPECT_FALSE(failed->IsHeaderContains({"a"}));
    // No title is asked for, so none is missing, even without a header.
    EXPECT_TRUE(failed->IsHeaderContains({}));
}
}  // namespace
