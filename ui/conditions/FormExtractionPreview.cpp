/*
 * Tests the conditions against the loaded document and fills a grid with the outcome while the
 * window stays usable. The first showEvent queues ApplicationIdle, which gives the grid its
 * document and starts FRun. The run calls back into AddRow, ShowRows and Pump; Pump handles
 * events, so a close can arrive in the middle of the test. ActionCloseExecute then sets the flags
 * that end it.
 */
#include "ui/conditions/FormExtractionPreview.h"

#include <QCoreApplication>
#include <QLabel>
#include <QShowEvent>
#include <QTimer>

#include "text/csv/GlobalCsv.h"
#include "ui/common/ActionButton.h"
#include "ui/common/Hints.h"
#include "ui/common/SlotGuard.h"
#include "ui/common/UiServices.h"
#include "ui/conditions/GridCsvExtractionPreview.h"
#include "ui_FormExtractionPreview.h"

// FRun merely stores the reference to this unfinished object; it calls nothing on it before Run.
TFormExtractionPreview::TFormExtractionPreview(QWidget* owner)
    : QDialog(owner),
      FUi(std::make_unique<Ui::TFormExtractionPreview>()),
      FGrid(nullptr),
      FStatusText(new QLabel(this)),
      FItems(CsvExtractionConditionItem::CreateCsvExtractionConditionItemList()),
      FRun(*this) {
    FUi->setupUi(this);
    FClock.start();
    FGrid = new TGridCsvExtractionPreview(this);
    FGrid->setObjectName(QStringLiteral("GridCsvExtractionPreview"));
    FUi->LayoutForm->insertWidget(1, FGrid, 1);
    setTabOrder(FGrid, FUi->BitBtn1);
    // Plain text keeps characters such as angle brackets from being read as markup.
    FStatusText->setTextFormat(Qt::PlainText);
    FUi->StatusBar1->addWidget(FStatusText, 1);

    SetHint(FUi->ActionClose, QStringLiteral("画面を閉じます。|画面を閉じます。"));
    addAction(FUi->ActionClose);
    connect(FUi->ActionClose, &QAction::triggered, this, GuardedSlot(this, [this] { ActionCloseExecute(); }));
    BindToAction(FUi->BtnClose, FUi->ActionClose);
    SetHint(FUi->BitBtn1, QStringLiteral("ヘルプを表示します。"));
    connect(FUi->BitBtn1, &QPushButton::clicked, this,
            GuardedSlot(this, [this] { UiServices().ShowHelp(this, 26); }));
    ShowStatusTips(*this, *FUi->StatusBar1);

    const TGlobalCsv& global = TGlobalCsv::GetInstance();
    const TCsv* csv = global.GetCsv();
    if (global.IsCsvFirstLineIsTitle() && csv && csv->GetRowSize() > 0)
        FGrid->SetColNames(csv->GetRow(0));
}

TFormExtractionPreview::~TFormExtractionPreview() = default;

void TFormExtractionPreview::SetExtractionConditionItems(const ICsvExtractionConditionItemListPtr& items) {
    // A null list becomes an empty one, because ApplicationIdle dereferences FItems without a
    // check.
    FItems = items ? items->Clone() : CsvExtractionConditionItem::CreateCsvExtractionConditionItemList();
}

QString TFormExtractionPreview::GetStatusText() const {
    return FStatusText->text();
}

void TFormExtractionPreview::SetStatusText(const QString& text) {
    FStatusText->setText(text);
    // A temporary message, such as a hint, covers the label until it is cleared.
    FUi->StatusBar1->clearMessage();
}

void TFormExtractionPreview::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The exchange sets the flag and returns its old value, so showing the window again does not
    // start a second test.
    if (std::exchange(FIdleDone, true))
        return;
    // Once the window has been painted.
    QTimer::singleShot(0, this, GuardedSlot(this, [this] { ApplicationIdle(); }));
}

void TFormExtractionPreview::ApplicationIdle() {
    // Closed before the first idle moment: nothing is tested.
    if (FCancel)
        return;
    SetStatusText(QStringLiteral("選択条件を検証中です。"));
    const TGlobalCsv& global = TGlobalCsv::GetInstance();
    const TCsv* loaded = global.GetCsv();
    if (!loaded)
        return;
    // A copy shares the cells and keeps them for the grid, whatever the holder loads meanwhile.
    const TCsv csv = *loaded;
    const int firstRow = global.IsCsvFirstLineIsTitle() ? 1 : 0;
    // A range of 0 to 0 would turn the bar into a busy indicator, so an empty document gets a
    // maximum of 1.
    FUi->ProgressBar1->setMaximum(std::max(csv.GetRowSize(), 1));
    // The document must be in place before the run, whose AddRow calls bring a match sign and no
    // row data.
    FGrid->GetModel().SetDocument(csv, firstRow);
    // After a close the end message is not set.
    if (!FRun.Run(csv, firstRow, *FItems) || FCancel)
        return;
    SetStatusText(QStringLiteral("選択条件の検証処理を終了しました。"));
    FUi->ProgressBar1->hide();
}

void TFormExtractionPreview::ActionCloseExecute() {
    // FCancel covers a close before ApplicationIdle has run; FRun.Cancel stops a test that is
    // under way.
    FCancel = true;
    FRun.Cancel();
    // The base method is called by name because this class's reject leads back here and would
    // recurse without end.
    QDialog::reject();
}

// Escape and the window's close button arrive here, so they stop the test just as the close action
// does.
void TFormExtractionPreview::reject() {
    ActionCloseExecute();
}

void TFormExtractionPreview::Pump() {
    // This runs inside the test loop, so slots of this window, closing included, may execute
    // before it returns.
    QCoreApplication::processEvents();
}

qint64 TFormExtractionPreview::MonotonicMs() const {
    return FClock.elapsed();
}

void TFormExtractionPreview::AddRow(bool match) {
    FGrid->AddDocumentRow(match);
}

void TFormExtractionPreview::ShowRows(int tested) {
    FGrid->UpdateGridSize();
    // The progress bar ignores a value above its maximum, hence the limit.
    FUi->ProgressBar1->setValue(std::min(tested, FUi->ProgressBar1->maximum()));
}
