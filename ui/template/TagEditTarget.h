#pragma once

#include <QPointer>
#include <QString>

class QLineEdit;
class QObject;
class QPlainTextEdit;
class QTextEdit;
class QWidget;

// A single-line or multi-line edit control as the tag editor and its menu use it; other widgets
// are no edit control (IsEdit false, every operation does nothing).
class TTagEditTarget {
public:
    explicit TTagEditTarget(QObject* control);

    bool IsEdit() const { return Widget() != nullptr; }
    QWidget* Widget() const;

    QString Text() const;
    // The selected text with line breaks as "\n".
    QString SelectedText() const;
    bool HasSelection() const { return !SelectedText().isEmpty(); }
    // Puts text in place of the selection, or at the caret without one.
    void ReplaceSelection(const QString& text);
    bool CanUndo() const;
    void Undo();
    void Cut();
    void Copy();
    void Paste();
    void SelectAll();

private:
    // Calls action with the control as its own type; a default result without a control.
    template <class R, class F>
    R Visit(F&& action) const;

    QPointer<QLineEdit> FLine;
    QPointer<QPlainTextEdit> FPlain;
    QPointer<QTextEdit> FRich;
};
