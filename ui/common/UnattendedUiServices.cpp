/*
 * Answers message boxes in place of an absent user and winds down the dialogs that asked.
 * ExecDialog keeps a stack of running dialogs; MessageDlg picks the answer, records it and closes
 * the innermost one. The first answer sets a flag that is not reset here, and from then on
 * ExecDialog refuses to show anything.
 */
#include "ui/common/UnattendedUiServices.h"

#include <QDialog>
#include <QRegularExpression>
#include <cstdio>

#include "mail/net/SendMailEventLog.h"

namespace {

// The captions of the buttons as the message box shows them.
QString CaptionOf(TModalResult answer) {
    switch (answer) {
        case TModalResult::Ok:
            return QStringLiteral("OK");
        case TModalResult::Yes:
            return QStringLiteral("はい");
        case TModalResult::No:
            return QStringLiteral("いいえ");
        default:
            return QStringLiteral("キャンセル");
    }
}

void WriteError(const QString& line) {
    // Converted to the locale's encoding, which a console expects, and flushed so that the line
    // survives an abrupt end.
    const QByteArray bytes = (line + u'\n').toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

}  // namespace

TModalResult TUnattendedUiServices::SafeAnswer(TMsgDlgButtons buttons) {
    switch (buttons) {
        case TMsgDlgButtons::Ok:
            return TModalResult::Ok;
        case TMsgDlgButtons::OkCancel:
            return TModalResult::Cancel;
        case TMsgDlgButtons::YesNo:
        case TMsgDlgButtons::YesNoCancel:
            return TModalResult::No;
    }
    return TModalResult::Cancel;
}

QString TUnattendedUiServices::AnswerLine(const QString& text, TMsgDlgType type, TModalResult answer) {
    // A run of line breaks counts as one, so "A\r\n\r\nB" is recorded as "A B".
    static const QRegularExpression lineBreaks(QStringLiteral("[\\r\\n]+"));
    const QString oneLine = text.split(lineBreaks, Qt::SkipEmptyParts).join(u' ');
    return QStringLiteral("画面がないため、%1「%2」に「%3」と応答しました。")
        .arg(MsgDlgCaption(type), oneLine, CaptionOf(answer));
}

TModalResult TUnattendedUiServices::MessageDlg(QWidget* owner, const QString& text, TMsgDlgType type,
                                               TMsgDlgButtons buttons) {
    const TModalResult answer = SafeAnswer(buttons);
    const QString line = AnswerLine(text, type, answer);
    FAnswered = true;
    WriteError(line);
    // The send window keeps the run's protocol log.
    if (auto* log = dynamic_cast<TSendMailEventLog*>(owner))
        log->AddLog(line);
    // The reject is queued so that the asking code gets its answer and finishes before its dialog
    // closes. The guarded pointer is null if the dialog has been destroyed meanwhile.
    if (!FRunning.empty() && FRunning.back())
        QMetaObject::invokeMethod(FRunning.back().data(), &QDialog::reject, Qt::QueuedConnection);
    return answer;
}

int TUnattendedUiServices::ExecDialog(QDialog& dialog) {
    if (FAnswered)
        return QDialog::Rejected;
    // Entered before exec(), since message boxes raised inside it look for their dialog at the
    // back.
    FRunning.emplace_back(&dialog);
    const int result = dialog.exec();
    FRunning.pop_back();
    return result;
}
