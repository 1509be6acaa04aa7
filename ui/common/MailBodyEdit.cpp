#include "ui/common/MailBodyEdit.h"

#include <QPlainTextEdit>
#include <QTextDocument>

void TMailBodyEdit::SetBody(QPlainTextEdit& edit, const QString& body) {
    QString lines = body;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines.replace(u'\r', u'\n');
    edit.setPlainText(lines);
}

QString TMailBodyEdit::GetBody(const QPlainTextEdit& edit) {
    QString body = edit.document()->toRawText();
    body.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
    body.replace(QChar::LineSeparator, QStringLiteral("\r\n"));
    return body;
}
