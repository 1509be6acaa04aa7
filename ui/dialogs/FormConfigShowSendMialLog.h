#pragma once

#include <QDialog>
#include <memory>

class QMenu;
class QStringListModel;
namespace Ui {
class TFormConfigShowSendMialLog;
}

// Reads the protocol logs of the log folder: their names on the left, the chosen one's text on the
// right. It only reads; no log file is ever changed.
class TFormConfigShowSendMialLog : public QDialog {
    Q_OBJECT
public:
    TFormConfigShowSendMialLog(QWidget* owner, QString logFolder);
    ~TFormConfigShowSendMialLog() override;

    // The regular files of folder named "*.LOG" in any case, sorted without regard to case.
    static QStringList LogFileNames(const QString& folder);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void ListBoxFileClick();
    void EditSelectAll1Execute();
    void ActionCopyExecute();
    void FileSaveAs1Accept(const QString& fileName);
    void FileSaveAs1Execute();

    std::unique_ptr<Ui::TFormConfigShowSendMialLog> FUi;
    QString FLogFolder;
    QStringListModel* FFiles;
    QMenu* FPopupMenuRichEditLog;
    bool FShown = false;
};
