#pragma once

#include <QDialog>
#include <memory>

class TMailAddressEditor;
namespace Ui {
class TFormSendMailAddressList;
}

// Edits one address header of the test mail as a table of names and addresses.
class TFormSendMailAddressList : public QDialog {
    Q_OBJECT
public:
    explicit TFormSendMailAddressList(QWidget* owner);
    ~TFormSendMailAddressList() override;

    void SetAddressText(const QString& text);
    // The rows with an address, as one header text; rows without one are dropped.
    QString GetAddressText() const;

    static constexpr int HelpContext = 16;

private:
    std::unique_ptr<Ui::TFormSendMailAddressList> FUi;
};
