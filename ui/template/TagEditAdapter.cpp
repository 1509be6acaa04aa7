/*
 * Connects edit fields to the tag editor by a pop-up menu and by a trailing button. A click on the
 * button ends in ShowTagEditorFor, which picks the shared module's action or the direct call.
 */
#include "ui/template/TagEditAdapter.h"

#include <QAction>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>

#include "ui/common/SlotGuard.h"
#include "ui/template/DataModuleTagEdit.h"
#include "ui/template/FormEditParam.h"
#include "ui/template/TagEditorPopupMenu.h"

void TTagEditAdapter::AttachTagMenu(QLineEdit& edit) {
    TTagEditorPopupMenu::Attach(&edit);
}

void TTagEditAdapter::AttachTagMenu(QPlainTextEdit& edit) {
    TTagEditorPopupMenu::Attach(&edit);
}

QAction* TTagEditAdapter::AddTagButton(QLineEdit& edit) {
    return AddTagButton(edit, TagImage());
}

QAction* TTagEditAdapter::AddTagButton(QLineEdit& edit, const QIcon& image) {
    QAction* action = edit.addAction(image, QLineEdit::TrailingPosition);
    // The name is built from the field's name at this moment, so name the field first: "edSubject"
    // gives "edSubjectTagButton".
    action->setObjectName(edit.objectName() + QStringLiteral("TagButton"));
    action->setToolTip(QStringLiteral("タグ編集画面の表示"));
    // The field is the connection's context object, so the connection ends with the field and the
    // captured reference is not used after it.
    QObject::connect(action, &QAction::triggered, &edit,
                     GuardedSlot(&edit, [&edit] { ShowTagEditorFor(edit); }));
    return action;
}

// Through the program's tag action when it exists, so the editor opens the same way from every
// window.
void TTagEditAdapter::ShowTagEditorFor(QWidget& edit) {
    if (TDataModuleTagEdit* module = DataModuleTagEdit())
        module->ActionShowTagFormExecute(&edit);
    else
        ShowTagEditor(&edit);
}

QIcon TTagEditAdapter::TagImage() {
    QPixmap image(16, 16);
    // A new pixmap has undefined content, so it is cleared before drawing.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x2a, 0x5d, 0xb0), 1.5));
    painter.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("<#"));
    return QIcon(image);
}
