#pragma once

#include <QString>
#include <QStringList>
#include <memory>

// An INI document held in memory: section lines in brackets, key=value lines, CR LF.
// Section and key names match without regard to case; the order of sections and keys is kept,
// and keys that are not written again are kept on save. Sections and keys are indexed by name, so
// lookups take constant time and each erasing member one pass over the document.
class TMemIniFile {
public:
    TMemIniFile();
    ~TMemIniFile();
    TMemIniFile(const TMemIniFile&);
    TMemIniFile& operator=(const TMemIniFile&);

    // Reads the file with byte-order-mark detection (no mark: the system ANSI code page, bytes that are
    // not valid UTF-8 read as CP932). A missing file gives an empty document and returns false; a file
    // that exists but cannot be read raises EInOutError.
    bool LoadFromFile(const QString& fileName);
    // Writes atomically (temporary file, then rename) in the code page, with its byte-order mark when
    // withBom is true. Raises EInOutError when the file cannot be written.
    void SaveToFile(const QString& fileName, quint16 codePage, bool withBom) const;
    // Writes back in the encoding the document was read in; where that encoding cannot hold every
    // value, in UTF-8 with byte-order mark (which reading detects), so nothing is lost.
    void SaveToFile(const QString& fileName) const;
    // The code page the last LoadFromFile read in (0, the system ANSI code page, for a new document),
    // and whether the file carried a byte-order mark.
    quint16 GetCodePage() const;
    bool GetHadBom() const;

    void SetText(const QString& text);
    QString GetText() const;  // CR LF after every line

    QString ReadString(const QString& section, const QString& key, const QString& defaultValue) const;
    // A line break in value (CR LF, CR or LF) is stored as one blank: a value never spans lines.
    void WriteString(const QString& section, const QString& key, const QString& value);
    // Decimal integers; a missing or non-numeric value gives the default.
    int ReadInteger(const QString& section, const QString& key, int defaultValue) const;
    void WriteInteger(const QString& section, const QString& key, int value);
    // Written "1"/"0"; read as an integer, any non-zero value is true.
    // Decimal text as integers are read here (blanks around allowed); anything else gives the default.
    static int ToInteger(const QString& text, int defaultValue);
    bool ReadBool(const QString& section, const QString& key, bool defaultValue) const;
    void WriteBool(const QString& section, const QString& key, bool value);

    bool SectionExists(const QString& section) const;
    bool ValueExists(const QString& section, const QString& key) const;
    QStringList ReadSections() const;
    QStringList ReadSection(const QString& section) const;  // the key names, in order
    void EraseSection(const QString& section);
    void DeleteKey(const QString& section, const QString& key);
    // The entries left from a longer list: keys of the section, or sections, named stem followed by
    // a decimal index at or past count.
    void DeleteNumberedKeys(const QString& section, const QString& stem, int count);
    void EraseNumberedSections(const QString& stem, int count);
    void Clear();

private:
    struct TData;
    std::unique_ptr<TData> FData;
};
