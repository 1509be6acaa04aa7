/*
 * Copies an action's caption, hints and enabled state to a button and sends clicks back to the
 * action; a property on the button remembers the action, so a later bind can undo this one.
 */
#include "ui/common/ActionButton.h"

#include <QAbstractButton>
#include <QAction>
#include <QPointer>

namespace {

void ShowAction(QAbstractButton* button, const QAction* action) {
    button->setText(action->text());
    button->setToolTip(action->toolTip());
    button->setStatusTip(action->statusTip());
    button->setEnabled(action->isEnabled());
}

}  // namespace

void BindToAction(QAbstractButton* button, QAction* action) {
    // One binding at a time: the connections of an earlier one go.
    const char* const key = "pelmoraBoundAction";
    if (auto* previous = button->property(key).value<QObject*>()) {
        QObject::disconnect(previous, nullptr, button, nullptr);
        QObject::disconnect(button, &QAbstractButton::clicked, previous, nullptr);
    }
    button->setProperty(key, QVariant::fromValue(static_cast<QObject*>(action)));
    ShowAction(button, action);
    // The button is the context object, so the disconnect above can find this link by its
    // receiver.
    QObject::connect(action, &QAction::changed, button, [button, action] { ShowAction(button, action); });
    QObject::connect(button, &QAbstractButton::clicked, action, [action] { action->trigger(); });
}
