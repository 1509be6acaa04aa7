#pragma once

#include <QDialog>
#include <memory>

#include "mail/model/MailAddressPair.h"

namespace Ui {
class TFormConfigMailCc;
}

// The dialog that edits the template's Cc or Bcc list; the caller sets the caption.
class TFormConfigMailCc : public QDialog {
    Q_OBJECT
public:
    explicit TFormConfigMailCc(QWidget* owner);
    ~TFormConfigMailCc() override;

    void SetAddressList(const TMailAddressPairDynArray& list);
    TMailAddressPairDynArray GetAddressList() const;

private:
    std::unique_ptr<Ui::TFormConfigMailCc> FUi;
};
