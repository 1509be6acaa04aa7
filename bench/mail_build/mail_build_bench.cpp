// Builds one mail per CSV row with TCsvMailMaker and prints the build rate, the resident memory after
// 10 %, 50 % and all of the mails (each mail is dropped once built, as the maker keeps nothing of it)
// and the texts of the first mails for comparison with the peer.
#include <unistd.h>

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>
#include <fstream>

#include "mail/merge/CsvMailMaker.h"
#include "text/csv/Csv.h"
#include "text/ini/IniFile.h"

namespace {

constexpr int SampleMails = 5;

long ResidentKiB() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

QJsonObject Sample(const IMailData& mail) {
    const IMailAddressPairPtr to =
        mail.GetTo().empty() ? EMail::CreateMailAddressPair("", "") : mail.GetTo()[0];
    return {{"from_name", mail.GetFrom()->GetName()},
            {"from_address", mail.GetFrom()->GetAddress()},
            {"to_name", to->GetName()},
            {"to_address", to->GetAddress()},
            {"subject", mail.GetSubject()},
            {"body", mail.GetBody()}};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s INPUT_DIR SAMPLE.json\n", argv[0]);
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    TCsv csv;
    if (!csv.LoadFromFile(dir + "/rows.csv")) {
        std::fprintf(stderr, "load failed: %s\n", qPrintable(csv.GetErrorMessage()));
        return 1;
    }
    TMemIniFile ini;
    ini.LoadFromFile(dir + "/template.ini");
    const IMailDataPtr mailTemplate = EMail::CreateMailData();
    mailTemplate->LoadFromIni(ini, "MailData");

    TCsvMailMaker maker(csv.GetRowsWithRow(), mailTemplate, false);
    const int size = maker.GetSize();
    QJsonArray samples;
    long rssTenth = 0, rssHalf = 0;
    qint64 check = 0;
    int logged = 0;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < size; ++i) {
        const TRowMailData built = maker.At(i);
        const IMailData& mail = *built.second;
        check += mail.GetBody().size() + mail.GetSubject().size() + mail.GetTo().size();
        logged += !maker.GetLog().isEmpty();
        if (i < SampleMails)
            samples.append(Sample(mail));
        if (i + 1 == size / 10)
            rssTenth = ResidentKiB();
        if (i + 1 == size / 2)
            rssHalf = ResidentKiB();
    }
    const double seconds = timer.nsecsElapsed() / 1e9;
    const long rssEnd = ResidentKiB();

    QFile out(QString::fromLocal8Bit(argv[2]));
    if (!out.open(QIODevice::WriteOnly) || out.write(QJsonDocument(samples).toJson()) < 0) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    std::printf("mails %d seconds %.3f rss_tenth %ld rss_half %ld rss_end %ld logged %d check %lld\n", size,
                seconds, rssTenth, rssHalf, rssEnd, logged, static_cast<long long>(check));
    return 0;
}
