#pragma once

#include <QString>
#include <functional>

class QDialog;
class QLineEdit;
class QPushButton;
class QWidget;

// The OK, Cancel and Help buttons of the template dialogs.
class TDialogButtons {
public:
    // OK ends the modal run with OK when the check passes (no check: always) and leaves the dialog
    // open otherwise; Cancel ends it with Cancel; Help opens the help topic.
    static void Bind(QDialog& dialog, QPushButton& ok, QPushButton& cancel, QPushButton& help, int helpTopic,
                     std::function<bool()> check = {});
    // Whether the field holds more than blanks and control characters; when not, the warning is
    // shown and the field gets the focus, its text left as typed.
    static bool RequireText(QWidget* owner, QLineEdit& field, const QString& message);
    // Whether the field's text is free of line breaks (a pasted text can bring them, and the field shows
    // them as blanks); when not, the warning names the field by its caption and the field gets
    // the focus.
    static bool RefuseLineBreaks(QWidget* owner, QWidget& field, const QString& text, const QString& caption);
};
