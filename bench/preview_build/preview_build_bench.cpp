// Builds the mails of every row twice in one process, in the order given: with TCsvMailMaker::At
// alone, keeping each mail, and in the shown preview window (offscreen) until it has built them
// all. Prints the time of each, the heap each set of built mails holds against the size of the
// mails' texts, and how often the window's progress text changed and its events were handled.
#include <malloc.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "mail/merge/CsvMailMaker.h"
#include "mail/project/ConfigFile.h"
#include "mail/project/Project.h"
#include "text/csv/GlobalCsv.h"
#include "text/ini/IniFile.h"
#include "ui/sendrun/FormMailPreview.h"

namespace {

qint64 HeapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return qint64(info.uordblks + info.hblkhd);
}

qint64 TextBytes(const IMailData& mail) {
    qint64 units = mail.GetSubject().size() + mail.GetBody().size() + mail.GetMessageId().size();
    const auto pair = [&](const IMailAddressPairPtr& p) {
        if (p)
            units += p->GetName().size() + p->GetAddress().size();
    };
    pair(mail.GetFrom());
    for (const auto& list : {mail.GetTo(), mail.GetCc(), mail.GetBcc()})
        for (const auto& p : list)
            pair(p);
    for (const QString& line : mail.GetHeader())
        units += line.size();
    return units * qint64(sizeof(QChar));
}

qint64 TextBytes(const std::vector<TRowMailData>& mails) {
    qint64 bytes = 0;
    for (const auto& [row, mail] : mails)
        bytes += TextBytes(*mail);
    return bytes;
}

constexpr double MiB = 1024.0 * 1024.0;

void AtAlone(const TProject& project, const TIntegerDynArray& rows, bool print = true) {
    const qint64 heap = HeapInUse();
    QElapsedTimer timer;
    timer.start();
    std::vector<TRowMailData> mails;
    {
        const TCsv::TRowMapDynArray map = TGlobalCsv::GetInstance().GetCsv()->GetRowsWithRow(rows);
        TCsvMailMaker maker(map, project.GetMailData(), true);
        mails.reserve(size_t(maker.GetSize()));
        int logged = 0;
        for (int i = 0; i < maker.GetSize(); ++i) {
            mails.push_back(maker.At(i));
            logged += !maker.GetLog().isEmpty();
        }
        if (print)
            std::printf("at_logged %d ", logged);
    }
    const double seconds = timer.nsecsElapsed() / 1e9;
    if (!print)
        return;
    std::printf("at_seconds %.4f at_heap_mib %.2f at_text_mib %.2f ", seconds, (HeapInUse() - heap) / MiB,
                TextBytes(mails) / MiB);
}

void Preview(TProject& project, const TIntegerDynArray& rows, bool print = true) {
    const qint64 heap = HeapInUse();
    auto form = std::make_unique<TFormMailPreview>(nullptr, true);
    form->SetProject(project);
    form->SetRows(rows);
    form->resize(640, 520);
    auto* label = form->findChild<QLabel*>(QStringLiteral("Label1"));
    auto* sendAll = form->findChild<QAction*>(QStringLiteral("ActionMailSendAll"));

    // Runs at every turn of event handling, the build's included: when the progress text changed
    // and how long the events waited.
    QElapsedTimer clock;
    QString shown;
    std::vector<qint64> changes;
    qint64 lastTurn = -1, longestWait = 0;
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        if (lastTurn >= 0 && !sendAll->isEnabled())
            longestWait = std::max(longestWait, now - lastTurn);
        lastTurn = now;
        if (label->text() != shown) {
            shown = label->text();
            changes.push_back(now);
        }
    });

    clock.start();
    probe.start(0);
    form->show();
    while (!sendAll->isEnabled())
        QApplication::processEvents(QEventLoop::AllEvents);
    const double seconds = clock.nsecsElapsed() / 1e9;
    probe.stop();

    double shortestGap = 1e9;
    for (size_t i = 1; i < changes.size(); ++i)
        shortestGap = std::min(shortestGap, (changes[i] - changes[i - 1]) / 1e6);
    const std::vector<TRowMailData> mails = form->GetMails();
    if (!print)
        return;
    std::printf(
        "preview_seconds %.4f preview_mails %zu preview_heap_mib %.2f preview_text_mib %.2f "
        "progress_changes %zu progress_min_gap_ms %.2f event_max_wait_ms %.2f ",
        seconds, mails.size(), (HeapInUse() - heap) / MiB, TextBytes(mails) / MiB, changes.size(),
        shortestGap, longestWait / 1e6);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 || (std::strcmp(argv[2], "at-first") != 0 && std::strcmp(argv[2], "preview-first") != 0)) {
        std::fprintf(stderr, "usage: %s INPUT_DIR at-first|preview-first\n", argv[0]);
        return 2;
    }
    QApplication app(argc, argv);
    const QString dir = QString::fromLocal8Bit(argv[1]);
    auto csv = std::make_unique<TCsv>();
    if (!csv->LoadFromFile(dir + "/rows.csv")) {
        std::fprintf(stderr, "load failed: %s\n", qPrintable(csv->GetErrorMessage()));
        return 1;
    }
    TIntegerDynArray rows;
    for (int row = 0; row < csv->GetRowSize(); ++row)
        rows << row;
    TGlobalCsv::GetInstance().SetCsv(std::move(csv));
    TMemIniFile ini;
    ini.LoadFromFile(dir + "/template.ini");
    const IMailDataPtr mailTemplate = EMail::CreateMailData();
    mailTemplate->LoadFromIni(ini, "MailData");
    TProject project;
    project.SetMailData(mailTemplate);

    // Once untimed, so that both timed builds find the heap grown as far as they need (and keep
    // it), and a first preview has loaded the fonts and styles, as the main window has in use.
    mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());
    AtAlone(project, rows, false);
    Preview(project, {}, false);
    std::printf("rows %lld ", static_cast<long long>(rows.size()));
    if (std::strcmp(argv[2], "at-first") == 0) {
        AtAlone(project, rows);
        Preview(project, rows);
    } else {
        Preview(project, rows);
        AtAlone(project, rows);
    }
    std::printf("\n");
    return 0;
}
