#pragma once

#include <QDialog>
#include <memory>

#include "mail/net/SendMailEventLog.h"
#include "mail/project/NamedMailServerConfig.h"

namespace Ui {
class TFormSendMailConfigTest;
}
class TSendMailConfigTest;

// The connection test window: tries one server setting as soon as it is shown and logs what
// happens. While the test runs the sender pumps events, so the window repaints and Cancel can be
// pressed; closing it then (Escape, the title bar) is Cancel, and it closes once the test ended.
// Its owner deletes it with deleteLater, never inside a pump.
class TFormSendMailConfigTest : public QDialog, public TSendMailEventLog {
    Q_OBJECT

public:
    // The setting is copied: the owner may free its own at once.
    TFormSendMailConfigTest(QWidget* owner, const TNamedMailServerConfig& config);
    ~TFormSendMailConfigTest() override;

    // Appends the line (several, when it holds line breaks) and follows it.
    void AddLog(const QString& line) override;
    virtual void AddLogHeading(const QString& text);

    // The steps and their sender (tests shorten its time-outs before the window is shown).
    TSendMailConfigTest& GetConfigTest() { return *FConfigTest; }
    bool IsRunning() const { return FRunning; }

    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ApplicationIdle();
    void BtnCancelClick();

    std::unique_ptr<Ui::TFormSendMailConfigTest> FUi;
    std::unique_ptr<TSendMailConfigTest> FConfigTest;
    bool FStarted = false;
    bool FRunning = false;
    bool FCloseRequested = false;
};
