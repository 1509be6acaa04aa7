/*
 * Wires up the buttons of a dialog and offers two input checks to use in its OK check. A check
 * returns true to go on, or warns, moves the focus and returns false, so checks joined with &&
 * stop at the first failure.
 */
#include "ui/template/DialogButtons.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>

#include "mail/mime/TextLines.h"
#include "ui/common/SlotGuard.h"
#include "ui/common/UiServices.h"
#include "ui/template/MailHeaderRows.h"

void TDialogButtons::Bind(QDialog& dialog, QPushButton& ok, QPushButton& cancel, QPushButton& help,
                          int helpTopic, std::function<bool()> check) {
    ok.setDefault(true);
    // The closure keeps its own copy of check because it runs long after Bind has returned. An
    // empty std::function would throw when called, so it is tested first.
    QObject::connect(&ok, &QPushButton::clicked, &dialog, GuardedSlot(&dialog, [&dialog, check] {
        if (!check || check())
            dialog.accept();
    }));
    // reject is virtual, so a dialog's own override of it runs here too.
    QObject::connect(&cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    QObject::connect(&help, &QPushButton::clicked, &dialog, GuardedSlot(&dialog, [&dialog, helpTopic] {
        UiServices().ShowHelp(&dialog, helpTopic);
    }));
}

bool TDialogButtons::RequireText(QWidget* owner, QLineEdit& field, const QString& message) {
    if (!TTextLines::TrimControls(field.text()).isEmpty())
        return true;
    UiServices().MessageDlg(owner, message, TMsgDlgType::Warning, TMsgDlgButtons::Ok);
    field.setFocus();
    return false;
}

bool TDialogButtons::RefuseLineBreaks(QWidget* owner, QWidget& field, const QString& text,
                                      const QString& caption) {
    if (!TMailHeaderRows::HasLineBreak(text))
        return true;
    UiServices().MessageDlg(
        owner, QStringLiteral("%1に改行が含まれています。\n改行を取り除いてください。").arg(caption),
        TMsgDlgType::Warning, TMsgDlgButtons::Ok);
    field.setFocus();
    return false;
}
