#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// Starts a program directly (no shell) and waits for it.
class TCreateProcess {
public:
    // Runs after each step of the wait, so that the caller's window keeps handling events (on the
    // desktop QCoreApplication::processEvents); without one nothing else runs while the program does.
    using TPump = std::function<void()>;

    // Splits commandLine into the program and its arguments: blanks separate them, double quotes
    // group (a doubled quote inside quotes is one quote), and the program is searched on PATH when
    // it names no folder. showWindow has no meaning here. The process's exit status, 128 + the
    // signal number when a signal ended it, or -1 when it cannot be started.
    static int ExecAndWait(const QString& commandLine, quint16 showWindow, const TPump& pump = {});
    static int ExecAndWait(const QStringList& arguments, const TPump& pump = {});
    static QStringList SplitCommandLine(const QString& commandLine);
};
