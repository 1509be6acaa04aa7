#pragma once

#include <QFlags>
#include <QRect>
#include <QString>
#include <QTableView>

class TDrawGridHeader;
class TDrawGridModel;

// One cell's drawing state.
enum class TGridDrawStateFlag { gdSelected = 1, gdFocused = 2, gdFixed = 4 };
Q_DECLARE_FLAGS(TGridDrawState, TGridDrawStateFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(TGridDrawState)

// A grid of RowCount x ColCount cells whose first FixedRows rows and FixedCols columns stay in
// place while the rest scrolls, every cell painted by DrawCell and every cell's text given by
// GetCellText; the grid holds no data of its own. Rows and columns are grid coordinates, fixed ones
// counted. The fixed rows are drawn in the horizontal header, the fixed columns in the vertical
// one, the cells where they meet in the corner; the data cells are the items of a model over the
// grid, so the view never holds a widget or an item per row.
class TDrawGrid : public QTableView {
    Q_OBJECT
public:
    // The part of a text that a content rectangle of this size shows when the text is drawn from its
    // top left: the lines that fit, each cut well past what its width can hold. A cell of a hostile
    // file may hold millions of characters, and laying them all out on every paint stalls the
    // window.
    static QString VisibleText(const QString& text, const QSize& content, const QFontMetrics& metrics);
    explicit TDrawGrid(QWidget* owner = nullptr);
    ~TDrawGrid() override;

    int RowCount() const { return FRowCount; }
    int ColCount() const { return FColCount; }
    int FixedRows() const { return FFixedRows; }
    int FixedCols() const { return FFixedCols; }
    // The text of any cell; the data cells' text is also what the model hands out. Empty here.
    virtual QString GetCellText(int col, int row) const;
    // Paints one cell into its rectangle. This one fills the background and draws GetCellText.
    virtual void DrawCell(QPainter& painter, int col, int row, const QRect& rect, TGridDrawState state);

    // The current cell; SetCurrentCell ignores a fixed or missing cell.
    int Col() const;
    int Row() const;
    void SetCurrentCell(int col, int row);
    int DefaultRowHeight() const { return FDefaultRowHeight; }
    int DefaultColWidth() const { return FDefaultColWidth; }
    // Where a visible cell lies in the grid's own coordinates; empty when it is scrolled away.
    QRect CellRect(int col, int row) const;
    // Repaints every cell.
    void InvalidateGrid();

protected:
    virtual int FixedColWidth(int col) const;
    // A press on a cell, any button; true when the grid's own handling is to be skipped.
    virtual bool MouseDown(Qt::MouseButton button, int col, int row);

    // New counts (fixed ones at least 1 and within the counts): the rows and columns follow, and
    // kept ones keep their sizes, or with resetSizes every row and column starts at its default size.
    // Without cellsChanged the kept cells are taken to show what they showed, so that a grid that
    // only grows tells its views of the new rows and columns alone.
    void SetGridSize(int colCount, int rowCount, int fixedCols, int fixedRows, bool resetSizes,
                     bool cellsChanged = true);
    // Steps 1 to 3 of drawing a cell: background, the raised edge of fixed cells; the content
    // rectangle.
    QRect DrawCellBackground(QPainter& painter, const QRect& rect, TGridDrawState state) const;
    // Text from the content rectangle's top left; line breaks start new lines.
    void DrawCellText(QPainter& painter, const QRect& content, const QString& text, TGridDrawState state,
                      Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop) const;

    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class TDrawGridHeader;
    // The fixed cells where the headers meet.
    void PaintCorner(QWidget& corner);
    void UpdateHeaders(bool repaint);

    TDrawGridModel* FModel;
    TDrawGridHeader* FTop;
    TDrawGridHeader* FLeft;
    int FDefaultRowHeight;
    int FDefaultColWidth;
    int FColCount = 3;
    int FRowCount = 2;
    int FFixedCols = 1;
    int FFixedRows = 1;
};
