#include "mail/project/AutoExecFile.h"

#include <QCoreApplication>
#include <QFile>
#include <filesystem>
#include <system_error>

#include "platform/AtomicWrite.h"
#include "platform/Exception.h"
#include "text/encoding/StringUtils.h"

namespace {

const QString ProjectPrefix = QStringLiteral("-p=");
const QString CsvPrefix = QStringLiteral("-f=");

[[noreturn]] void RaiseCreateError(const QString& fileName, const QString& reason) {
    throw EFCreateError(QStringLiteral("ファイル %1 を作成できません。%2").arg(fileName, reason));
}

// Execute permission for whoever may read the file.
bool MakeExecutable(const QString& fileName) {
    // Each class that may read gains execute as well: 0640 becomes 0750 and 0600 becomes 0700.
    QFile::Permissions permissions = QFile::permissions(fileName);
    if (permissions & QFile::ReadOwner)
        permissions |= QFile::ExeOwner | QFile::ExeUser;
    if (permissions & QFile::ReadGroup)
        permissions |= QFile::ExeGroup;
    if (permissions & QFile::ReadOther)
        permissions |= QFile::ExeOther;
    return QFile::setPermissions(fileName, permissions);
}

}  // namespace

void TAutoExecFile::AddParam(const QString& param) {
    if (param.isEmpty())
        return;
    if (!param.startsWith(QLatin1Char('-'))) {
        if (FProjectFile.isEmpty())
            FProjectFile = param;
        return;
    }
    if (param == QLatin1String("-a")) {
        FAutoExec = true;
        return;
    }
    // The first project wins in either form: after a bare "a" a later "-p=b" changes nothing.
    // "-p=" with nothing behind it leaves the field empty, so a later argument can still fill it.
    if (param.startsWith(ProjectPrefix) && FProjectFile.isEmpty())
        FProjectFile = param.mid(ProjectPrefix.size());
    else if (param.startsWith(CsvPrefix) && FCsvFile.isEmpty())
        FCsvFile = param.mid(CsvPrefix.size());
}

QString TAutoExecFile::ShellQuote(const QString& text) {
    QString quoted = text;
    // A single-quoted shell string cannot hold a quote, so each one closes the string, adds an
    // escaped quote and reopens it: it's becomes 'it'\''s'.
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

QString TAutoExecFile::ProgramFile() {
    // applicationFilePath needs the application object; without one the path comes from the /proc
    // link, and is empty when that cannot be read.
    if (QCoreApplication::instance() != nullptr)
        return QCoreApplication::applicationFilePath();
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? QString() : QFile::decodeName(QByteArray::fromStdString(self.string()));
}

QString TAutoExecFile::MakeCommandLine(const QString& projectFile, const QString& csvFile) {
    return MakeCommandLine(ProgramFile(), projectFile, csvFile);
}

QString TAutoExecFile::MakeCommandLine(const QString& programFile, const QString& projectFile,
                                       const QString& csvFile) {
    // The prefix goes inside the quotes with the path, so a project "my job" reaches AddParam as
    // the single argument "-p=my job".
    QString line = ShellQuote(programFile) + QStringLiteral(" -a ") + ShellQuote(ProjectPrefix + projectFile);
    if (!csvFile.isEmpty())
        line += QLatin1Char(' ') + ShellQuote(CsvPrefix + csvFile);
    return line;
}

void TAutoExecFile::SaveToFile(const QString& fileName, const QString& projectFile, const QString& csvFile) {
    SaveToFile(fileName, ProgramFile(), projectFile, csvFile);
}

void TAutoExecFile::SaveToFile(const QString& fileName, const QString& programFile,
                               const QString& projectFile, const QString& csvFile) {
    // The "#!" line lets the file be started directly: without it execve and posix_spawn (a
    // scheduler's job, a launcher) refuse it with ENOEXEC; only a shell would fall back to sh.
    const QByteArray bytes = TStringUtils::UnicodeToAnsi(
        QStringLiteral("#!/bin/sh\n") + MakeCommandLine(programFile, projectFile, csvFile) +
            QLatin1Char('\n'),
        0);
    if (QString reason; !WriteAtomically(fileName, bytes, reason))
        RaiseCreateError(fileName, reason);
    if (!MakeExecutable(fileName))
        RaiseCreateError(fileName, QStringLiteral("実行の許可を付けられません。"));
}
