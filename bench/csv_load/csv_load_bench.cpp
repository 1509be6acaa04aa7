// Loads one CSV file with TCsv::LoadFromFile (detection, conversion and parsing) and prints the
// time it took, the process's peak memory and a check value of the cells.
#include <sys/resource.h>

#include <QElapsedTimer>
#include <cstdio>

#include "text/csv/Csv.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE.csv\n", argv[0]);
        return 2;
    }
    QElapsedTimer timer;
    timer.start();
    TCsv csv;
    if (!csv.LoadFromFile(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "load failed: %s\n", qPrintable(csv.GetErrorMessage()));
        return 1;
    }
    const double seconds = timer.nsecsElapsed() / 1e9;
    qint64 check = 0;
    for (int r = 0; r < csv.GetRowSize(); r += 997)
        for (int c = 0; c < csv.GetColSize(); ++c)
            check += csv.GetCell(r, c).size();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("rows %d cols %d check %lld load %.3f s peak %ld KiB\n", csv.GetRowSize(), csv.GetColSize(),
                static_cast<long long>(check), seconds, usage.ru_maxrss);
    return 0;
}
