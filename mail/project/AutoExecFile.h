#pragma once

#include <QString>

// The arguments of an unattended run ("-a", "-p=" project, "-f=" CSV file) and the batch file that
// starts one.
class TAutoExecFile {
public:
    static TAutoExecFile Create() { return TAutoExecFile(); }

    // One argument: "-a" runs unattended; "-p=" and a bare argument give the project, "-f=" the CSV
    // file, each only while it is still empty; other arguments starting with "-" are ignored.
    // Comparisons are exact and case-sensitive.
    void AddParam(const QString& param);

    bool GetAutoExec() const { return FAutoExec; }
    QString GetProjectFile() const { return FProjectFile; }
    QString GetCsvFile() const { return FCsvFile; }

    // A POSIX shell command line: the program, -a, "-p=" with the project and, when csvFile is not
    // empty, "-f=" with it; the program and both arguments in single quotes. The two-argument forms
    // use the running program.
    static QString MakeCommandLine(const QString& projectFile, const QString& csvFile);
    static QString MakeCommandLine(const QString& programFile, const QString& projectFile,
                                   const QString& csvFile);
    // Writes "#!/bin/sh" and the command line, LF line ends, in the locale's encoding, replacing an
    // existing file, and makes it executable. Raises EFCreateError when it cannot.
    static void SaveToFile(const QString& fileName, const QString& projectFile, const QString& csvFile);
    static void SaveToFile(const QString& fileName, const QString& programFile, const QString& projectFile,
                           const QString& csvFile);

    // The text in single quotes, each inner quote written as '\''.
    static QString ShellQuote(const QString& text);
    // The running program's full path.
    static QString ProgramFile();

private:
    bool FAutoExec = false;
    QString FProjectFile;
    QString FCsvFile;
};
