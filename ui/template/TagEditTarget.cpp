/*
 * Gives three unrelated Qt edit classes one set of operations. The constructor finds out which
 * class the control is, and each operation hands Visit a lambda that is compiled once per class.
 * Nothing is cached, so text, selection and undo state are read from the live control at each
 * call.
 */
#include "ui/template/TagEditTarget.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <type_traits>

namespace {

// The single-line edit has names of its own for what the text edits share.
template <class E>
constexpr bool IsLineEdit = std::is_same_v<std::decay_t<E>, QLineEdit>;

// QTextCursor gives paragraph and line separators for the line breaks.
QString WithLineFeeds(QString text) {
    return text.replace(QChar::ParagraphSeparator, u'\n').replace(QChar::LineSeparator, u'\n');
}

}  // namespace

// At most one cast succeeds, as none of the three classes derives from another. The QPointer
// members turn null when the control is destroyed, after which the target acts as one without a
// control.
TTagEditTarget::TTagEditTarget(QObject* control)
    : FLine(qobject_cast<QLineEdit*>(control)),
      FPlain(qobject_cast<QPlainTextEdit*>(control)),
      FRich(qobject_cast<QTextEdit*>(control)) {}

template <class R, class F>
R TTagEditTarget::Visit(F&& action) const {
    if (FLine)
        return action(*FLine);
    if (FPlain)
        return action(*FPlain);
    if (FRich)
        return action(*FRich);
    // R() is an empty string, false or a null pointer, and is also valid for void, so one fallback
    // serves every operation.
    return R();
}

QWidget* TTagEditTarget::Widget() const {
    return Visit<QWidget*>([](QWidget& edit) { return &edit; });
}

QString TTagEditTarget::Text() const {
    return Visit<QString>([](auto& edit) {
        // The branch must be chosen at compile time, since QLineEdit has no toPlainText and the
        // text edits have no text(). decltype(edit) is a reference, which IsLineEdit strips before
        // it compares.
        if constexpr (IsLineEdit<decltype(edit)>)
            return edit.text();
        else
            return edit.toPlainText();
    });
}

QString TTagEditTarget::SelectedText() const {
    return Visit<QString>([](auto& edit) {
        if constexpr (IsLineEdit<decltype(edit)>)
            return edit.selectedText();
        else
            return WithLineFeeds(edit.textCursor().selectedText());
    });
}

void TTagEditTarget::ReplaceSelection(const QString& text) {
    Visit<void>([&](auto& edit) {
        // Both calls overwrite a selection themselves, so an empty text deletes it.
        if constexpr (IsLineEdit<decltype(edit)>)
            edit.insert(text);
        else
            edit.insertPlainText(text);
    });
}

bool TTagEditTarget::CanUndo() const {
    return Visit<bool>([](auto& edit) {
        if constexpr (IsLineEdit<decltype(edit)>)
            return edit.isUndoAvailable();
        else
            return edit.document()->isUndoAvailable();
    });
}

void TTagEditTarget::Undo() {
    Visit<void>([](auto& edit) { edit.undo(); });
}

void TTagEditTarget::Cut() {
    Visit<void>([](auto& edit) { edit.cut(); });
}

void TTagEditTarget::Copy() {
    Visit<void>([](auto& edit) { edit.copy(); });
}

void TTagEditTarget::Paste() {
    Visit<void>([](auto& edit) { edit.paste(); });
}

void TTagEditTarget::SelectAll() {
    Visit<void>([](auto& edit) { edit.selectAll(); });
}
