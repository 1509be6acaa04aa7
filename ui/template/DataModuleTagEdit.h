#pragma once

#include <QObject>

class QAbstractButton;
class QAction;
class QWidget;

// Holds the tag editor's action for the template windows; one instance lives from start-up, before
// the main window, to the end of the program.
class TDataModuleTagEdit : public QObject {
    Q_OBJECT
public:
    explicit TDataModuleTagEdit(QObject* parent = nullptr);
    ~TDataModuleTagEdit() override;

    // Opens the tag editor for sender when it is a single-line or multi-line edit; nothing for any
    // other sender. Run from the action, its sender is the focused control.
    void ActionShowTagFormExecute(QObject* sender);
    // A tag button: clicking it runs the action's handler with the edit as sender.
    void ConnectTagButton(QAbstractButton* button, QWidget* edit);

    QAction* ActionShowTagForm;
};

// The instance of the running program, or nullptr before it is made.
TDataModuleTagEdit* DataModuleTagEdit();
