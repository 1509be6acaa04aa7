#pragma once

#include <QIcon>

class QAction;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

// The one place where the template windows meet the merge-tag editor: the tag pop-up menu of a
// field, its right-hand tag button, and opening the editor for a field.
class TTagEditAdapter {
public:
    // The field gets a tag pop-up menu of its own, owned by it and aimed at it.
    static void AttachTagMenu(QLineEdit& edit);
    static void AttachTagMenu(QPlainTextEdit& edit);
    // A tag button at the right end of the field that opens the editor for it; the action is owned
    // by the field.
    static QAction* AddTagButton(QLineEdit& edit);
    // With the image drawn once for several fields.
    static QAction* AddTagButton(QLineEdit& edit, const QIcon& image);
    // Opens the editor for the field: a selected tag is the one to start from, and on OK the built
    // tag replaces the selection or goes in at the caret.
    static void ShowTagEditorFor(QWidget& edit);
    // The image of the tag buttons.
    static QIcon TagImage();
};
