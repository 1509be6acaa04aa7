#pragma once

#include <QPointer>
#include <QString>
#include <vector>

#include "ui/common/UiServices.h"

class QDialog;

// The UI services of an unattended run without a display, where no one can see a window or answer
// it: each message box gets its safe answer (OK to a notice, No or Cancel to a question), written to
// standard error and to the protocol log of the window that asked, and that window is closed as its
// close box would close it. Once something was answered so, the run has failed: a dialog asked for
// later ends as cancelled without being shown. The rest is the desktop's: an unattended run opens
// no picker, help or other program.
class TUnattendedUiServices : public TQtUiServices {
public:
    TModalResult MessageDlg(QWidget* owner, const QString& text, TMsgDlgType type,
                            TMsgDlgButtons buttons) override;
    bool IsUserPresent() const override { return false; }
    int ExecDialog(QDialog& dialog) override;

    // Whether a message box had to be answered for the absent user.
    bool HasAnswered() const { return FAnswered; }

    static TModalResult SafeAnswer(TMsgDlgButtons buttons);
    // The record of an answer given for no one, on one line.
    static QString AnswerLine(const QString& text, TMsgDlgType type, TModalResult answer);

private:
    bool FAnswered = false;
    // The dialogs running, innermost last.
    std::vector<QPointer<QDialog>> FRunning;
};
