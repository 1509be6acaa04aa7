/*
 * Edits mail headers as rows of name and data. FRows holds the rows and decides whether an entry
 * is ignored, refused, replaces another or is appended; the window turns that answer into a
 * message or a redraw. Clicking a row copies it into the entry fields, from which the add button
 * hands it back to FRows. The table shows copies of the texts, so a change to FRows has to be
 * followed by Rebuild.
 */
#include "ui/template/FormConfigMailHeader.h"

#include <QStatusBar>

#include "ui/common/Hints.h"
#include "ui/common/SlotGuard.h"
#include "ui/common/UiServices.h"
#include "ui/template/DialogButtons.h"
#include "ui/template/ListViewBinding.h"
#include "ui/template/TagEditAdapter.h"
#include "ui_FormConfigMailHeader.h"

const QStringList TFormConfigMailHeader::HeaderSuggestions = {
    QStringLiteral("Disposition-Notification-To"),
    QStringLiteral("Reply-To"),
    QStringLiteral("Sender"),
    QStringLiteral("Mail-Followup-To"),
    QStringLiteral("Mail-Reply-To"),
    QStringLiteral("Organization"),
    QStringLiteral("Precedence"),
    QStringLiteral("Return-Receipt-To"),
};

TFormConfigMailHeader::TFormConfigMailHeader(QWidget* owner)
    : QDialog(owner), FUi(std::make_unique<Ui::TFormConfigMailHeader>()) {
    FUi->setupUi(this);
    ShowStatusTips(*this, *FUi->StatusBar1);
    // Width is shared one to two: of 300 pixels, column 0 gets about 100 and column 1 about 200,
    // as far as minimum widths allow.
    FUi->LayoutEntry->setColumnStretch(0, 1);
    FUi->LayoutEntry->setColumnStretch(1, 2);
    FListView =
        new TListViewBinding(*FUi->ListViewHeader, {QStringLiteral("ヘッダ"), QStringLiteral("データ")},
                             TListViewBinding::TColumnWidths::FitContent);
    FUi->ComboBoxHeader->addItems(HeaderSuggestions);
    // Filling an empty combo box makes its first item current; -1 undoes that, so the dialog opens
    // with no header name chosen.
    FUi->ComboBoxHeader->setCurrentIndex(-1);
    TTagEditAdapter::AddTagButton(*FUi->EditData);
    TTagEditAdapter::AttachTagMenu(*FUi->EditData);
    SetHint(FUi->ListViewHeader, QStringLiteral("送出ヘッダ|送出ヘッダ"));
    SetHint(FUi->ComboBoxHeader, QStringLiteral("編集するヘッダを入力します。|編集するヘッダを入力します。"));
    SetHint(FUi->EditData, QStringLiteral("ヘッダのデータを入力します。|ヘッダのデータを入力します。"));
    SetHint(FUi->BtnAdd, QStringLiteral("ヘッダとデータを登録します。|ヘッダとデータを登録します。"));
    SetHint(FUi->BtnDelete,
            QStringLiteral("選択されているヘッダを削除します。|選択されているヘッダを削除します。"));
    SetHint(FUi->BitBtn1, QStringLiteral("ヘルプを表示します。|ヘルプを表示します。"));
    SetHint(FUi->BitBtn2, QStringLiteral("設定された内容を登録し、元の画面に戻ります。|"
                                         "設定された内容を登録し、元の画面に戻ります。"));
    SetHint(FUi->BitBtn3, QStringLiteral("設定された内容を破棄し、元の画面に戻ります。|"
                                         "設定された内容を破棄し、元の画面に戻ります。"));
    // Bind takes OK, Cancel and Help in that order, so BitBtn2 accepts, BitBtn3 rejects and
    // BitBtn1 opens the help. OK does not add text that is still in the entry fields.
    TDialogButtons::Bind(*this, *FUi->BitBtn2, *FUi->BitBtn3, *FUi->BitBtn1, 17);
    connect(FUi->BtnAdd, &QPushButton::clicked, this, GuardedSlot(this, [this] {
                AddHeader(FUi->ComboBoxHeader->currentText(), FUi->EditData->text());
            }));
    connect(FUi->BtnDelete, &QPushButton::clicked, this, GuardedSlot(this, [this] { BtnDeleteClick(); }));
    // This signal comes from mouse clicks, so a selection set by code in Rebuild does not
    // overwrite what is being typed.
    connect(FUi->ListViewHeader, &QAbstractItemView::clicked, this,
            GuardedSlot(this, [this] { ListViewHeaderClick(); }));
}

TFormConfigMailHeader::~TFormConfigMailHeader() = default;

void TFormConfigMailHeader::SetHeaders(const QStringList& lines) {
    FRows.SetHeaders(lines);
    Rebuild(-1);
}

void TFormConfigMailHeader::AddHeader(const QString& name, const QString& value) {
    switch (FRows.AddHeader(name, value)) {
        case TMailHeaderRows::TAddResult::Ignored:
            return;
        case TMailHeaderRows::TAddResult::RefusedName:
            UiServices().MessageDlg(this,
                                    QStringLiteral("ヘッダ名に使えない文字が含まれています。\n"
                                                   "ヘッダ名は、空白、コロン(:)、等号(=)を除く半角の英数字と"
                                                   "記号で入力してください。"),
                                    TMsgDlgType::Warning, TMsgDlgButtons::Ok);
            FUi->ComboBoxHeader->setFocus();
            return;
        case TMailHeaderRows::TAddResult::RefusedData:
            // The value has already been refused, so the call is made for its warning and focus
            // change, and its result is not needed.
            TDialogButtons::RefuseLineBreaks(this, *FUi->EditData, value, QStringLiteral("ヘッダのデータ"));
            return;
        case TMailHeaderRows::TAddResult::Replaced:
        case TMailHeaderRows::TAddResult::Appended:
            // The selected index is read before Rebuild refills the table, so it is still the
            // user's own choice of row.
            Rebuild(FListView->GetSelectedIndex());
            return;
    }
}

void TFormConfigMailHeader::BtnDeleteClick() {
    const int index = FListView->GetSelectedIndex();
    if (index < 0)
        return;
    FRows.Delete(index);
    // Keeping the old index would select the row that moved into the gap, and a second press of
    // the button would delete that one too.
    Rebuild(-1);
}

void TFormConfigMailHeader::ListViewHeaderClick() {
    const int index = FListView->GetSelectedIndex();
    // Without a selected row the entry fields keep their text, and a negative index is not cast to
    // size_t.
    if (index < 0)
        return;
    const TMailHeaderRows::TRow& row = FRows.GetRows()[size_t(index)];
    FUi->ComboBoxHeader->setCurrentText(row.FName);
    FUi->EditData->setText(row.FData);
}

// Rows change in place, so the selected row stays selected; a deleted one leaves none.
void TFormConfigMailHeader::Rebuild(int selected) {
    QList<QStringList> rows;
    // Rows go out in the order of FRows, since deleting and clicking use the table's row index on
    // FRows directly. The order of the cells follows the two column headings set in the
    // constructor.
    for (const TMailHeaderRows::TRow& row : FRows.GetRows())
        rows.append({row.FName, row.FData});
    FListView->ShowRows(rows, selected);
}
