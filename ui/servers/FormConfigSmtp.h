#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class TFormConfigSmtp;
}
class TNamedMailServerConfig;
struct TConfigSmtpInput;

// The editor of one server setting: every field, the input checks in one message, and the
// connection test on what is typed.
class TFormConfigSmtp : public QDialog {
    Q_OBJECT

public:
    // The fields show a new setting's defaults.
    explicit TFormConfigSmtp(QWidget* owner);
    ~TFormConfigSmtp() override;

    void SetConfig(const TNamedMailServerConfig& config);
    void GetConfig(TNamedMailServerConfig& config) const;
    // Tells every broken rule in one warning; true when there is none.
    bool ValidateInput();

private:
    TConfigSmtpInput Input() const;
    void ShowInput(const TConfigSmtpInput& input);
    void BtnConfigTestClick();
    void CheckBoxSmtpAuthClick();
    void CheckBoxPopBeforeSmtpClick();
    void CheckBoxSmtpPassowrdShowClick();
    void CheckBoxPopUserPasswordShowClick();

    std::unique_ptr<Ui::TFormConfigSmtp> FUi;
};
