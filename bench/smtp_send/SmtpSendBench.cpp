// Sends N built mails (Japanese subject and body, ISO-2022-JP) over one connection and prints the
// time and CPU time; or, as the floor, N bare round trips (NOOP and its reply) to the same sink over
// a blocking socket; or the protocol alone: the same mails' bytes, made before the timing, through
// the SMTP client. Usage: smtp_send_bench send PORT COUNT [tls]  (tls: STARTTLS and AUTH PLAIN)
//                         smtp_send_bench floor|replay PORT COUNT
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <cstring>
#include <vector>

#include "mail/mime/IdMessage.h"
#include "mail/model/MailData.h"
#include "mail/net/SendMailerIndy10.h"
#include "mail/net/SmtpClient.h"
#include "mail/net/SocketByteStream.h"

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

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void Report(const char* unit, int count, const QElapsedTimer& timer, double cpuStart) {
    printf("%s %d seconds %.4f cpu %.4f\n", unit, count, timer.nsecsElapsed() / 1e9, CpuSeconds() - cpuStart);
}

// Reads up to and including the reply line's LF; false when the connection ends first.
bool ReadReplyLine(int fd) {
    char buffer[256];
    for (;;) {
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            return false;
        if (memchr(buffer, '\n', size_t(n)))
            return true;
    }
}

int Floor(int port, int count) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(quint16(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || !ReadReplyLine(fd))
        return 1;
    static constexpr char Noop[] = "NOOP\r\n";
    const double cpuStart = CpuSeconds();
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < count; ++i)
        if (::send(fd, Noop, sizeof Noop - 1, MSG_NOSIGNAL) != sizeof Noop - 1 || !ReadReplyLine(fd))
            return 1;
    Report("trips", count, timer, cpuStart);
    ::close(fd);
    return 0;
}

}  // namespace

// The bytes of each mail as Send makes them for a server without 8BITMIME, like the sink.
int Replay(const TSendMailerIndy10& sender, int port, const std::vector<TTexts>& texts) {
    struct TWire {
        QByteArray From;
        QByteArrayList To;
        QByteArray Message;
    };
    std::vector<TWire> wire;
    for (const TTexts& mail : texts) {
        const std::unique_ptr<TIdMessage> message = sender.CreateSendMessage(*BuildMail(mail), 50220);
        wire.push_back({message->EnvelopeFrom(), message->EnvelopeRecipients(), message->SaveToBytes(false)});
    }
    const double cpuStart = CpuSeconds();
    QElapsedTimer timer;
    timer.start();
    TSmtpClient client(std::make_unique<TSocketByteStream>(), TMailTimeouts(), {});
    client.Connect(QStringLiteral("127.0.0.1"), quint16(port), QStringLiteral("localhost"));
    for (const TWire& mail : wire)
        client.SendMail(mail.From, mail.To, mail.Message);
    client.Quit();
    Report("mails", int(wire.size()), timer, cpuStart);
    return 0;
}

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 4)
        return 2;
    const QByteArray mode = argv[1];
    const int port = atoi(argv[2]);
    const int count = atoi(argv[3]);
    if (count < 1)
        return 2;
    if (mode == "floor")
        return Floor(port, count);
    const bool tls = argc > 4 && QByteArray(argv[4]) == "tls";
    TSendMailerIndy10 sender;
    sender.SetSmtp(tls ? QStringLiteral("localhost") : QStringLiteral("127.0.0.1"), port, tls ? 1 : 0,
                   QStringLiteral("bench"), QStringLiteral("bench-password"));
    sender.SetXMailer(QStringLiteral("Pelmora bench"));
    std::vector<TTexts> texts;
    for (int i = 0; i < count; ++i)
        texts.push_back(Texts(i));
    if (mode == "replay") {
        try {
            return Replay(sender, port, texts);
        } catch (const std::exception& e) {
            fprintf(stderr, "send failed: %s\n", e.what());
            return 1;
        }
    }
    const double cpuStart = CpuSeconds();
    QElapsedTimer timer;
    timer.start();
    try {
        sender.Connect();
        // Each mail names the next, as the send run does, so that its message is built while the
        // server answers.
        IMailDataPtr mail = BuildMail(texts.front());
        for (size_t i = 0; i < texts.size(); ++i) {
            const IMailDataPtr next = i + 1 < texts.size() ? BuildMail(texts[i + 1]) : nullptr;
            sender.Send(*mail, 50220, next.get());
            mail = next;
        }
        sender.Disconnect();
    } catch (const std::exception& e) {
        fprintf(stderr, "send failed: %s\n", e.what());
        return 1;
    }
    Report("mails", count, timer, cpuStart);
    return 0;
}
