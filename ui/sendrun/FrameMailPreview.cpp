/*
 * Shows a mail as a flat list of header rows above its body text. ShowMail has HeaderRows turn the
 * mail into label and value pairs, passes them to the table model and puts the body into the text
 * view; Clear empties both. The model holds its own copy of the rows, so the view can keep asking
 * for data after the mail is gone.
 */
#include "ui/sendrun/FrameMailPreview.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QScrollBar>

#include "mail/project/ConfigFile.h"
#include "ui/common/FontAdapter.h"
#include "ui_FrameMailPreview.h"

// The rows of the header list, as plain text.
class TMailHeaderModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    void SetRows(TFrameMailPreview::THeaderRows rows) {
        // The reset tells the view to drop its indexes and read the row count again; swapping the
        // rows outside it would leave the view with stale rows.
        beginResetModel();
        FRows = std::move(rows);
        endResetModel();
    }
    int rowCount(const QModelIndex& parent = {}) const override {
        // A valid parent means a cell, and cells have no children: returning 0 keeps the tree
        // view's list flat.
        return parent.isValid() ? 0 : int(FRows.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 2; }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || role != Qt::DisplayRole)
            return {};
        const auto& row = FRows[index.row()];
        return index.column() == 0 ? row.first : row.second;
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return {};
        return section == 0 ? QStringLiteral("ヘッダ") : QStringLiteral("値");
    }

private:
    TFrameMailPreview::THeaderRows FRows;
};

TFrameMailPreview::TFrameMailPreview(QWidget* parent)
    : QWidget(parent), FUi(std::make_unique<Ui::TFrameMailPreview>()) {
    FUi->setupUi(this);
    FHeaderModel = new TMailHeaderModel(this);
    FUi->ListViewHeader->setModel(FHeaderModel);
    FUi->ListViewHeader->header()->resizeSection(0, 100);
    // A stretched last section would follow the view's width; without it the value column can take
    // the width ShowMail gives it from its contents.
    FUi->ListViewHeader->header()->setStretchLastSection(false);
    TFontAdapter::ApplyFont(*FUi->RichEditMail, TConfigFile::GetInstance().GetMailBodyControlFont());
    // The body takes most of the height, the header list what its few rows need.
    FUi->Splitter1->setStretchFactor(1, 1);
    FUi->Splitter1->setSizes({120, 180});
}

TFrameMailPreview::~TFrameMailPreview() = default;

void TFrameMailPreview::Clear() {
    FHeaderModel->SetRows({});
    FUi->RichEditMail->clear();
}

TFrameMailPreview::THeaderRows TFrameMailPreview::HeaderRows(const IMailData& mail) {
    THeaderRows rows;
    const IMailAddressPairPtr from = mail.GetFrom();
    rows.append({QStringLiteral("差出人(From)"), from ? from->GetText() : QString()});
    // Each address gets a row of its own with the label repeated: two To addresses give two To
    // rows, and an empty list gives none.
    for (const auto& [label, list] :
         {std::pair{QStringLiteral("宛先(To)"), mail.GetTo()}, std::pair{QStringLiteral("CC"), mail.GetCc()},
          std::pair{QStringLiteral("BCC"), mail.GetBcc()}}) {
        for (const IMailAddressPairPtr& pair : list)
            rows.append({label, pair->GetText()});
    }
    for (const IMailDataAttachedPtr& file : mail.GetAttached())
        rows.append({QStringLiteral("添付ファイル"), file->GetName() + u'(' + file->GetPath() + u')'});
    rows.append({QStringLiteral("件名(Subject)"), mail.GetSubject()});
    for (const QString& line : mail.GetHeader()) {
        // Only the first equals sign splits the line: "A=b=c" becomes "A" and "b=c". Without one,
        // indexOf gives -1, left(-1) returns the whole line and the value stays empty.
        const qsizetype equals = line.indexOf(u'=');
        rows.append({line.left(equals), equals < 0 ? QString() : line.mid(equals + 1)});
    }
    return rows;
}

void TFrameMailPreview::ShowMail(const IMailData& mail) {
    // Painting is held back until rows and column widths are both set, so the list does not show
    // the steps between.
    FUi->ListViewHeader->setUpdatesEnabled(false);
    FHeaderModel->SetRows(HeaderRows(mail));
    FUi->RichEditMail->setPlainText(
        QString(mail.GetBody()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    FUi->RichEditMail->moveCursor(QTextCursor::Start);
    for (int column = 0; column < 2; ++column)
        FUi->ListViewHeader->resizeColumnToContents(column);
    FUi->ListViewHeader->setUpdatesEnabled(true);
}
