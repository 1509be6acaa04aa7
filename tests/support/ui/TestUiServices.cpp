/*
 * Stands in for the program's dialogs, pickers and process starts. Tests queue answers beforehand,
 * and a request that needs one takes the oldest of its kind. Requests, except those for a font,
 * are recorded before the queue is looked at, so even an unanswered one can be checked. A request
 * without an answer fails the test and gets a refusal, such as Cancel or -1; answers left over
 * fail it in the destructor.
 */
#include "support/ui/TestUiServices.h"

#include <gtest/gtest.h>

#include <QDialog>

#include "support/ui/WindowTest.h"

TTestUiServices::TTestUiServices() : FScope(*this) {}

TTestUiServices::~TTestUiServices() {
    // Counted over all queues together: two message answers and one font left over are reported as
    // 3.
    const size_t unused = FMessageAnswers.size() + FDialogAnswers.size() + FOpenAnswers.size() +
                          FSaveAnswers.size() + FFolderAnswers.size() + FFontAnswers.size() +
                          FProcessAnswers.size();
    if (unused != 0)
        ADD_FAILURE() << unused << " scripted answer(s) were never asked for";
}

void TTestUiServices::AnswerMessage(TModalResult answer) {
    FMessageAnswers.push_back(answer);
}

void TTestUiServices::AnswerDialog(TDialogHandler handler) {
    FDialogAnswers.push_back(std::move(handler));
}

// Queues a handler that shows the dialog and lets user work it in place of exec(). Nothing waits
// for the dialog afterwards, so user has to close it before returning.
void TTestUiServices::DriveDialog(std::function<void(QDialog&)> user) {
    AnswerDialog([user = std::move(user)](QDialog& dialog) {
        // Modal as exec() makes it, so the windows below take no keys or clicks meanwhile.
        const bool wasModal = dialog.testAttribute(Qt::WA_ShowModal);
        dialog.setAttribute(Qt::WA_ShowModal, true);
        ShowActive(dialog);
        user(dialog);
        // A dialog left open is rejected, so that it does not stay in front of the windows the
        // test uses next.
        if (dialog.isVisible()) {
            ADD_FAILURE() << dialog.metaObject()->className() << " was left open";
            dialog.reject();
        }
        // The dialog object can outlive this call, so it gets back the modality it came with.
        dialog.setAttribute(Qt::WA_ShowModal, wasModal);
        // The window system gives the keys back to the window below.
        if (QWidget* owner = dialog.parentWidget())
            ShowActive(*owner->window());
        return dialog.result();
    });
}

// An empty file name plays the user cancelling the picker; the same holds for AnswerSaveFile and
// AnswerFolder.
void TTestUiServices::AnswerOpenFile(const QString& file, int filterIndex) {
    FOpenAnswers.push_back({file, filterIndex});
}

void TTestUiServices::AnswerSaveFile(const QString& file, int filterIndex) {
    FSaveAnswers.push_back({file, filterIndex});
}

void TTestUiServices::AnswerFolder(const QString& folder) {
    FFolderAnswers.push_back(folder);
}

// No value plays the user cancelling the font picker.
void TTestUiServices::AnswerFont(std::optional<QFont> font) {
    FFontAnswers.push_back(std::move(font));
}

void TTestUiServices::AnswerProcess(int exitStatus) {
    FProcessAnswers.push_back(exitStatus);
}

// Opens nothing and needs no scripted answer: the path is recorded and success reported, as
// OpenUrl does for addresses.
bool TTestUiServices::OpenPath(const QString& path) {
    OpenedPaths.append(path);
    return true;
}

bool TTestUiServices::OpenUrl(const QUrl& url) {
    OpenedUrls.append(url);
    return true;
}

bool TTestUiServices::PickDirectory(QWidget*, const TSelectDirectoryRequest& request, QString& folder) {
    FolderRequests.append(request);
    if (FFolderAnswers.empty()) {
        ADD_FAILURE() << "unexpected folder picker: " << request.Title.toStdString();
        return false;
    }
    const QString answer = FFolderAnswers.front();
    // A cancel uses up its answer too, so the next picker gets the next one; folder then keeps the
    // caller's value.
    FFolderAnswers.pop_front();
    if (answer.isEmpty())
        return false;
    folder = answer;
    return true;
}

TModalResult TTestUiServices::MessageDlg(QWidget*, const QString& text, TMsgDlgType type,
                                         TMsgDlgButtons buttons) {
    Messages.append({text, type, buttons});
    if (FMessageAnswers.empty()) {
        ADD_FAILURE() << "unexpected message box: " << text.toStdString();
        return TModalResult::Cancel;
    }
    const TModalResult answer = FMessageAnswers.front();
    FMessageAnswers.pop_front();
    return answer;
}

int TTestUiServices::ExecDialog(QDialog& dialog) {
    Dialogs.append(QString::fromLatin1(dialog.metaObject()->className()));
    if (FDialogAnswers.empty()) {
        ADD_FAILURE() << "unexpected dialog: " << dialog.metaObject()->className();
        return QDialog::Rejected;
    }
    // Moved out and removed before it runs, because a handler may make the program open another
    // dialog, which comes back here and must find the next answer at the front.
    TDialogHandler handler = std::move(FDialogAnswers.front());
    FDialogAnswers.pop_front();
    return handler(dialog);
}

// Open and save pickers have separate queues but share FileRequests, which therefore holds both
// kinds in the order they were asked for.
bool TTestUiServices::AnswerFile(std::deque<TFileAnswer>& answers, TFileDialogRequest& request,
                                 const char* kind) {
    // Recorded before the answer overwrites FileName and FilterIndex, so the entry shows what the
    // caller proposed.
    FileRequests.append(request);
    if (answers.empty()) {
        ADD_FAILURE() << "unexpected " << kind << " file picker: " << request.Title.toStdString();
        return false;
    }
    const TFileAnswer answer = answers.front();
    answers.pop_front();
    if (answer.FFile.isEmpty())
        return false;
    request.FileName = answer.FFile;
    request.FilterIndex = answer.FFilterIndex;
    return true;
}

bool TTestUiServices::PickOpenFileName(QWidget*, TFileDialogRequest& request) {
    return AnswerFile(FOpenAnswers, request, "open");
}

bool TTestUiServices::PickSaveFileName(QWidget*, TFileDialogRequest& request) {
    return AnswerFile(FSaveAnswers, request, "save");
}

bool TTestUiServices::ChooseFont(QWidget*, QFont& font) {
    if (FFontAnswers.empty()) {
        ADD_FAILURE() << "unexpected font picker";
        return false;
    }
    const std::optional<QFont> answer = FFontAnswers.front();
    FFontAnswers.pop_front();
    if (!answer)
        return false;
    font = *answer;
    return true;
}

void TTestUiServices::ShowHelp(QWidget*, int topic) {
    HelpTopics.append(topic);
}

// Starts nothing and ignores the last argument; the scripted exit status is returned at once.
int TTestUiServices::StartProcess(const QString& program, const QStringList& arguments, bool) {
    // One list per start, with the program first and its arguments after it.
    Processes.append(QStringList{program} + arguments);
    if (FProcessAnswers.empty()) {
        ADD_FAILURE() << "unexpected program start: " << program.toStdString();
        return -1;
    }
    const int answer = FProcessAnswers.front();
    FProcessAnswers.pop_front();
    return answer;
}

// Kept in a member, so the system's clipboard stays untouched; a later text replaces an earlier
// one.
void TTestUiServices::SetClipboardText(const QString& text) {
    Clipboard = text;
}
