#pragma once

// The mails the send benchmarks send: a Japanese name, subject and body of 22 lines each, the same
// as bench/smtp_send's.
#include <QString>

#include "mail/model/MailData.h"

namespace BenchMail {

inline IMailDataPtr Build(int i) {
    QString body = QStringLiteral("顧客 %1 様\r\n\r\n").arg(i);
    for (int line = 0; line < 20; ++line)
        body += QStringLiteral("いつもお世話になっております。説明会のご案内を申し上げます。第%1行\r\n")
                    .arg(line);
    IMailDataPtr mail = EMail::CreateMailData();
    mail->SetFrom(
        EMail::CreateMailAddressPair(QStringLiteral("山田 太郎"), QStringLiteral("yamada@example.jp")));
    mail->AddRecipients(QStringLiteral("顧客 %1 様").arg(i), QStringLiteral("customer%1@example.jp").arg(i));
    mail->SetSubject(QStringLiteral("【ご案内】第%1回 説明会のお知らせ").arg(i));
    mail->SetBody(body);
    return mail;
}

}  // namespace BenchMail
