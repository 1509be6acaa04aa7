// Sends N built mails (Japanese subject and body, ISO-2022-JP) over one connection and prints
// mails per second. Usage: smtp_send_bench PORT COUNT [tls]  (tls: STARTTLS and AUTH PLAIN).
#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

#include "mail/MailData.h"
#include "mail/SendMailerIndy10.h"

namespace {

// The same texts as py_send.py builds.
IMailDataPtr BuildMail(int i) {
    IMailDataPtr mail = EMail::CreateMailData();
    mail->SetFrom(
        EMail::CreateMailAddressPair(QStringLiteral("山田 太郎"), QStringLiteral("yamada@example.jp")));
    mail->AddRecipients(QStringLiteral("顧客 %1 様").arg(i), QStringLiteral("customer%1@example.jp").arg(i));
    mail->SetSubject(QStringLiteral("【ご案内】第%1回 説明会のお知らせ").arg(i));
    QString body = QStringLiteral("顧客 %1 様\r\n\r\n").arg(i);
    for (int line = 0; line < 20; ++line)
        body += QStringLiteral("いつもお世話になっております。説明会のご案内を申し上げます。第%1行\r\n")
                    .arg(line);
    mail->SetBody(body);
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
    QElapsedTimer timer;
    timer.start();
    try {
        sender.Connect();
        // Each mail is built from its data inside the timing, as py_send.py builds its messages.
        for (int i = 0; i < count; ++i)
            sender.Send(*BuildMail(i), 50220);
        sender.Disconnect();
    } catch (const std::exception& e) {
        fprintf(stderr, "send failed: %s\n", e.what());
        return 1;
    }
    const double seconds = timer.nsecsElapsed() / 1e9;
    printf("%.1f\n", count / seconds);
    return 0;
}
