#pragma once

#include <QDialog>
#include <memory>

#include "mail/project/Project.h"

class QButtonGroup;
namespace Ui {
class TFormConfigProject;
}

// The project's options outside the template and the CSV page: on-load behaviour, connection
// retries and the mail servers. It works on its own copy; the caller takes it back on OK only.
class TFormConfigProject : public QDialog {
    Q_OBJECT
public:
    explicit TFormConfigProject(QWidget* owner);
    ~TFormConfigProject() override;

    void SetProject(const TProject& project);
    void GetProject(TProject& project);

    static constexpr int HelpContext = 19;

private:
    void BtnConfigSmtpClick();

    std::unique_ptr<Ui::TFormConfigProject> FUi;
    TProject FProject;
    QButtonGroup* FRowSelect;
};
