/*
 * Lowers process-wide limits so that an allocation or a file write fails at a chosen point.
 * SaveOutOfRoom ends the process with its verdict as the exit code, so it belongs in the child of
 * a death test.
 */
#include "support/ProcessLimits.h"

#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "platform/Exception.h"
#include "support/TestFiles.h"

void CapAddressSpace(rlim_t megabytes) {
#ifndef PELMORA_SANITIZED
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    statm >> pages;
    const rlim_t limit = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + (megabytes << 20);
    const rlimit cap{limit, limit};
    setrlimit(RLIMIT_AS, &cap);
#else
    (void)megabytes;
#endif
}

TFileSizeLimit::TFileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &FOld);
    // By default SIGXFSZ ends the process; ignored, it lets the write fail with EFBIG instead.
    FOldHandler = std::signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit drops, so Lift() can raise it again.
    const rlimit limit{bytes, FOld.rlim_max};
    setrlimit(RLIMIT_FSIZE, &limit);
}

TFileSizeLimit::~TFileSizeLimit() {
    Lift();
}

void TFileSizeLimit::Lift() {
    setrlimit(RLIMIT_FSIZE, &FOld);
    std::signal(SIGXFSZ, FOldHandler);
}

void SaveOutOfRoom(const QString& path, qint64 room, const std::function<void()>& save) {
    const QByteArray old = ReadTestFile(path);
    // With an old file of 300 bytes and room for 100, no file can grow past 400.
    const TFileSizeLimit limit(rlim_t(old.size() + room));
    try {
        save();
    } catch (const EInOutError& e) {
        std::fputs(e.Message().toUtf8().constData(), stderr);
        const bool named = e.Message().contains(path) && e.Message().endsWith(u'\n' + qt_error_string(EFBIG));
        std::_Exit(named && ReadTestFile(path) == old ? 0 : 1);
    }
    std::_Exit(2);
}
