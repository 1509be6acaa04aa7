#pragma once

#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <optional>

#include "ui/common/UiServices.h"

// A message box that a window showed.
struct TAskedMessage {
    QString Text;
    TMsgDlgType Type;
    TMsgDlgButtons Buttons;
};

// UI services for tests: installed for its lifetime, they answer every ask from scripted queues
// (first in, first out, one queue per kind) and record what was asked. An ask with no answer
// queued fails the test and is answered as a cancel, so no test ever blocks on a dialog; answers
// left unused at the end fail the test too.
class TTestUiServices : public IUiServices {
public:
    using TDialogHandler = std::function<int(QDialog&)>;

    TTestUiServices();
    ~TTestUiServices() override;
    TTestUiServices(const TTestUiServices&) = delete;
    TTestUiServices& operator=(const TTestUiServices&) = delete;

    void AnswerMessage(TModalResult answer);
    // The handler gets the dialog before it would run (not shown); it may fill its controls, show
    // it, press its buttons, and returns the dialog's result.
    void AnswerDialog(TDialogHandler handler);
    // The dialog is shown and made active as its modal run makes it, and user drives it with keys
    // and the mouse; its result is the answer. A dialog that user leaves open fails the test and
    // answers as cancelled.
    void DriveDialog(std::function<void(QDialog&)> user);
    // An empty name cancels the picker.
    void AnswerOpenFile(const QString& file, int filterIndex = 1);
    void AnswerSaveFile(const QString& file, int filterIndex = 1);
    void AnswerFolder(const QString& folder);
    void AnswerFont(std::optional<QFont> font);
    void AnswerProcess(int exitStatus);

    QList<TAskedMessage> Messages;
    QStringList Dialogs;  // class names of the dialogs run
    QList<TFileDialogRequest> FileRequests;
    QList<TSelectDirectoryRequest> FolderRequests;
    QStringList OpenedPaths;
    QList<QUrl> OpenedUrls;
    QList<int> HelpTopics;
    QList<QStringList> Processes;  // program first, then its arguments
    QString Clipboard;

    bool OpenPath(const QString& path) override;
    bool OpenUrl(const QUrl& url) override;
    TModalResult MessageDlg(QWidget* owner, const QString& text, TMsgDlgType type,
                            TMsgDlgButtons buttons) override;
    int ExecDialog(QDialog& dialog) override;
    bool ChooseFont(QWidget* owner, QFont& font) override;
    void ShowHelp(QWidget* owner, int topic) override;
    int StartProcess(const QString& program, const QStringList& arguments, bool wait) override;
    void SetClipboardText(const QString& text) override;

protected:
    // The requests are recorded with the folder to start in settled.
    bool PickDirectory(QWidget* owner, const TSelectDirectoryRequest& request, QString& folder) override;
    bool PickOpenFileName(QWidget* owner, TFileDialogRequest& request) override;
    bool PickSaveFileName(QWidget* owner, TFileDialogRequest& request) override;

private:
    struct TFileAnswer {
        QString FFile;
        int FFilterIndex;
    };
    bool AnswerFile(std::deque<TFileAnswer>& answers, TFileDialogRequest& request, const char* kind);

    std::deque<TModalResult> FMessageAnswers;
    std::deque<TDialogHandler> FDialogAnswers;
    std::deque<TFileAnswer> FOpenAnswers;
    std::deque<TFileAnswer> FSaveAnswers;
    std::deque<QString> FFolderAnswers;
    std::deque<std::optional<QFont>> FFontAnswers;
    std::deque<int> FProcessAnswers;
    TUiServicesScope FScope;
};
