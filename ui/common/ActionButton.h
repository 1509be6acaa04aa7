#pragma once

class QAbstractButton;
class QAction;

// Makes the button show the action (caption, hints, enabled state) and run it when pressed, as a
// button bound to an action does; binding it to another action replaces the first.
void BindToAction(QAbstractButton* button, QAction* action);
