/*
 * Edits extraction conditions as a tree beside input boxes for column, word and type.
 * SetExtractionConditionItems copies conditions into nodes through AddConditionNode, and
 * GetExtractionConditionItems builds a new list back through BuildConditionItem. In between,
 * nesting lives in the tree nodes alone, so moving or deleting a node needs no change to the
 * stored items. Adding and updating both take their condition from CreateItemFromInput, which
 * yields null when ValidateInput has warned the user.
 */
#include "ui/conditions/FormExtractionEdit.h"

#include <QPushButton>

#include "platform/Exception.h"
#include "text/csv/CsvUtility.h"
#include "text/csv/GlobalCsv.h"
#include "ui/common/ActionButton.h"
#include "ui/common/CursorHourGlass.h"
#include "ui/common/Hints.h"
#include "ui/common/SlotGuard.h"
#include "ui/common/UiServices.h"
#include "ui/conditions/ExtractionConditionTree.h"
#include "ui/conditions/FormExtractionPreview.h"
#include "ui/template/DialogButtons.h"
#include "ui_FormExtractionEdit.h"

namespace {

// These are positions in the type box and at the same time the condition types stored in the
// items, so they must keep to the order of EditorCaptions.
constexpr int TypeExistValue = 7;
constexpr int TypeNotExistValue = 8;
constexpr int TypeRegexp = 9;

}  // namespace

TFormExtractionEdit::TFormExtractionEdit(QWidget* owner)
    : QDialog(owner), FUi(std::make_unique<Ui::TFormExtractionEdit>()) {
    FUi->setupUi(this);
    // Long column lists are not measured entry by entry.
    FUi->ComboBoxCol->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    FUi->ComboBoxCol->setMinimumContentsLength(24);
    FUi->ComboBoxCol->setMaxVisibleItems(20);
    FUi->ComboBoxType->addItems(CsvExtractionConditionItem::EditorCaptions());
    FUi->ComboBoxType->setCurrentIndex(0);
    CreateActions();
    TDialogButtons::Bind(*this, *FUi->BtnOk, *FUi->BtnCancel, *FUi->BtnHelp, 25);
    SetHint(FUi->BtnOk, QStringLiteral("|設定を登録します。"));
    SetHint(FUi->BtnCancel, QStringLiteral("|設定を破棄します。"));
    SetHint(FUi->BtnHelp, QStringLiteral("ヘルプを表示します。"));
    connect(FUi->ComboBoxType, &QComboBox::activated, this,
            GuardedSlot(this, [this] { ComboBoxTypeChange(); }));
    connect(FUi->TreeViewItem, &QTreeWidget::itemDoubleClicked, this,
            GuardedSlot(this, [this] { TreeViewItemDblClick(); }));
    ShowStatusTips(*this, *FUi->StatusBar1);

    // An empty document (a new project) offers every column, as no document does.
    const TCsv* csv = TGlobalCsv::GetInstance().GetCsv();
    AddColumnItems(csv && csv->GetColSize() > 0 ? csv->GetColSize() : TCsvUtility::MAX_COL_COUNT);
    FUi->ComboBoxCol->setCurrentIndex(FUi->ComboBoxCol->count() > 0 ? 0 : -1);
}

TFormExtractionEdit::~TFormExtractionEdit() = default;

void TFormExtractionEdit::CreateActions() {
    const struct {
        QAction* FAction;
        QPushButton* FButton;
        const char* FHint;
        void (TFormExtractionEdit::*FExecute)();
    } actions[] = {
        {FUi->ActionItemAnd, FUi->BtnItemAnd,
         "AND条件を追加します。|入力された条件をAND条件として追加します。",
         &TFormExtractionEdit::ActionItemAndExecute},
        {FUi->ActionItemOr, FUi->BtnItemOr, "OR条件を追加します。|入力された条件をOR条件として追加します。",
         &TFormExtractionEdit::ActionItemOrExecute},
        {FUi->ActionItemUpdate, FUi->BtnItemUpdate,
         "選択されている条件を置換します。|選択されている条件を置換します。",
         &TFormExtractionEdit::ActionItemUpdateExecute},
        {FUi->ActionItemDelete, FUi->BtnItemDelete,
         "選択されている条件を削除します。|選択されている条件を削除します。",
         &TFormExtractionEdit::ActionItemDeleteExecute},
        {FUi->ActionPreview, FUi->BtnPreview,
         "プレビューを表示します。|設定された条件による選択結果を表示します。",
         &TFormExtractionEdit::ActionPreviewExecute},
    };
    for (const auto& a : actions) {
        SetHint(a.FAction, QString::fromUtf8(a.FHint));
        // The method pointer is captured by value because the table is gone once this method
        // returns.
        connect(a.FAction, &QAction::triggered, this,
                GuardedSlot(this, [this, execute = a.FExecute] { (this->*execute)(); }));
        BindToAction(a.FButton, a.FAction);
    }
    FUi->TreeViewItem->setContextMenuPolicy(Qt::ActionsContextMenu);
    // The context menu offers the four actions that change the tree; the preview is left out.
    FUi->TreeViewItem->addActions(
        {FUi->ActionItemAnd, FUi->ActionItemOr, FUi->ActionItemUpdate, FUi->ActionItemDelete});
}

// With 5 entries present, a count of 8 adds indexes 5 to 7, and a count of 5 or less adds nothing.
// The position of an entry is its column number, so entries must stay in order and without gaps.
void TFormExtractionEdit::AddColumnItems(int count) {
    const TGlobalCsv& global = TGlobalCsv::GetInstance();
    const TCsv* csv = global.GetCsv();
    // The title text is read from row 0, so that row has to exist.
    const bool titles = global.IsCsvFirstLineIsTitle() && csv && csv->GetRowSize() > 0;
    const QStringList letters = TCsvUtility::GetColNames(count, QString(), QString());
    QStringList entries;
    for (int i = FUi->ComboBoxCol->count(); i < count; ++i) {
        const QString name = letters.value(i);
        entries.append(titles ? name + QLatin1Char('(') + csv->GetCell(0, i) + QLatin1Char(')') : name);
    }
    // In one step: the list may take 16384 entries.
    FUi->ComboBoxCol->addItems(entries);
}

// A null list adds nothing. Nodes already in the tree stay, so a second call appends to them.
void TFormExtractionEdit::SetExtractionConditionItems(const ICsvExtractionConditionItemListPtr& items) {
    for (int i = 0; items && i < items->GetCount(); ++i)
        AddConditionNode(nullptr, *items->GetItems(i));
}

TCsvExtractionConditionItemNode* TFormExtractionEdit::AddConditionNode(
    QTreeWidgetItem* parent, const ICsvExtractionConditionItem& item) {
    // The text first: an unknown type raises before a node exists.
    auto* node = new TCsvExtractionConditionItemNode(item.Text());
    // Column, word and type alone are passed on. The children become nodes of their own below, and
    // BuildConditionItem adds them back from there.
    node->SetItem(CsvExtractionConditionItem::Create(item.GetCol(), item.GetWord(), item.GetConditionType()));
    if (parent != nullptr)
        parent->addChild(node);
    else
        FUi->TreeViewItem->addTopLevelItem(node);
    const ICsvExtractionConditionItemListPtr children = item.GetItems();
    for (int i = 0; i < children->GetCount(); ++i)
        AddConditionNode(node, *children->GetItems(i));
    return node;
}

ICsvExtractionConditionItemListPtr TFormExtractionEdit::GetExtractionConditionItems() const {
    ICsvExtractionConditionItemListPtr items =
        CsvExtractionConditionItem::CreateCsvExtractionConditionItemList();
    const QTreeWidget& tree = *FUi->TreeViewItem;
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        items->Add(BuildConditionItem(*tree.topLevelItem(i)));
    return items;
}

ICsvExtractionConditionItemPtr TFormExtractionEdit::BuildConditionItem(const QTreeWidgetItem& node) const {
    const auto& conditionNode = static_cast<const TCsvExtractionConditionItemNode&>(node);
    // The clone keeps the node's own item free of children. Adding them to that item directly
    // would append them again on the next call, for instance at a preview followed by OK.
    ICsvExtractionConditionItemPtr item =
        conditionNode.Item() ? conditionNode.Item()->Clone() : CsvExtractionConditionItem::Create();
    for (int i = 0; i < node.childCount(); ++i)
        item->GetItems()->Add(BuildConditionItem(*node.child(i)));
    return item;
}

bool TFormExtractionEdit::ValidateInput() {
    const auto warn = [this](const QString& text) {
        UiServices().MessageDlg(this, text, TMsgDlgType::Warning, TMsgDlgButtons::Ok);
        return false;
    };
    if (FUi->ComboBoxCol->currentIndex() < 0)
        return warn(QStringLiteral("列が選択されていません。"));
    // A hidden box means that the type takes no word. isHidden tells of explicit hiding, so the
    // test also holds while the dialog itself is not on screen.
    if (!FUi->EditWord->isHidden() && FUi->EditWord->text().isEmpty())
        return warn(QStringLiteral("値が入力されていません。"));
    // No type is chosen after a double click on a condition whose type is not in the list.
    if (FUi->ComboBoxType->currentIndex() < 0)
        return warn(QStringLiteral("条件が選択されていません。"));
    // A pattern that cannot be compiled would only fail later, on every row tested.
    if (FUi->ComboBoxType->currentIndex() == TypeRegexp) {
        try {
            // The empty text is there just to get the pattern compiled; the result is dropped and
            // the exception is what counts.
            CsvExtractionConditionItem::MatchRegexp(QString(), FUi->EditWord->text());
        } catch (const Exception& e) {
            FUi->EditWord->setFocus();
            return warn(e.Message());
        }
    }
    return true;
}

// Null means that the user has been warned already, so callers simply return.
ICsvExtractionConditionItemPtr TFormExtractionEdit::CreateItemFromInput() {
    if (!ValidateInput())
        return nullptr;
    // Box positions serve directly as column number and type: the third column entry gives column
    // 2.
    return CsvExtractionConditionItem::Create(FUi->ComboBoxCol->currentIndex(), FUi->EditWord->text(),
                                              FUi->ComboBoxType->currentIndex());
}

void TFormExtractionEdit::AddInputNode(QTreeWidgetItem* parent) {
    const auto cursor = CreateCursorHourGlass();
    const ICsvExtractionConditionItemPtr item = CreateItemFromInput();
    if (!item)
        return;
    TCsvExtractionConditionItemNode* node = AddConditionNode(parent, *item);
    if (parent != nullptr)
        parent->setExpanded(true);
    // The new node becomes the selected one, so pressing AND twice makes a chain of parent and
    // child, not two siblings.
    FUi->TreeViewItem->setCurrentItem(node);
}

// The new condition goes below the selected one. Without a selection the parent is null and it
// becomes a top-level alternative.
void TFormExtractionEdit::ActionItemAndExecute() {
    AddInputNode(FUi->TreeViewItem->SelectedNode());
}

void TFormExtractionEdit::ActionItemOrExecute() {
    TCsvExtractionConditionItemNode* selected = FUi->TreeViewItem->SelectedNode();
    // The new node becomes a sibling of the selected one. With B selected below A, OR adds to A's
    // children, whereas AND adds to B's; for a top-level node parent() is null, which gives a new
    // alternative.
    AddInputNode(selected != nullptr ? selected->parent() : nullptr);
}

void TFormExtractionEdit::ActionItemUpdateExecute() {
    TCsvExtractionConditionItemNode* selected = FUi->TreeViewItem->SelectedNode();
    if (selected == nullptr)
        return;
    const ICsvExtractionConditionItemPtr item = CreateItemFromInput();
    if (!item)
        return;
    // Text and item are replaced together, since the tree shows the text while the result is built
    // from the item. Child nodes stay below the changed condition.
    selected->setText(0, item->Text());
    selected->SetItem(item);
}

void TFormExtractionEdit::ActionItemDeleteExecute() {
    TCsvExtractionConditionItemNode* selected = FUi->TreeViewItem->SelectedNode();
    if (selected == nullptr)
        return;
    if (UiServices().MessageDlg(this, QStringLiteral("選択されている条件を削除します。\nよろしいですか？"),
                                TMsgDlgType::Confirmation, TMsgDlgButtons::YesNoCancel) != TModalResult::Yes)
        return;
    // Deleting the item takes it out of the tree and deletes its child nodes with it.
    delete selected;
}

void TFormExtractionEdit::ActionPreviewExecute() {
    TFormExtractionPreview preview(this);
    // The preview tests the tree as it stands, before anything is confirmed with OK.
    preview.SetExtractionConditionItems(GetExtractionConditionItems());
    UiServices().ExecDialog(preview);
}

void TFormExtractionEdit::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Nodes start out collapsed, so conditions added before the dialog is shown would hide their
    // children.
    FUi->TreeViewItem->expandAll();
}

void TFormExtractionEdit::ShowWordFor(int type) {
    const bool hidden = type == TypeExistValue || type == TypeNotExistValue;
    FUi->EditWord->setHidden(hidden);
    FUi->LabelWord->setHidden(hidden);
}

void TFormExtractionEdit::ComboBoxTypeChange() {
    ShowWordFor(FUi->ComboBoxType->currentIndex());
}

void TFormExtractionEdit::TreeViewItemDblClick() {
    TCsvExtractionConditionItemNode* selected = FUi->TreeViewItem->SelectedNode();
    if (selected == nullptr || !selected->Item())
        return;
    const ICsvExtractionConditionItem& item = *selected->Item();
    // A condition may name a column beyond the loaded document. With 5 entries and column 9 the
    // list grows to 10, so index 9 can be selected.
    if (item.GetCol() >= FUi->ComboBoxCol->count())
        AddColumnItems(item.GetCol() + 1);
    FUi->ComboBoxCol->setCurrentIndex(item.GetCol());
    FUi->EditWord->setText(item.GetWord());
    const int type = item.GetConditionType();
    // A type beyond the list leaves the box without a choice, and ValidateInput refuses the input
    // until one is made.
    FUi->ComboBoxType->setCurrentIndex(type < FUi->ComboBoxType->count() ? type : -1);
    // Setting the index from code does not emit activated, so the word box has to be brought in
    // line here.
    ShowWordFor(FUi->ComboBoxType->currentIndex());
}

// Makes the same move as a drop on target; a missing selection or target changes nothing.
void TFormExtractionEdit::TreeViewItemDragDrop(QTreeWidgetItem* target) {
    FUi->TreeViewItem->MoveNode(FUi->TreeViewItem->SelectedNode(), target);
}
