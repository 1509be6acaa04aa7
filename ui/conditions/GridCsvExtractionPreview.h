#pragma once

#include <optional>

#include "mail/project/GridCsvExtractionPreviewModelBase.h"
#include "text/csv/Csv.h"
#include "ui/conditions/GridCsvExtractionPreviewBase.h"

// The preview model. Rows of a document read their cells from a shared copy of that document
// when drawn, so a preview of a large file costs a flag per row instead of a copy of its cells.
class TGridCsvExtractionPreviewModel : public TGridCsvExtractionPreviewModelBase {
public:
    using TGridCsvExtractionPreviewModelBase::TGridCsvExtractionPreviewModelBase;

    // From now on every added row is the next document row, the first being firstRow.
    void SetDocument(const TCsv& csv, int firstRow);
    void AddDocumentRow(bool match);
    QString GetCellText(int aCol, int aRow) const override;

private:
    std::optional<TCsv> FDocument;
    int FFirstRow = 0;
};

// The grid with its model for two fixed columns and one fixed row.
class TGridCsvExtractionPreview : public TGridCsvExtractionPreviewBase {
    Q_OBJECT
public:
    explicit TGridCsvExtractionPreview(QWidget* owner = nullptr);
};
