#pragma once

#include <QDialog>
#include <memory>
#include <optional>

#include "text/strings/FontDescription.h"

class QLineEdit;
class TConfigFile;
namespace Ui {
class TFormConfigEnv;
}

// The user's own settings (start-up, sending, logs, the body font) and the association of the
// project files with the program. OK writes the settings file; the association buttons act at once.
class TFormConfigEnv : public QDialog {
    Q_OBJECT
public:
    explicit TFormConfigEnv(QWidget* owner);
    ~TFormConfigEnv() override;

    static constexpr int HelpContext = 8;
    static const QString Extension;

private:
    void ShowMailBodyFont(const std::optional<TFontDescription>& font);
    bool CheckInput();
    void ActionExecOkExecute();
    void ActionLogAutoSaveDirChangeExecute();
    void ActionLogAutoSaveDirOpenExecute();
    void ActionFontConfigExecute();
    void LinkExtension(bool allUsers);
    void UnlinkExtension(bool allUsers);
    void Refuse(QWidget* page, QLineEdit* edit, const QString& message);
    void BindActions();

    std::unique_ptr<Ui::TFormConfigEnv> FUi;
    TConfigFile& FConfigFile;
    std::optional<TFontDescription> FFont;
};
