/*
 * Appends CSV rows to a file through one stream, which exists only from a successful Open until
 * Close. Open creates the file or examines the end of an existing one, and sets the two flags the
 * writes rely on: whether the file counts as new and whether its last line still lacks a break.
 * Both Write overloads refuse to run without the stream, convert rows through WriteRow and flush
 * at the end.
 */
#include "text/csv/CsvSaveFile.h"

#include <QFileInfo>

#include "text/encoding/CodePage.h"
#include "text/encoding/StringUtils.h"

namespace {
// A dot counts as the start of an extension only after the last slash: "dir.v1/data" becomes
// "dir.v1/data.bak", while "dir.v1/data.csv" loses ".csv" first.
QString BackupName(const QString& fileName) {
    const qsizetype slash = fileName.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return (dot > slash ? fileName.left(dot) : fileName) + QLatin1String(".bak");
}
}  // namespace

TCsvSaveFile::TCsvSaveFile(QString fileName, QString linefeedCode, quint16 codePage,
                           TCsvUtility::TCellQuotation cellQuotation)
    : FFileName(std::move(fileName)),
      FLinefeedCode(std::move(linefeedCode)),
      FCodePage(codePage),
      FCellQuotation(cellQuotation) {}

TCsvSaveFile::~TCsvSaveFile() = default;

// Returns false so that callers can return its result directly. The stream must still exist here,
// or the system's reason is left out of the message.
bool TCsvSaveFile::Fail(const QString& what) {
    FErrorMessage = QStringLiteral("ファイル \"%1\" %2。%3")
                        .arg(FFileName, what, FFileStream ? FFileStream->errorString() : QString());
    return false;
}

bool TCsvSaveFile::Open(bool isNew) {
    FIsNewFile = true;
    FNeedsLineBreak = false;
    FErrorMessage.clear();
    FFileStream = std::make_unique<QFile>(FFileName);
    const bool opened = isNew || !QFileInfo::exists(FFileName) ? OpenNew() : OpenForAppend();
    // Reset only now, after Fail has read the stream's error text. From here on a Write reports
    // that the file is not open.
    if (!opened)
        FFileStream.reset();
    return opened;
}

bool TCsvSaveFile::OpenNew() {
    if (!FFileStream->open(QIODevice::WriteOnly | QIODevice::Truncate))
        return Fail(QStringLiteral("を作成できません"));
    const QByteArray mark = TCodePage::GetInstance().GetPreamble(FCodePage);
    if (FFileStream->write(mark) != mark.size() || !FFileStream->flush())
        return Fail(QStringLiteral("に書き込めません"));
    return true;
}

bool TCsvSaveFile::OpenForAppend() {
    if (!FFileStream->open(QIODevice::ReadWrite))
        return Fail(QStringLiteral("を開けません"));
    const qint64 size = FFileStream->size();
    if (size > 0) {
        FIsNewFile = false;
        // A row appended after a last line without a line break would join that line.
        const QByteArray lf = TStringUtils::UnicodeToAnsi(QStringLiteral("\n"), FCodePage);
        const QByteArray mark = TCodePage::GetInstance().GetPreamble(FCodePage);
        // Enough bytes for either test below: with a three-byte mark and a one-byte line feed,
        // three are read. A shorter file is read from its start.
        const qint64 tail = std::max(lf.size(), mark.size());
        if (!FFileStream->seek(std::max<qint64>(0, size - tail)))
            return Fail(QStringLiteral("を読み込めません"));
        const QByteArray last = FFileStream->read(tail);
        // A file holding nothing but the mark has no line to finish.
        FNeedsLineBreak = !last.endsWith(lf) && !(size == mark.size() && last == mark);
    }
    // Reading the tail moved the position, so it is set back to the end before rows are written.
    if (!FFileStream->seek(size))
        return Fail(QStringLiteral("を読み込めません"));
    return true;
}

bool TCsvSaveFile::WriteFirstLine(bool fileIsNew, bool firstLineIsRowName, bool writeRowName) {
    if (!firstLineIsRowName)
        return true;
    return fileIsNew && writeRowName;
}

bool TCsvSaveFile::NotOpen() {
    FErrorMessage = QStringLiteral("ファイル \"%1\" が開かれていません。").arg(FFileName);
    return false;
}

bool TCsvSaveFile::WriteRow(const TStringDynArray& cells) {
    QString line = TCsvUtility::RowToText(cells, FLinefeedCode, FCellQuotation) + QLatin1String("\r\n");
    if (FNeedsLineBreak)
        line.prepend(QLatin1String("\r\n"));
    const QByteArray bytes = TStringUtils::UnicodeToAnsi(line, FCodePage);
    if (FFileStream->write(bytes) != bytes.size())
        return Fail(QStringLiteral("に書き込めません"));
    // Cleared only after a successful write, so the missing break is added once, with the first
    // row that gets through.
    FNeedsLineBreak = false;
    return true;
}

bool TCsvSaveFile::Flush() {
    return FFileStream->flush() || Fail(QStringLiteral("に書き込めません"));
}

bool TCsvSaveFile::Write(const TStringDynArray& cells) {
    if (!FFileStream)
        return NotOpen();
    return WriteRow(cells) && Flush();
}

bool TCsvSaveFile::Write(const TStringDynArrayArray& rows, bool firstLineIsRowName, bool writeRowName) {
    if (!FFileStream)
        return NotOpen();
    const int first = WriteFirstLine(FIsNewFile, firstLineIsRowName, writeRowName) ? 0 : 1;
    for (qsizetype r = first; r < rows.size(); ++r)
        if (!WriteRow(rows[r]))
            return false;
    return Flush();
}

bool TCsvSaveFile::Close() {
    if (!FFileStream)
        return true;
    FFileStream->close();
    // Closing writes out buffered bytes, so an error may first show here. It is read before the
    // stream goes.
    const bool ok = FFileStream->error() == QFileDevice::NoError || Fail(QStringLiteral("に書き込めません"));
    FFileStream.reset();
    return ok;
}

bool TCsvSaveFile::Backup() {
    if (!QFileInfo::exists(FFileName))
        return true;
    const QString backup = BackupName(FFileName);
    // QFile::copy does not overwrite, so the old copy has to go first.
    if (QFileInfo::exists(backup) && !QFile::remove(backup))
        return false;
    return QFile::copy(FFileName, backup);
}
