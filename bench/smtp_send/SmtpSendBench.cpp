// Sends N built mails (Japanese subject and body, ISO-2022-JP) over one connection and prints
// mails per second. Usage: smtp_send_bench PORT COUNT [tls]  (tls: STARTTLS and AUTH PLAIN).
#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <vector>

#include "mail/model/MailData.h"
#include "mail/net/SendMailerIndy10.h"

namespace {

// The texts of one mail, the same as py_send.py's. They are made before the timing starts (making
// them is the merge, which bench/mail_build measures): both sides time building the message from
// them and sending it.
struct TTexts {
    QString ToName;
    QString ToAddress;
    QString Subject;
    QString Body;
};

TTexts Texts(int i) {
    QString body = QStringLiteral("顧客 %1 様\r\n\r\n").arg(i);
    for (int line = 0; line < 20; ++line)
        body += QStringLiteral("いつもお世話になっております。説明会のご案内を申し上げます。第%1行\r\n")
                    .arg(line);
    return {QStringLiteral("顧客 %1 様").arg(i), QStringLiteral("customer%1@example.jp").arg(i),
            QStringLiteral("【ご案内】第%1回 説明会のお知らせ").arg(i), body};
}

IMailDataPtr BuildMail(const TTexts& texts) {
    IMailDataPtr mail = EMail::CreateMailData();
    mail->SetFrom(
        EMail::CreateMailAddressPair(QStringLiteral("山田 太郎"), QStringLiteral("yamada@example.jp")));
    mail->AddRecipients(texts.ToName, texts.ToAddress);
    mail->SetSubject(texts.Subject);
    mail->SetBody(texts.Body);
    return mail;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 3)
        return 2;
    const int port = atoi(argv[1]);
    const int count = atoi(argv[2]);
    const bool tls = argc > 3 && QByteArray(argv[3]) == "tls";
    TSendMailerIndy10 sender;
    sender.SetSmtp(tls ? QStringLiteral("localhost") : QStringLiteral("127.0.0.1"), port, tls ? 1 : 0,
                   QStringLiteral("bench"), QStringLiteral("bench-password"));
    sender.SetXMailer(QStringLiteral("Pelmora bench"));
    std::vector<TTexts> texts;
    for (int i = 0; i < count; ++i)
        texts.push_back(Texts(i));
    QElapsedTimer timer;
    timer.start();
    try {
        sender.Connect();
        for (const TTexts& mail : texts)
            sender.Send(*BuildMail(mail), 50220);
        sender.Disconnect();
    } catch (const std::exception& e) {
        fprintf(stderr, "send failed: %s\n", e.what());
        return 1;
    }
    const double seconds = timer.nsecsElapsed() / 1e9;
    printf("%.1f\n", count / seconds);
    return 0;
}
