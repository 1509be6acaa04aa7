#pragma once

#include <QWidget>
#include <memory>

#include "mail/model/MailAddressPair.h"

class QAction;
class QMenu;
class TListViewBinding;
namespace Ui {
class TFrameMailAddressListEdit;
}

// Shows and edits one address list of the template (To, or Cc or Bcc in their dialog). The pair
// objects are never changed: an edited address is a new pair that takes the old one's place, so
// the objects may be shared with the template.
class TFrameMailAddressListEdit : public QWidget {
    Q_OBJECT
public:
    explicit TFrameMailAddressListEdit(QWidget* owner = nullptr);
    ~TFrameMailAddressListEdit() override;

    // The list's pair objects themselves, in order.
    void SetAddressList(const TMailAddressPairDynArray& list);
    TMailAddressPairDynArray GetAddressList() const { return FAddressList; }

    // The hints of the list and of its three actions.
    void SetHints(const QString& list, const QString& insert, const QString& update, const QString& remove);

private:
    void ActionAddressInsertExecute();
    void ActionAddressUpdateExecute();
    void ActionAddressDeleteExecute();
    void Rebuild();

    std::unique_ptr<Ui::TFrameMailAddressListEdit> FUi;
    QMenu* FPopupMenuListView;
    TListViewBinding* FListView;
    TMailAddressPairDynArray FAddressList;
};
