#pragma once

#include <QString>
#include <memory>

#include "mail/project/NamedMailServerConfig.h"

class TFormSendMailEvent;
class TSendMailEventLog;
class TSendMailerIndy10;

// The steps of a connection test, apart from its window: the POP-before-SMTP log-in when the
// setting asks for it, then the SMTP greeting and EHLO, and QUIT. Nothing is sent and nothing is
// raised: every step and failure goes to the log, the protocol dialogue too (through the
// sender's listener, which masks credentials).
class TSendMailConfigTest {
public:
    // The line above a result.
    static const QString HeadingLine;

    TSendMailConfigTest(const TNamedMailServerConfig& config, TSendMailEventLog& log);
    ~TSendMailConfigTest();
    TSendMailConfigTest(const TSendMailConfigTest&) = delete;
    TSendMailConfigTest& operator=(const TSendMailConfigTest&) = delete;

    // The window sets its event pump and the tests their time-outs here.
    TSendMailerIndy10& GetSendMailer() { return *FSendMailer; }

    // The user's cancel: a host-name lookup is given up, and when set during the POP log-in the
    // SMTP step is skipped. A wait on a connection runs to its end.
    void Cancel() { FCancel = true; }
    bool IsCancelled() const { return FCancel; }

    void RunTest();
    void AddLogHeading(const QString& text);

private:
    void ProcessMessages();

    const TNamedMailServerConfig FConfig;
    TSendMailEventLog& FLog;
    std::unique_ptr<TSendMailerIndy10> FSendMailer;
    std::unique_ptr<TFormSendMailEvent> FSendMailEvent;
    bool FCancel = false;
};
