/*
 * Shows a mail server test while it runs: the first show queues the test on a zero timer, the test
 * reports back through AddLog, and its end swaps the cancel panel for the close panel. The test
 * runs on the window's own thread, so clicks are handled by processEvents calls nested inside it.
 * FRunning tells reject that such a call is in progress, and FCloseRequested carries the wish to
 * close past its end.
 */
#include "ui/servers/FormSendMailConfigTest.h"

#include <QCoreApplication>
#include <QTimer>

#include "mail/net/SendMailerIndy10.h"
#include "ui/common/SlotGuard.h"
#include "ui/servers/SendMailConfigTest.h"
#include "ui_FormSendMailConfigTest.h"

TFormSendMailConfigTest::TFormSendMailConfigTest(QWidget* owner, const TNamedMailServerConfig& config)
    : QDialog(owner),
      FUi(std::make_unique<Ui::TFormSendMailConfigTest>()),
      FConfigTest(std::make_unique<TSendMailConfigTest>(config, *this)) {
    FUi->setupUi(this);
    FUi->PanelClose->hide();
    FConfigTest->GetSendMailer().GetAntiFreeze().SetPump([] { QCoreApplication::processEvents(); });
    connect(FUi->BtnCancel, &QPushButton::clicked, this, GuardedSlot(this, [this] { BtnCancelClick(); }));
    connect(FUi->BtnClose, &QPushButton::clicked, this, GuardedSlot(this, [this] {
                BtnCancelClick();
                reject();
            }));
}

TFormSendMailConfigTest::~TFormSendMailConfigTest() = default;

void TFormSendMailConfigTest::AddLog(const QString& line) {
    FUi->MemoLog->appendPlainText(QString(line).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    FUi->MemoLog->moveCursor(QTextCursor::End);
    FUi->MemoLog->ensureCursorVisible();
    QCoreApplication::processEvents();
}

void TFormSendMailConfigTest::AddLogHeading(const QString& text) {
    FConfigTest->AddLogHeading(text);
}

void TFormSendMailConfigTest::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A window that is hidden or minimized can get another show event, so the flag keeps the test
    // to one run per window.
    if (FStarted)
        return;
    FStarted = true;
    // The window is painted before the test starts.
    QTimer::singleShot(0, this, [this] { ApplicationIdle(); });
}

void TFormSendMailConfigTest::ApplicationIdle() {
    if (!isVisible())
        return;  // closed before it was ever idle
    FRunning = true;
    Guarded(this, [this] { FConfigTest->RunTest(); });
    FRunning = false;
    FUi->PanelCancel->hide();
    FUi->PanelClose->show();
    FUi->BtnClose->setFocus();
    // FRunning is false again by now, so this reject gets through to QDialog::reject instead of
    // setting the flag once more.
    if (FCloseRequested)
        reject();
}

void TFormSendMailConfigTest::BtnCancelClick() {
    FConfigTest->Cancel();
}

void TFormSendMailConfigTest::reject() {
    if (FRunning) {
        // The sender's call is still on the stack below the pump: the window goes when it returns.
        BtnCancelClick();
        FCloseRequested = true;
        return;
    }
    QDialog::reject();
}
