#pragma once

#include <QDialog>
#include <memory>

#include "mail/project/ImportEMailInfo.h"

namespace Ui {
class TFormImportEMailInfo;
}

// Lets the user pick the parts of a read mail that go into the template.
class TFormImportEMailInfo : public QDialog {
    Q_OBJECT
public:
    explicit TFormImportEMailInfo(QWidget* owner);
    ~TFormImportEMailInfo() override;

    // Asks for a file and reads it into info; false when the user cancels the picker. A file that
    // cannot be read raises, with info unchanged.
    static bool GetImportEMailInfo(QWidget* owner, TImportEMailInfo& info);
    // The whole road: the file, then this dialog; true with the flags the user left when confirmed.
    static bool ImportInteractively(QWidget& owner, TImportEMailInfo& info);

    void SetImportEMailInfo(const TImportEMailInfo& info);
    const TImportEMailInfo& ImportEMailInfo() const { return FImportEMailInfo; }

    static constexpr int HelpContext = 37;

private:
    void BtnOkClick();

    std::unique_ptr<Ui::TFormImportEMailInfo> FUi;
    TImportEMailInfo FImportEMailInfo;
};
