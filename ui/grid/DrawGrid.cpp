#include "ui/grid/DrawGrid.h"

#include <qdrawutil.h>
#include <QAbstractButton>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <algorithm>

#include "ui/grid/DrawGridHeader.h"
#include "ui/grid/DrawGridModel.h"

namespace {

// Hands the painting of every data cell to the grid.
class TDrawGridDelegate : public QStyledItemDelegate {
public:
    // The grid is also the delegate's parent and so deletes it, which keeps the reference valid
    // for as long as the delegate is used.
    explicit TDrawGridDelegate(TDrawGrid& grid) : QStyledItemDelegate(&grid), FGrid(grid) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        TGridDrawState state;
        if (option.state & QStyle::State_Selected)
            state |= TGridDrawStateFlag::gdSelected;
        if (option.state & QStyle::State_HasFocus)
            state |= TGridDrawStateFlag::gdFocused;
        // DrawCell may change the pen or other painter settings; saving and restoring keeps them
        // from leaking into the next cell.
        painter->save();
        // With 2 fixed columns and 1 fixed row, model index row 0, column 0 is painted as grid
        // column 2, row 1.
        FGrid.DrawCell(*painter, index.column() + FGrid.FixedCols(), index.row() + FGrid.FixedRows(),
                       option.rect, state);
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        return QSize(FGrid.DefaultColWidth(), FGrid.DefaultRowHeight());
    }

private:
    TDrawGrid& FGrid;
};

constexpr int ContentMargin = 2;

}  // namespace

TDrawGrid::TDrawGrid(QWidget* owner)
    : QTableView(owner),
      FModel(new TDrawGridModel(*this)),
      FTop(new TDrawGridHeader(Qt::Horizontal, *this)),
      FLeft(new TDrawGridHeader(Qt::Vertical, *this)) {
    const QFontMetrics metrics = fontMetrics();
    // Room for one line of text with its margins plus 4 pixels, but at least 24 pixels. The column
    // width below follows the same idea with ten digits and a floor of 64.
    FDefaultRowHeight = std::max(24, metrics.height() + 2 * ContentMargin + 4);
    FDefaultColWidth = std::max(64, metrics.horizontalAdvance(QStringLiteral("0")) * 10 + 2 * ContentMargin);
    setHorizontalHeader(FTop);
    setVerticalHeader(FLeft);
    FTop->setDefaultSectionSize(FDefaultColWidth);
    FLeft->setDefaultSectionSize(FDefaultRowHeight);
    setItemDelegate(new TDrawGridDelegate(*this));
    setModel(FModel);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab moves the focus to the next widget instead of the next cell.
    setTabKeyNavigation(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    // The corner is the fixed cells where the fixed rows and columns meet.
    if (auto* corner = findChild<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly))
        corner->installEventFilter(this);
}

TDrawGrid::~TDrawGrid() = default;

int TDrawGrid::FixedColWidth(int /*col*/) const {
    return FDefaultColWidth;
}

bool TDrawGrid::MouseDown(Qt::MouseButton, int, int) {
    return false;
}

// Without a current index, Col and Row report the first data cell, so callers need no special case
// for an empty selection.
int TDrawGrid::Col() const {
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.column() + FixedCols() : FixedCols();
}

int TDrawGrid::Row() const {
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() + FixedRows() : FixedRows();
}

void TDrawGrid::SetCurrentCell(int col, int row) {
    const QModelIndex index = FModel->index(row - FixedRows(), col - FixedCols());
    if (index.isValid())
        setCurrentIndex(index);
}

QRect TDrawGrid::CellRect(int col, int row) const {
    // Three kinds of fixed cell are handled before the data cells. A corner cell is computed from
    // the fixed widths before it; cells in a header are asked of that header and shifted by its
    // position, so all results share the grid's coordinates.
    if (col < FixedCols() && row < FixedRows()) {
        int x = 0;
        for (int c = 0; c < col; ++c)
            x += FixedColWidth(c);
        return QRect(frameWidth() + x, frameWidth() + row * FDefaultRowHeight, FixedColWidth(col),
                     FDefaultRowHeight);
    }
    if (row < FixedRows())
        return FTop->CellRect(col, row).translated(FTop->geometry().topLeft());
    if (col < FixedCols())
        return FLeft->CellRect(col, row).translated(FLeft->geometry().topLeft());
    // visualRect answers in viewport coordinates, and a cell scrolled out of sight can still have
    // a valid rectangle there, hence the intersection test before the shift.
    const QRect rect = visualRect(FModel->index(row - FixedRows(), col - FixedCols()));
    return rect.isValid() && viewport()->rect().intersects(rect)
               ? rect.translated(viewport()->geometry().topLeft())
               : QRect();
}

void TDrawGrid::InvalidateGrid() {
    // The data area, the two headers and the corner are separate widgets, so updating one does not
    // repaint the others.
    viewport()->update();
    FTop->viewport()->update();
    FLeft->viewport()->update();
    // QTableView offers no accessor for its corner button, so it is looked up as a direct child.
    if (auto* corner = findChild<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly))
        corner->update();
}

void TDrawGrid::UpdateHeaders(bool repaint) {
    // The headers announce their new size hints first; updateGeometries then lays out the headers
    // and scroll bars from them.
    FTop->updateGeometry();
    FLeft->updateGeometry();
    updateGeometries();
    if (repaint)
        InvalidateGrid();
}

void TDrawGrid::SetGridSize(int colCount, int rowCount, int fixedCols, int fixedRows, bool resetSizes,
                            bool cellsChanged) {
    // The fixed counts are settled first because the totals are raised to them: 0 columns with 2
    // fixed ones become 2. All four are stored before the model and headers are told, so anything
    // they read back from the grid is already the new size.
    FFixedCols = std::max(fixedCols, 1);
    FFixedRows = std::max(fixedRows, 1);
    FColCount = std::max(colCount, FFixedCols);
    FRowCount = std::max(rowCount, FFixedRows);
    if (resetSizes)
        FModel->Reset();
    else
        FModel->Sync(cellsChanged);
    // New rows and columns that come into view are painted by the view itself.
    UpdateHeaders(resetSizes || cellsChanged);
}

QString TDrawGrid::GetCellText(int, int) const {
    return QString();
}

QRect TDrawGrid::DrawCellBackground(QPainter& painter, const QRect& rect, TGridDrawState state) const {
    const QPalette& colors = palette();
    QColor background = colors.color(QPalette::Base);
    // The fixed look wins over the selected one, and DrawCellText follows the same order when it
    // picks the text colour, so text and background stay matched.
    if (state & TGridDrawStateFlag::gdFixed)
        background = colors.color(QPalette::Button);
    else if (state & TGridDrawStateFlag::gdSelected)
        background = colors.color(QPalette::Highlight);
    painter.fillRect(rect, background);
    if (state & TGridDrawStateFlag::gdFixed)
        qDrawShadePanel(&painter, rect, colors, false, 1);
    // Takes 2 pixels off every side: a 64 by 24 cell leaves 60 by 20 for its content.
    return rect.adjusted(ContentMargin, ContentMargin, -ContentMargin, -ContentMargin);
}

void TDrawGrid::DrawCellText(QPainter& painter, const QRect& content, const QString& text,
                             TGridDrawState state, Qt::Alignment alignment) const {
    if (text.isEmpty())
        return;
    const bool selected = (state & TGridDrawStateFlag::gdSelected) && !(state & TGridDrawStateFlag::gdFixed);
    painter.setPen(palette().color(selected ? QPalette::HighlightedText : QPalette::Text));
    // Plain text, clipped to the content: no mnemonics, no tab stops.
    const bool fromTopLeft = alignment == (Qt::AlignLeft | Qt::AlignTop);
    painter.drawText(content, int(alignment),
                     fromTopLeft ? VisibleText(text, content.size(), painter.fontMetrics()) : text);
}

QString TDrawGrid::VisibleText(const QString& text, const QSize& content, const QFontMetrics& metrics) {
    // Generous: combining marks and other zero-width characters take no room.
    const qsizetype lineLength = qsizetype(std::max(content.width(), 0)) * 4 + 16;
    if (text.size() <= lineLength)
        return text;
    const qsizetype lines = std::max(content.height(), 0) / std::max(metrics.lineSpacing(), 1) + 1;
    const auto isBreak = [](QChar c) {
        return c == u'\n' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
    };
    QString visible;
    qsizetype start = 0;
    for (qsizetype line = 0; line < lines && start < text.size(); ++line) {
        qsizetype end = start;
        while (end < text.size() && !isBreak(text[end]))
            ++end;
        qsizetype cut = std::min(end, start + lineLength);
        if (cut < end && text[cut - 1].isHighSurrogate())
            --cut;
        visible += QStringView(text).mid(start, cut - start);
        if (end < text.size() && line + 1 < lines)
            visible += text[end];
        start = end + 1;
    }
    return visible;
}

void TDrawGrid::DrawCell(QPainter& painter, int col, int row, const QRect& rect, TGridDrawState state) {
    const QRect content = DrawCellBackground(painter, rect, state);
    DrawCellText(painter, content, GetCellText(col, row), state);
}

void TDrawGrid::mousePressEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    // When MouseDown returns true the base class does not see the press, so neither the current
    // cell nor the selection changes. A press beyond the last cell has no valid index and goes
    // straight to the base class.
    if (index.isValid() &&
        MouseDown(event->button(), index.column() + FixedCols(), index.row() + FixedRows()))
        return;
    QTableView::mousePressEvent(event);
}

void TDrawGrid::PaintCorner(QWidget& corner) {
    QPainter painter(&corner);
    int x = 0;
    for (int c = 0; c < FixedCols(); ++c) {
        // The last fixed column and row take whatever is left of the corner, so no strip stays
        // unpainted. In a corner 100 wide whose first column is 20, the second gets 80.
        const int width = c + 1 == FixedCols() ? corner.width() - x : FixedColWidth(c);
        for (int r = 0; r < FixedRows(); ++r) {
            const int y = r * FDefaultRowHeight;
            const int height = r + 1 == FixedRows() ? corner.height() - y : FDefaultRowHeight;
            painter.save();
            DrawCell(painter, c, r, QRect(x, y, width, height), TGridDrawStateFlag::gdFixed);
            painter.restore();
        }
        x += width;
    }
}

bool TDrawGrid::eventFilter(QObject* watched, QEvent* event) {
    auto* corner = qobject_cast<QAbstractButton*>(watched);
    // Returning true stops the button from painting itself over the fixed cells.
    if (corner != nullptr && event->type() == QEvent::Paint) {
        PaintCorner(*corner);
        return true;
    }
    if (corner != nullptr && event->type() == QEvent::MouseButtonPress) {
        const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
        // Walks the fixed widths to find the column under the pointer. The row is capped because
        // the last one may be stretched: with rows 24 high and 2 of them, y = 50 gives 2, which
        // becomes 1.
        int x = 0;
        for (int c = 0; c < FixedCols(); ++c) {
            const int width = FixedColWidth(c);
            if (at.x() >= x && at.x() < x + width) {
                MouseDown(static_cast<QMouseEvent*>(event)->button(), c,
                          std::min(at.y() / FDefaultRowHeight, FixedRows() - 1));
                break;
            }
            x += width;
        }
        // The press ends here whether or not a column was hit, so the button does not react and
        // the result of MouseDown is not needed.
        return true;
    }
    return QTableView::eventFilter(watched, event);
}
