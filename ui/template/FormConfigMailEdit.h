#pragma once

#include <QDialog>
#include <memory>

#include "mail/model/MailAddressPair.h"

namespace Ui {
class TFormConfigMailEdit;
}

// The dialog that edits one address of a template list: a display name and a mail address, both
// of which may hold merge tags.
class TFormConfigMailEdit : public QDialog {
    Q_OBJECT
public:
    explicit TFormConfigMailEdit(QWidget* owner);
    ~TFormConfigMailEdit() override;

    void SetMailAddressPair(const IMailAddressPairPtr& pair);
    // A new pair of the two texts as typed.
    IMailAddressPairPtr GetMailAddressPair() const;

private:
    bool BtnOkClick();

    std::unique_ptr<Ui::TFormConfigMailEdit> FUi;
};
