#pragma once

#include <QDialog>
#include <memory>

#include "mail/model/MailDataAttached.h"

class QAction;
namespace Ui {
class TFormConfigMailAttachedEdit;
}

// The dialog that edits one attachment: the file's path and the name it is sent under. For the
// template the fields take merge tags (EnableTagEdit); for the test mail they do not.
class TFormConfigMailAttachedEdit : public QDialog {
    Q_OBJECT
public:
    explicit TFormConfigMailAttachedEdit(QWidget* owner);
    ~TFormConfigMailAttachedEdit() override;

    void EnableTagEdit();
    void SetMailDataAttached(const IMailDataAttachedPtr& attached);
    // A new attachment of the two texts as typed, with the default content type.
    IMailDataAttachedPtr GetMailDataAttached() const;

    // The file filter of the browse button.
    static const QString OpenDialogFilter;

private:
    bool BtnOkClick();
    void SpeedButton1Click();

    std::unique_ptr<Ui::TFormConfigMailAttachedEdit> FUi;
    QAction* FPathTagButton;
    QAction* FNameTagButton;
    bool FTagEdit = false;
};
