#pragma once

#include <QDialog>
#include <memory>

#include "mail/model/MailData.h"

class QLineEdit;
class TConfigFile;
class TProject;
namespace Ui {
class TFormSendMailTest;
}

// Sends one built mail, with fields the user may change, to addresses of their choosing through
// the send-run window and the project's selected server.
class TFormSendMailTest : public QDialog {
    Q_OBJECT
public:
    explicit TFormSendMailTest(QWidget* owner);
    ~TFormSendMailTest() override;

    void SetProject(TProject& project);
    void SetMailData(const IMailData& mail);
    IMailDataAttachedPtr GetAttached(int row) const;

    static constexpr int HelpContext = 15;

private:
    void EditAddressText(QLineEdit* edit);
    void ActionAttachedInsertExecute();
    void ActionAttachedUpdateExecute();
    void ActionAttachedDeleteExecute();
    void ListViewAttachedSelectItem();
    void ActionConfigSmtpExecute();
    void ActionMailSendExecute();
    void AddAttachedRow(const IMailDataAttachedPtr& attached);
    // The mail as the fields hold it now.
    IMailDataPtr BuildMail() const;
    void BindActions();

    std::unique_ptr<Ui::TFormSendMailTest> FUi;
    TConfigFile& FConfigFile;
    TProject* FProject = nullptr;
};
