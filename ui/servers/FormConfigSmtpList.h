#pragma once

#include <QDialog>
#include <functional>
#include <memory>

namespace Ui {
class TFormConfigSmtpList;
}
class TConfigSmtpListModel;
class TNamedMailServerConfigList;

// The project's mail servers: add, change, delete, copy and choose the one in use. The dialog
// works on its own copy of the list; the caller takes it with Assign when the dialog ends with OK.
class TFormConfigSmtpList : public QDialog {
    Q_OBJECT

public:
    TFormConfigSmtpList(QWidget* owner, const TNamedMailServerConfigList& list);
    ~TFormConfigSmtpList() override;

    // The working copy, owned by the dialog.
    const TNamedMailServerConfigList& GetConfigList() const;

private:
    int SelectedRow() const;
    // Runs a command of the model and shows its outcome: the row it answers selected and the
    // server in use chosen.
    void Apply(const std::function<int()>& command);
    void ActionConfigInsertExecute();
    void ActionConfigUpdateExecute();
    void ActionConfigDeleteExecute();
    void ActionConfigCopyExecute();
    void ComboBoxSelectedChange();

    std::unique_ptr<Ui::TFormConfigSmtpList> FUi;
    TConfigSmtpListModel* FModel;  // a child of the dialog
};
