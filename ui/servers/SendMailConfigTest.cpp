/*
 * Tries a server setting step by step and writes the outcome to a log: an optional POP log-in,
 * then an SMTP connect and disconnect. A failed POP step ends the test before SMTP is tried. The
 * log is held by reference and also handed to the sender's listener, so it must outlive this
 * object.
 */
#include "ui/servers/SendMailConfigTest.h"

#include <exception>

#include "mail/net/FormSendMailEvent.h"
#include "mail/net/SendMailEventLog.h"
#include "mail/net/SendMailerIndy10.h"
#include "platform/Exception.h"

namespace {

QString MessageOf(const std::exception& e) {
    // The program's own exception type gives its text through Message; any other one has just the
    // bytes of what(), read in the local 8-bit encoding.
    if (const auto* own = dynamic_cast<const Exception*>(&e))
        return own->Message();
    return QString::fromLocal8Bit(e.what());
}

}  // namespace

const QString TSendMailConfigTest::HeadingLine = QString(32, u'-');

TSendMailConfigTest::TSendMailConfigTest(const TNamedMailServerConfig& config, TSendMailEventLog& log)
    : FConfig(config),
      FLog(log),
      FSendMailer(std::make_unique<TSendMailerIndy10>()),
      FSendMailEvent(std::make_unique<TFormSendMailEvent>(&log)) {
    FSendMailer->AddListener(FSendMailEvent.get());
    // The callback reads the live flag, so a Cancel that arrives through an event pump counts from
    // the next time it is asked.
    FSendMailer->GetAntiFreeze().SetLookupCancel([this] { return FCancel; });
}

TSendMailConfigTest::~TSendMailConfigTest() {
    // FSendMailEvent is declared after FSendMailer and so is destroyed first; without this call
    // the sender would be left with a dangling listener pointer.
    FSendMailer->RemoveListener(FSendMailEvent.get());
}

void TSendMailConfigTest::ProcessMessages() {
    FSendMailer->GetAntiFreeze().Process();
}

void TSendMailConfigTest::AddLogHeading(const QString& text) {
    FLog.AddLog(HeadingLine);
    FLog.AddLog(text);
}

void TSendMailConfigTest::RunTest() {
    FSendMailer->SetSmtp(FConfig.GetSmtpServer(), FConfig.GetSmtpServerPort(), FConfig.GetSmtpAuthType(),
                         FConfig.GetSmtpUserID(), FConfig.GetSmtpPassword());
    if (FConfig.GetUsePopBeforeSmtp()) {
        try {
            FLog.AddLog(QStringLiteral("Pop Before SMTPの認証中です。"));
            ProcessMessages();
            FSendMailer->ConnectPop(FConfig.GetPopServer(), FConfig.GetPopServerPort(),
                                    FConfig.GetPopUserID(), FConfig.GetPopUserPassword(),
                                    FConfig.GetPopBeforeSmtpTime());
            FLog.AddLog(QStringLiteral("Pop Before SMTPの認証に成功しました。"));
            ProcessMessages();
        } catch (const std::exception& e) {
            AddLogHeading(QStringLiteral("Pop Before SMTPの認証に失敗しました。\r\n") + MessageOf(e));
            return;
        }
    }
    // Pumping first lets a cancel click that is still queued set FCancel before the check below.
    ProcessMessages();
    if (FCancel)
        return;
    try {
        FLog.AddLog(QStringLiteral("SMTPサーバに接続します。"));
        ProcessMessages();
        FSendMailer->Connect();
        FLog.AddLog(QStringLiteral("SMTPサーバに接続しました。"));
        FSendMailer->Disconnect();
    } catch (const std::exception& e) {
        AddLogHeading(QStringLiteral("SMTPサーバの接続に失敗しました。\r\n") + MessageOf(e));
        return;
    }
    AddLogHeading(QStringLiteral("SMTPサーバの接続に成功しました。"));
}
