#pragma once

#include <QString>
#include <QStringList>

// Starts a program directly (no shell) and waits for it while the application keeps handling events.
class TCreateProcess {
public:
    // Splits commandLine into the program and its arguments: blanks separate them, double quotes
    // group (a doubled quote inside quotes is one quote), and the program is searched on PATH when
    // it names no folder. showWindow has no meaning here. The process's exit status, 128 + the
    // signal number when a signal ended it, or -1 when it cannot be started.
    static int ExecAndWait(const QString& commandLine, quint16 showWindow);
    static int ExecAndWait(const QStringList& arguments);
    static QStringList SplitCommandLine(const QString& commandLine);
};
