#pragma once

#include <QDialog>
#include <memory>

class QAction;
class QLineEdit;
namespace Ui {
class TFormMakeAutoExecBatchFile;
}

// Writes the one-line batch file that runs a project unattended.
class TFormMakeAutoExecBatchFile : public QDialog {
    Q_OBJECT
public:
    explicit TFormMakeAutoExecBatchFile(QWidget* owner);
    ~TFormMakeAutoExecBatchFile() override;

    void SetFileNames(const QString& projectFile, const QString& csvFile);

    static constexpr int HelpContext = 30;

private:
    void EditProjectRightButtonClick();
    void EditCsvRightButtonClick();
    void ActionFileMakeExecute();
    // The browse button inside an edit, on its right.
    QAction* AddBrowseButton(QLineEdit* edit, const char* name);
    void Browse(QLineEdit* edit, const QString& defaultExt, const QString& filter);

    std::unique_ptr<Ui::TFormMakeAutoExecBatchFile> FUi;
};
