// The preview window offscreen: the marks, numbers and colours of the tested rows, the titles, the
// stop by closing, a condition's failure, no CSV.
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QImage>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "ExtractionTestConditions.h"
#include "ExtractionTestCsv.h"
#include "mail/project/CsvExtractionConditionItem.h"
#include "mail/project/Project.h"
#include "support/QtPrinters.h"
#include "support/ScopedGlobalCsv.h"
#include "support/TestFiles.h"
#include "support/ui/MainWindow.h"
#include "support/ui/TestUiServices.h"
#include "support/ui/WindowTest.h"
#include "text/csv/Csv.h"
#include "text/csv/GlobalCsv.h"
#include "ui/conditions/FormExtractionPreview.h"
#include "ui/conditions/GridCsvExtractionPreview.h"
#include "ui/mainwindow/FormMain.h"

namespace {

const QString Verifying = QStringLiteral("選択条件を検証中です。");
const QString Finished = QStringLiteral("選択条件の検証処理を終了しました。");

// A shown window on the conditions, waited for until the test is over.
std::unique_ptr<TFormExtractionPreview> Shown(const ICsvExtractionConditionItemListPtr& items,
                                              const QString& until = Finished) {
    auto form = std::make_unique<TFormExtractionPreview>(nullptr);
    form->SetExtractionConditionItems(items);
    form->show();
    EXPECT_TRUE(WaitUntil([&] { return form->GetStatusText() == until; }));
    return form;
}

QStringList Column(const TGridCsvExtractionPreview& grid, int col) {
    QStringList texts;
    for (int row = grid.FixedRows(); row < grid.RowCount(); ++row)
        texts.append(grid.GetCellText(col, row));
    return texts;
}

QColor Background(TGridCsvExtractionPreview& grid, int col, int row) {
    QImage image(40, 20, QImage::Format_RGB32);
    QPainter painter(&image);
    grid.DrawCell(painter, col, row, image.rect(), {});
    painter.end();
    return image.pixelColor(20, 18);
}

TEST(FormExtractionPreviewTest, MarksEveryDataRowWithItsNumberSignAndColour) {
    TTestUiServices services;
    TScopedGlobalCsv csv(ExtractionTestCsv(), true);
    // Katakana reading サトウ, or the half-width reading ｽｽﾞｷ at an address under .co.jp.
    ICsvExtractionConditionItemListPtr items =
        ListOfForms({QStringLiteral("1,サトウ,0,"), QStringLiteral("1,ｽｽﾞｷ,2,")});
    items->GetItems(1)->GetItems()->Add(
        CsvExtractionConditionItem::Create(2, QStringLiteral("\\.co\\.jp$"), 9));
    auto form = Shown(items);
    TGridCsvExtractionPreview& grid = form->GetGrid();
    QAbstractItemModelTester tester(grid.model(), QAbstractItemModelTester::FailureReportingMode::Fatal);

    EXPECT_EQ(grid.FixedRows(), 2);
    EXPECT_EQ(grid.GetCellText(2, 0), QStringLiteral("A"));
    EXPECT_EQ(grid.GetCellText(6, 1), QStringLiteral("備考"));
    EXPECT_EQ(Column(grid, 0), (QStringList{"1", "2", "3", "4"}));
    EXPECT_EQ(Column(grid, 1), (QStringList{"×", "○", "○", "×"}));
    EXPECT_EQ(Column(grid, 2).first(), QStringLiteral("山田 太郎"));
    // Shown as typed: the '&' stays, the line break is kept.
    EXPECT_EQ(grid.GetCellText(6, 2), QStringLiteral("至急&確認"));
    EXPECT_EQ(grid.GetCellText(6, 4).split(u'\n').size(), 2);

    const QPalette& colors = grid.palette();
    EXPECT_EQ(Background(grid, 3, 3), colors.color(QPalette::Base));
    EXPECT_EQ(Background(grid, 3, 2), colors.color(QPalette::Button));
    EXPECT_TRUE(Control<QProgressBar>(*form, "ProgressBar1")->isHidden());
    SaveScreenshot(*form, QStringLiteral("TFormExtractionPreview"));
}

TEST(FormExtractionPreviewTest, EmptyListMatchesEveryRowAndWithoutTitlesRowZeroIsData) {
    TTestUiServices services;
    TScopedGlobalCsv csv(ExtractionTestCsv(), false);
    auto form = Shown(ListOfForms({}));
    EXPECT_EQ(form->GetGrid().FixedRows(), 1);
    EXPECT_EQ(Column(form->GetGrid(), 1), QStringList(5, QStringLiteral("○")));
    EXPECT_EQ(form->GetGrid().GetCellText(2, 1), QStringLiteral("氏名"));
}

TEST(FormExtractionPreviewTest, WithoutCsvTheGridStaysEmptyAndTheStatusStays) {
    TTestUiServices services;
    TGlobalCsv::GetInstance().SetCsv(nullptr);
    auto form = Shown(ListOfForms({}), Verifying);
    EXPECT_EQ(form->GetGrid().RowCount(), 2);
    EXPECT_EQ(form->GetGrid().ColCount(), 3);
    EXPECT_EQ(form->GetGrid().GetCellText(0, 1), QString());
}

TEST(FormExtractionPreviewTest, InvalidRegularExpressionEndsTheTestAtItsRowAndIsReported) {
    TTestUiServices services;
    services.AnswerMessage(TModalResult::Ok);
    TScopedGlobalCsv csv(ExtractionTestCsv(), true);
    // Row 1 matches the first alternative, so the bad pattern is first tried on row 2.
    auto form = std::make_unique<TFormExtractionPreview>(nullptr);
    form->SetExtractionConditionItems(ListOfForms({QStringLiteral("3,34,0,"), QStringLiteral("4,(,9,")}));
    form->show();
    ASSERT_TRUE(WaitUntil([&] { return !services.Messages.isEmpty(); }));
    EXPECT_TRUE(
        services.Messages.first().Text.startsWith(QStringLiteral("正規表現(()でエラーが発生しました。")))
        << services.Messages.first().Text.toStdString();
    EXPECT_EQ(Column(form->GetGrid(), 1), QStringList{QStringLiteral("○")});
    EXPECT_EQ(form->GetStatusText(), Verifying);
}

TEST(FormExtractionPreviewTest, CloseBeforeTheTestStartsTestsNothing) {
    TTestUiServices services;
    TScopedGlobalCsv csv(ExtractionTestCsv(), true);
    auto form = std::make_unique<TFormExtractionPreview>(nullptr);
    form->show();
    Control<QPushButton>(*form, "BtnClose")->click();
    EXPECT_TRUE(form->isHidden());
    EXPECT_EQ(form->result(), QDialog::Rejected);
    // Zero timers run in order: once this one ran, so did the window's first idle moment.
    bool idlePassed = false;
    QTimer::singleShot(0, [&] { idlePassed = true; });
    ASSERT_TRUE(WaitUntil([&] { return idlePassed; }));
    EXPECT_EQ(form->GetGrid().GetModel().GetTestedRowCount(), 0);
    EXPECT_EQ(form->GetStatusText(), QString());
}

// From the CSV menu by its letters over the project's condition: Tab goes grid, help, close; the
// arrows move through the tested rows; Enter closes the window, and so does Escape.
TEST(FormExtractionPreviewRoadTest, OpensFromTheCsvMenuAndTheKeysReadAndCloseIt) {
    TTestUiServices services;
    const TMainWindowUnderTest window;
    const QString file = window.Home().Path(QStringLiteral("会員.csv"));
    WriteTestFile(file, QByteArray("番号,氏名,区分\r\n1,山田,会員\r\n2,鈴木,一般\r\n3,佐藤,会員\r\n"));
    ASSERT_TRUE(window->LoadCsvFile(file, false));
    QTest::mouseClick(Control<QWidget>(*window, "CheckBoxCsvFirstLine"), Qt::LeftButton);
    window->GetProject().SetExtractionConditionItems(ListOfForms({QStringLiteral("2,会員,0,")}));
    for (const int key : {Qt::Key_Return, Qt::Key_Escape}) {
        services.DriveDialog([&](QDialog& dialog) {
            auto& preview = dynamic_cast<TFormExtractionPreview&>(dialog);
            ASSERT_TRUE(WaitUntil([&] { return preview.GetStatusText() == Finished; }));
            TGridCsvExtractionPreview& grid = preview.GetGrid();
            EXPECT_EQ(Column(grid, 1), (QStringList{"○", "×", "○"}));
            EXPECT_EQ(MnemonicClashes(dialog), QStringList());
            EXPECT_EQ(TabChain(grid, 3), QStringList({"GridCsvExtractionPreview", "BitBtn1", "BtnClose",
                                                      "GridCsvExtractionPreview"}));
            const int row = grid.Row();
            PressKey(Qt::Key_Down);
            EXPECT_EQ(grid.Row(), row + 1);
            PressKey(key);
            EXPECT_FALSE(dialog.isVisible());
        });
        PressKey(Qt::Key_C, Qt::AltModifier);
        PressKey(Qt::Key_P);
    }
    EXPECT_EQ(services.Dialogs, QStringList(2, QStringLiteral("TFormExtractionPreview")));
}

}  // namespace
