#pragma once

#include <optional>
#include <vector>

#include "mail/project/GridCsvExtractionPreviewModelBase.h"
#include "text/csv/Csv.h"
#include "ui/conditions/GridCsvExtractionPreviewBase.h"

// The preview model. Rows of a document are kept as their match flags alone and read their cells
// from a shared copy of that document when drawn, so a preview of a large file costs a bit per row
// instead of a copy of its cells.
class TGridCsvExtractionPreviewModel : public TGridCsvExtractionPreviewModelBase {
public:
    using TGridCsvExtractionPreviewModelBase::TGridCsvExtractionPreviewModelBase;

    // From now on the data rows are the document's, the first being firstRow, added by
    // AddDocumentRow in order.
    void SetDocument(const TCsv& csv, int firstRow);
    void AddDocumentRow(bool match) { FMatches.push_back(match); }
    // The data rows tested so far, of the document or added with their cells.
    int GetTestedRowCount() const;

    bool IsMatch(int index) const override;
    int GetRowCount() const override;
    QString GetCellText(int aCol, int aRow) const override;

private:
    std::optional<TCsv> FDocument;
    int FFirstRow = 0;
    std::vector<bool> FMatches;
};

// The grid with its model for two fixed columns and one fixed row.
class TGridCsvExtractionPreview : public TGridCsvExtractionPreviewBase {
    Q_OBJECT
public:
    explicit TGridCsvExtractionPreview(QWidget* owner = nullptr);
};
