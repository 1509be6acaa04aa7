#include "text/system/CreateProcess.h"

#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <vector>

extern char** environ;

namespace {

constexpr int WaitStepMs = 100;

// Waits up to one step for the process to end, on its pidfd where the kernel offers one.
void WaitStep(int pidFd) {
    if (pidFd >= 0) {
        pollfd entry{pidFd, POLLIN, 0};
        ::poll(&entry, 1, WaitStepMs);
    } else {
        ::usleep(WaitStepMs * 1000);
    }
}

int WaitFor(pid_t pid, const TCreateProcess::TPump& pump) {
    const int pidFd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    int status = 0;
    bool reaped = false;
    for (;;) {
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        reaped = done == pid;
        if (reaped || (done < 0 && errno != EINTR))
            break;
        WaitStep(pidFd);
        if (pump)
            pump();
    }
    if (pidFd >= 0)
        ::close(pidFd);
    if (!reaped)
        return -1;  // the status is lost (the child was reaped elsewhere): no success to report
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
}

}  // namespace

// For example, a "b ""c"" d" "" gives three arguments: a, then b "c" d, then an empty one. A
// missing closing quote is no error: the rest of the line, blanks included, joins the last
// argument.
QStringList TCreateProcess::SplitCommandLine(const QString& commandLine) {
    QStringList arguments;
    QString current;
    bool inArgument = false, quoted = false;
    for (qsizetype i = 0; i < commandLine.size(); ++i) {
        const QChar c = commandLine[i];
        if (c == QLatin1Char('"')) {
            if (quoted && i + 1 < commandLine.size() && commandLine[i + 1] == QLatin1Char('"')) {
                current += c;
                ++i;
            } else {
                quoted = !quoted;
            }
            // Set for a quote as well, so that "" counts as an argument although it adds no
            // character.
            inArgument = true;
        } else if (!quoted && (c == QLatin1Char(' ') || c == QLatin1Char('\t'))) {
            if (inArgument)
                arguments.append(current);
            current.clear();
            inArgument = false;
        } else {
            current += c;
            inArgument = true;
        }
    }
    if (inArgument)
        arguments.append(current);
    return arguments;
}

int TCreateProcess::ExecAndWait(const QString& commandLine, quint16 /*showWindow*/, const TPump& pump) {
    return ExecAndWait(SplitCommandLine(commandLine), pump);
}

int TCreateProcess::ExecAndWait(const QStringList& arguments, const TPump& pump) {
    if (arguments.isEmpty() || arguments.first().isEmpty())
        return -1;
    std::vector<QByteArray> encoded;
    for (const QString& argument : arguments)
        encoded.push_back(QFile::encodeName(argument));
    std::vector<char*> argv;
    for (QByteArray& argument : encoded)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    return WaitFor(pid, pump);
}
