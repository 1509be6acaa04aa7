#include "ui/template/ListViewBinding.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>

#include "support/QtPrinters.h"
#include "ui/template/TextRowsModel.h"

namespace {

TEST(ListViewBindingTest, ReselectionKeepsTheRowOrFallsBackToTheFirst) {
    struct {
        int remembered, count, expected;
    } const cases[] = {{2, 3, 2}, {2, 2, 0}, {-1, 3, 0}, {0, 0, -1}, {-1, 0, -1}, {5, 1, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(TListViewBinding::ReselectedRow(c.remembered, c.count), c.expected)
            << c.remembered << " of " << c.count;

    TTextRowsModel model({"名前", "メールアドレス"});
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.SetRows({{"<b>太字</b>", "a@example.com"}, {"&Ann", "ann@example.com"}});
    model.SetRows({});
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "メールアドレス");
}

}  // namespace
