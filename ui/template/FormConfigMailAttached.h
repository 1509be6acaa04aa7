#pragma once

#include <QDialog>
#include <memory>

#include "mail/model/MailDataAttached.h"

class QMenu;
class TListViewBinding;
namespace Ui {
class TFormConfigMailAttached;
}

// The dialog that edits the template's attachment list. It works on a list of its own, so the
// caller's list stays as it was unless it takes this one back on OK.
class TFormConfigMailAttached : public QDialog {
    Q_OBJECT
public:
    explicit TFormConfigMailAttached(QWidget* owner);
    ~TFormConfigMailAttached() override;

    // The same attachment objects, in a sequence of the dialog's own.
    void SetAttachedList(const TMailDataAttachedDynArray& list);
    TMailDataAttachedDynArray GetAttachedList() const { return FAttachedList; }

private:
    void ActionAttachedInsertExecute();
    void ActionAttachedUpdateExecute();
    void ActionAttachedDeleteExecute();
    void Rebuild();

    std::unique_ptr<Ui::TFormConfigMailAttached> FUi;
    QMenu* FPopupMenuListView;
    TListViewBinding* FListView;
    TMailDataAttachedDynArray FAttachedList;
};
