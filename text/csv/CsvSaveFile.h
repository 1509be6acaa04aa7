#pragma once

#include <QFile>
#include <QString>
#include <memory>

#include "text/csv/CsvUtility.h"

// Writes CSV rows into a file in a code page: a new file gets the code page's byte-order mark, an
// existing one is appended to. Rows end with CR LF; line breaks inside cells are written as the
// line-feed code. Failures return false and leave their reason in GetErrorMessage.
class TCsvSaveFile {
public:
    TCsvSaveFile(QString fileName, QString linefeedCode, quint16 codePage,
                 TCsvUtility::TCellQuotation cellQuotation);
    ~TCsvSaveFile();
    TCsvSaveFile(const TCsvSaveFile&) = delete;
    TCsvSaveFile& operator=(const TCsvSaveFile&) = delete;

    // isNew or a missing file: created (emptied) with the mark. Otherwise opened at its end; a file
    // that was empty still counts as new (and gets no mark).
    bool Open(bool isNew);
    // Row 0 is written when WriteFirstLine allows it; stops at the first row that fails.
    bool Write(const TStringDynArrayArray& rows, bool firstLineIsRowName, bool writeRowName);
    bool Write(const TStringDynArray& cells);
    // A title row goes only into a new file.
    static bool WriteFirstLine(bool fileIsNew, bool firstLineIsRowName, bool writeRowName);
    // Flushes and closes; false when the last bytes could not be written.
    bool Close();
    // Copies the file to the same name with the extension ".bak", replacing an old copy.
    bool Backup();

    const QString& GetLinefeedCode() const { return FLinefeedCode; }
    void SetLinefeedCode(const QString& value) { FLinefeedCode = value; }
    bool GetIsNewFile() const { return FIsNewFile; }
    const QString& GetErrorMessage() const { return FErrorMessage; }

private:
    bool Fail(const QString& what);
    bool NotOpen();
    bool OpenNew();
    bool OpenForAppend();
    bool WriteRow(const TStringDynArray& cells);
    bool Flush();

    QString FFileName;
    std::unique_ptr<QFile> FFileStream;
    QString FLinefeedCode;
    quint16 FCodePage;
    bool FIsNewFile = true;
    TCsvUtility::TCellQuotation FCellQuotation;
    bool FNeedsLineBreak = false;  // the appended file's last line has no line break yet
    QString FErrorMessage;
};
