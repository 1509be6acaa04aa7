/*
 * Carries an association request from one program to another by way of an ini file. A request
 * creates a temporary file, fills it through WriteTask and, for a registration, the keys that
 * describe the program, then runs the tool on it. On the other side LoadParamFile turns such a
 * file into a TParamFile and is more lenient than the writer: it accepts stray blanks, comment
 * lines and hexadecimal numbers.
 */
#include "shared/Tavolex.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "platform/Exception.h"
#include "platform/SystemCodePage.h"
#include "text/ini/IniFile.h"
#include "text/system/CreateProcess.h"
#include "text/system/TempFile.h"

namespace {

// Writer and reader share these section names, and the key names are repeated as literals in both,
// so a change on one side has to be made on the other.
const QString SectionExt = QStringLiteral("EXT");
const QString SectionTask = QStringLiteral("TASK");
const QString SectionUser = QStringLiteral("USER");

// The command line the desktop runs for a file of the type: the program quoted, then the file.
QString OpenCommand(const QString& program) {
    // No arg() is applied here, so %1 stays in the text as the placeholder for the opened file.
    return QLatin1Char('"') + program + QStringLiteral("\" \"%1\"");
}

// Throws before the caller reaches Save, so a refused extension leaves the parameter file
// unwritten. The extension is not completed here: "PLMX" without its dot is refused.
void WriteTask(TMemIniFile& ini, const QString& ext, int command, bool allUsers) {
    if (!TTavolex::IsValidExt(ext))
        throw EArgumentException(QStringLiteral("拡張子に間違いがあります。"));
    ini.WriteString(SectionExt, QStringLiteral("EXT"), ext);
    ini.WriteInteger(SectionTask, QStringLiteral("CLOSE"), 1);
    ini.WriteInteger(SectionTask, QStringLiteral("COMMAND"), command);
    ini.WriteString(SectionUser, QStringLiteral("ALL"), allUsers ? QStringLiteral("1") : QStringLiteral("0"));
}

void Save(const TMemIniFile& ini, const QString& fileName) {
    // In the system ANSI code page, or UTF-8 with its mark where that cannot hold a path.
    ini.SaveToFile(fileName);
}

// Decimal, or hexadecimal after "0x"; anything else gives the default.
int ReadInteger(const TMemIniFile& ini, const QString& section, const QString& key, int defaultValue) {
    const QString text = ini.ReadString(section, key, QString()).trimmed();
    if (!text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        return TMemIniFile::ToInteger(text, defaultValue);
    bool ok = false;
    // "0x1F" gives 31; "0x" alone, "0xZZ" or a value too large for int fails the conversion and
    // gives the default.
    const int value = text.mid(2).toInt(&ok, 16);
    return ok ? value : defaultValue;
}

// Display variables that pkexec clears but the tool's window needs.
QStringList DisplayEnvironment() {
    QStringList assignments;
    for (const char* name :
         {"DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY", "XDG_RUNTIME_DIR", "QT_QPA_PLATFORM"}) {
        const QByteArray value = qgetenv(name);
        // An unset variable is left out, because "DISPLAY=" would hand the tool an empty value
        // instead of none.
        if (!value.isEmpty())
            assignments.append(QString::fromLatin1(name) + QLatin1Char('=') + QString::fromLocal8Bit(value));
    }
    return assignments;
}

}  // namespace

const QString TTavolex::ProgramName = QStringLiteral("tavolex");

TParamFile::TParamFile(const QString& ext, const QString& command, const QString& fileType,
                       const QString& iconFile, int iconIndex, int taskCommand, int taskClose, bool userAll)
    : Ext(TTavolex::NormalizeExt(ext)),
      Command(command),
      FileType(fileType),
      IconFile(iconFile),
      IconIndex(iconIndex),
      TaskCommand(taskCommand),
      TaskClose(taskClose),
      UserAll(userAll) {}

void TTavolex::RequestLink(const QString& program, const QString& ext, const QString& fileType,
                           const QString& iconFile, int iconIndex, bool allUsers) {
    // This pointer holds the file until the function returns; releasing it before the tool has
    // finished would take the tool's input away.
    const std::shared_ptr<ITempFile> file = Utility::Common::CreateTempFile(QString());
    WriteLinkParamFile(file->GetFileName(), program, ext, fileType, iconFile, iconIndex, allUsers);
    RunAssociationTool(file->GetFileName(), allUsers);
}

void TTavolex::RequestUnlink(const QString& ext, bool allUsers) {
    const std::shared_ptr<ITempFile> file = Utility::Common::CreateTempFile(QString());
    WriteUnlinkParamFile(file->GetFileName(), ext, allUsers);
    RunAssociationTool(file->GetFileName(), allUsers);
}

void TTavolex::WriteLinkParamFile(const QString& fileName, const QString& program, const QString& ext,
                                  const QString& fileType, const QString& iconFile, int iconIndex,
                                  bool allUsers) {
    TMemIniFile ini;
    WriteTask(ini, ext, CommandLink, allUsers);
    ini.WriteString(SectionExt, QStringLiteral("COMMAND"), OpenCommand(program));
    ini.WriteString(SectionExt, QStringLiteral("FILE_TYPE"), fileType);
    ini.WriteString(SectionExt, QStringLiteral("ICON_FILE"), iconFile);
    ini.WriteInteger(SectionExt, QStringLiteral("ICON_INDEX"), iconIndex);
    Save(ini, fileName);
}

void TTavolex::WriteUnlinkParamFile(const QString& fileName, const QString& ext, bool allUsers) {
    TMemIniFile ini;
    WriteTask(ini, ext, CommandUnlink, allUsers);
    Save(ini, fileName);
}

QStringList TTavolex::AssociationToolCommand(const QString& toolFolder, const QString& fileName,
                                             bool allUsers, bool isRoot) {
    const QString tool = QDir(toolFolder).filePath(ProgramName);
    if (!allUsers || isRoot)
        return {tool, fileName};
    // env sits between pkexec and the tool because it can set variables in the already cleared
    // environment. The result reads like: pkexec env DISPLAY=:0 /opt/app/tavolex /tmp/request.ini.
    return QStringList{QStringLiteral("pkexec"), QStringLiteral("env")} + DisplayEnvironment() +
           QStringList{tool, fileName};
}

void TTavolex::RunAssociationTool(const QString& fileName, bool allUsers) {
    const QString folder = QCoreApplication::applicationDirPath();
    // Checked before the command is built, so a missing tool does not lead to a password prompt
    // for nothing.
    if (!QFileInfo(QDir(folder).filePath(ProgramName)).isExecutable())
        return;
    // The tool reports its own outcome; a refused elevation or failed start is silent here. The wait
    // handles no events, so nothing re-enters the asking window while the tool runs.
    TCreateProcess::ExecAndWait(AssociationToolCommand(folder, fileName, allUsers, geteuid() == 0));
}

// Cleans the loaded text line by line and has it parsed a second time, so that the reads below
// find the trimmed keys. The extension gets its dot from the TParamFile constructor, "txt"
// becoming ".txt", but is not validated here.
TParamFile TTavolex::LoadParamFile(const QString& fileName) {
    TMemIniFile ini;
    ini.LoadFromFile(fileName);
    // Lines, key names and values are read trimmed and comment lines skipped, whatever blanks the
    // writer left.
    QStringList lines;
    for (const QString& line : ini.GetText().split(QStringLiteral("\r\n"))) {
        const QString trimmed = line.trimmed();
        const qsizetype equals = trimmed.indexOf(QLatin1Char('='));
        if (trimmed.startsWith(QLatin1Char(';')))
            continue;
        // The first "=" divides key from value and later ones stay in the value: " COMMAND = a
        // --x=1 " becomes "COMMAND=a --x=1". A section line is kept whole even when it contains
        // "=".
        lines.append(equals < 0 || trimmed.startsWith(QLatin1Char('['))
                         ? trimmed
                         : trimmed.left(equals).trimmed() + QLatin1Char('=') +
                               trimmed.mid(equals + 1).trimmed());
    }
    ini.SetText(lines.join(QStringLiteral("\r\n")));
    return TParamFile(ini.ReadString(SectionExt, QStringLiteral("EXT"), QString()),
                      ini.ReadString(SectionExt, QStringLiteral("COMMAND"), QString()),
                      ini.ReadString(SectionExt, QStringLiteral("FILE_TYPE"), QString()),
                      ini.ReadString(SectionExt, QStringLiteral("ICON_FILE"), QString()),
                      ReadInteger(ini, SectionExt, QStringLiteral("ICON_INDEX"), 0),
                      ReadInteger(ini, SectionTask, QStringLiteral("COMMAND"), 0),
                      ReadInteger(ini, SectionTask, QStringLiteral("CLOSE"), 0),
                      ReadInteger(ini, SectionUser, QStringLiteral("ALL"), 0) != 0);
}

QString TTavolex::NormalizeExt(const QString& ext) {
    if (ext.isEmpty() || ext.startsWith(QLatin1Char('.')))
        return ext;
    return QLatin1Char('.') + ext;
}

QString TTavolex::GetTargetUserText(const TParamFile& paramFile) {
    return paramFile.UserAll ? QStringLiteral("すべてのユーザー") : QStringLiteral("現在のユーザー");
}

bool TTavolex::IsValidExt(const QString& ext) {
    // The size includes the dot, so 2 to 33 here means 1 to 32 characters after it.
    if (ext.size() < 2 || ext.size() > 33 || ext[0] != QLatin1Char('.'))
        return false;
    // Starts behind the leading dot, so a second dot is refused like any other character outside
    // the set: ".PLMX" passes, ".tar.gz" and ".a/b" do not. An accepted extension therefore cannot
    // bring a path separator or a line break into the names and ini lines made from it.
    for (qsizetype i = 1; i < ext.size(); ++i) {
        const char16_t c = ext[i].unicode();
        const bool allowed = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') ||
                             (c >= u'0' && c <= u'9') || c == u'_' || c == u'+' || c == u'-';
        if (!allowed)
            return false;
    }
    return true;
}
