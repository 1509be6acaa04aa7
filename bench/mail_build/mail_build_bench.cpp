// Builds the finished message of every CSV row as a send does: TCsvMailMaker::At, then the sender's
// message for the mail in the code page and its bytes. Prints the build time and CPU time, and the
// resident memory after 10 %, 50 % and all of the mails (each mail is dropped once built). With a
// dump file it also writes every message there (length line, then the bytes) for the check step.
#include <sys/resource.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QFile>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "mail/merge/CsvMailMaker.h"
#include "mail/mime/IdMessage.h"
#include "mail/net/SendMailerIndy10.h"
#include "text/csv/Csv.h"
#include "text/ini/IniFile.h"

namespace {

long ResidentKiB() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: %s INPUT_DIR CODE_PAGE [DUMP_FILE]\n", argv[0]);
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    const int codePage = std::atoi(argv[2]);
    QFile dump;
    if (argc == 4) {
        dump.setFileName(QString::fromLocal8Bit(argv[3]));
        if (!dump.open(QIODevice::WriteOnly)) {
            std::fprintf(stderr, "cannot write %s\n", argv[3]);
            return 1;
        }
    }
    TCsv csv;
    if (!csv.LoadFromFile(dir + "/rows.csv")) {
        std::fprintf(stderr, "load failed: %s\n", qPrintable(csv.GetErrorMessage()));
        return 1;
    }
    TMemIniFile ini;
    ini.LoadFromFile(dir + "/template.ini");
    const IMailDataPtr mailTemplate = EMail::CreateMailData();
    mailTemplate->LoadFromIni(ini, "MailData");
    TSendMailerIndy10 sender;
    sender.SetXMailer(QStringLiteral("Pelmora bench"));

    TCsvMailMaker maker(csv.GetRowsWithRow(), mailTemplate, false);
    const int size = maker.GetSize();
    long rssTenth = 0, rssHalf = 0;
    qint64 bytes = 0;
    int logged = 0;
    const double cpuStart = CpuSeconds();
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < size; ++i) {
        const TRowMailData built = maker.At(i);
        logged += !maker.GetLog().isEmpty();
        const QByteArray message = sender.CreateSendMessage(*built.second, codePage)->SaveToBytes();
        bytes += message.size();
        if (dump.isOpen())
            dump.write(QByteArray::number(message.size()) + '\n' + message);
        if (i + 1 == size / 10)
            rssTenth = ResidentKiB();
        if (i + 1 == size / 2)
            rssHalf = ResidentKiB();
    }
    const double seconds = timer.nsecsElapsed() / 1e9;
    const double cpu = CpuSeconds() - cpuStart;
    if (dump.isOpen() && !dump.flush()) {
        std::fprintf(stderr, "cannot write %s\n", argv[3]);
        return 1;
    }
    std::printf(
        "mails %d seconds %.4f cpu %.4f rss_tenth %ld rss_half %ld rss_end %ld logged %d bytes %lld\n", size,
        seconds, cpu, rssTenth, rssHalf, ResidentKiB(), logged, static_cast<long long>(bytes));
    return 0;
}
