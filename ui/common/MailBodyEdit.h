#pragma once

#include <QString>

class QPlainTextEdit;

// A mail body in a text box: the box holds one block per line, the mail CR LF line ends. Read back
// from the document's raw text, so every character typed stays as it is (the plain-text form would
// turn no-break spaces into blanks); a line break typed with Shift+Enter is a line end like any
// other.
class TMailBodyEdit {
public:
    static void SetBody(QPlainTextEdit& edit, const QString& body);
    static QString GetBody(const QPlainTextEdit& edit);
};
