#pragma once

#include <QStringList>
#include <memory>

#include "ui/grid/DrawGrid.h"

class TGridCsvExtractionPreviewModel;

// The extraction preview grid: the running number, the match sign and the cells of every tested
// row, rows that do not match in the fixed-cell colour. Every cell is asked of the model when
// painted; the grid keeps no cell of its own.
class TGridCsvExtractionPreviewBase : public TDrawGrid {
    Q_OBJECT
public:
    explicit TGridCsvExtractionPreviewBase(QWidget* owner = nullptr);
    ~TGridCsvExtractionPreviewBase() override;

    void SetColNames(const QStringList& names);
    // Adds a tested row and repaints.
    void SetRowValue(bool match, const QStringList& cells);
    // Adds a tested row of the model's document without touching the display; UpdateGridSize
    // shows all rows added since.
    void AddDocumentRow(bool match);
    void UpdateGridSize();

    TGridCsvExtractionPreviewModel& GetModel() const { return *FModel; }
    QString GetCellText(int col, int row) const override;
    void DrawCell(QPainter& painter, int col, int row, const QRect& rect, TGridDrawState state) override;

protected:
    int FixedColWidth(int col) const override;

    std::unique_ptr<TGridCsvExtractionPreviewModel> FModel;

private:
    int FShownRows = 0;  // data rows at the last UpdateGridSize
};
