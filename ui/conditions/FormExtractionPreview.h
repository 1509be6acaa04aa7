#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <memory>

#include "mail/project/CsvExtractionConditionItem.h"
#include "ui/conditions/ExtractionPreviewRun.h"

namespace Ui {
class TFormExtractionPreview;
}
class QLabel;
class TGridCsvExtractionPreview;

// The modal window "選択プレビュー": once shown it tests the conditions against every data row of
// the loaded CSV and shows all rows with their number and match sign; closing it stops the test.
class TFormExtractionPreview : public QDialog, private IExtractionPreviewHost {
    Q_OBJECT
public:
    explicit TFormExtractionPreview(QWidget* owner);
    ~TFormExtractionPreview() override;

    // Keeps a copy; before the window is shown.
    void SetExtractionConditionItems(const ICsvExtractionConditionItemListPtr& items);

    TGridCsvExtractionPreview& GetGrid() const { return *FGrid; }
    QString GetStatusText() const;
    // A close while the rows are tested is the cancel.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // IExtractionPreviewHost
    void Pump() override;
    qint64 MonotonicMs() const override;
    void AddRow(bool match) override;
    void ShowRows(int tested) override;

    void ApplicationIdle();
    void ActionCloseExecute();
    void SetStatusText(const QString& text);

    std::unique_ptr<Ui::TFormExtractionPreview> FUi;
    TGridCsvExtractionPreview* FGrid;
    QLabel* FStatusText;
    ICsvExtractionConditionItemListPtr FItems;
    bool FCancel = false;
    bool FIdleDone = false;
    QElapsedTimer FClock;
    TExtractionPreviewRun FRun;
};
