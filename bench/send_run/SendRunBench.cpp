// Sends N built mails (ISO-2022-JP, one connection) to a loopback sink, either through the send
// window (offscreen, one batch, no waits, the settings' defaults: protocol-log file on, CSV send
// logs off, or on with window-csv) or through the sender alone, and prints the wall and CPU time
// and the memory: resident bytes before and after the mails were built, and the peak of the run.
// Usage: send_run_bench window|window-csv|direct PORT COUNT
#include <sys/resource.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>
#include <vector>

#include "common/BenchMail.h"
#include "mail/net/SendMailerIndy10.h"
#include "mail/project/ConfigFile.h"
#include "mail/project/Project.h"
#include "ui/common/UiServices.h"
#include "ui/sendrun/FormSendMail.h"

namespace {

// Resident and peak resident bytes of this process.
long long StatusBytes(const char* key) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(qstrlen(key)).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return 0;
}

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Nothing may block the run: every question is answered at once, and counted.
class TBenchUiServices : public TQtUiServices {
public:
    int FMessages = 0;
    TModalResult MessageDlg(QWidget*, const QString& text, TMsgDlgType, TMsgDlgButtons) override {
        ++FMessages;
        fprintf(stderr, "message: %s\n", qPrintable(text));
        return TModalResult::Ok;
    }
};

bool SendDirect(quint16 port, const std::vector<TRowMailData>& mails) {
    TSendMailerIndy10 sender;
    sender.SetSmtp(QStringLiteral("127.0.0.1"), port, 0, QString(), QString());
    sender.SetXMailer(QStringLiteral("Pelmora bench"));
    try {
        sender.Connect();
        // As the send run sends a batch: each mail names the next.
        for (size_t i = 0; i < mails.size(); ++i)
            sender.Send(*mails[i].second, 50220, i + 1 < mails.size() ? mails[i + 1].second.get() : nullptr);
    } catch (const std::exception& e) {
        fprintf(stderr, "send failed: %s\n", e.what());
        return false;
    }
    return true;
}

bool SendThroughWindow(quint16 port, const std::vector<TRowMailData>& mails, bool csvLogs) {
    TConfigFile& settings = TConfigFile::GetInstance();
    settings.SetLogAutoSaveDir(TConfigFile::GetDefaultLogAutoSaveDir());
    settings.SetSendCancelSecond(0);
    settings.SetIsLogCsv(csvLogs);
    TProject project;
    auto server = std::make_unique<TNamedMailServerConfig>(QStringLiteral("sink"));
    server->SetSmtpServer(QStringLiteral("127.0.0.1"));
    server->SetSmtpServerPort(port);
    project.GetNamedMailServerConfigList().Add(std::move(server));
    project.GetNamedMailServerConfigList().SetItemIndex(0);
    TBenchUiServices services;
    TUiServicesScope scope(services);
    // Unattended: the window closes itself at the end of a run without failures.
    TFormSendMail form(nullptr, true, settings);
    form.Setup(mails, project, 0, int(mails.size()));
    form.exec();
    return form.IsSendSucceeded() && services.FMessages == 0;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The offscreen platform's notes on what it cannot do say nothing about the run.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    QApplication app(argc, argv);
    if (argc < 4)
        return 2;
    const QByteArray mode = argv[1];
    const auto port = quint16(atoi(argv[2]));
    const int count = atoi(argv[3]);
    const long long base = StatusBytes("VmRSS:");
    std::vector<TRowMailData> mails;
    for (int i = 0; i < count; ++i)
        mails.emplace_back(i, BenchMail::Build(i));
    const long long built = StatusBytes("VmRSS:");
    QElapsedTimer timer;
    timer.start();
    const double cpu = CpuSeconds();
    const bool sent =
        mode == "direct" ? SendDirect(port, mails) : SendThroughWindow(port, mails, mode == "window-csv");
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    if (!sent)
        return 1;
    printf("mails %d seconds %.4f cpu %.4f base %lld built %lld peak %lld\n", count, seconds,
           CpuSeconds() - cpu, base, built, StatusBytes("VmHWM:"));
    return 0;
}
