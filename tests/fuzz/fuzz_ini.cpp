// The INI document, projects and the settings file on random file bytes. The document's text is a
// fixed point after one reading, its reads agree with a fresh parse, a written value stays one line,
// and a document saved back reads back the same; a project and the settings read back equal to what
// was saved. Only the library's own exceptions may leave a load.
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "mail/project/ConfigFile.h"
#include "mail/project/Project.h"
#include "platform/Exception.h"
#include "text/ini/IniFile.h"

namespace {
void Check(bool condition, int line = __builtin_LINE()) {
    if (condition)
        return;
    std::fprintf(stderr, "check failed at line %d\n", line);
    std::abort();
}

// In memory where the system has it: every save ends with a sync to the disk.
const QTemporaryDir& Folder() {
    static const QTemporaryDir folder(QDir(QStringLiteral("/dev/shm")).exists()
                                          ? QStringLiteral("/dev/shm/fuzz_ini-XXXXXX")
                                          : QDir::tempPath() + QStringLiteral("/fuzz_ini-XXXXXX"));
    return folder;
}

QString Path(const QString& name) {
    return Folder().filePath(name);
}

void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    Check(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size());
}

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    Check(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

// Text that any encoding of the document can carry: no unpaired surrogate.
bool IsWellFormed(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (text[i].isSurrogate())
            return false;
    }
    return true;
}

// stem followed by decimal digits only, matched without regard to case.
bool IsNumbered(const QString& name, const QString& stem) {
    if (name.size() <= stem.size() || !name.startsWith(stem, Qt::CaseInsensitive))
        return false;
    const QStringView digits = QStringView(name).sliced(stem.size());
    return std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

void CheckReadsAgree(const TMemIniFile& a, const TMemIniFile& b) {
    Check(a.ReadSections() == b.ReadSections());
    for (const QString& section : a.ReadSections()) {
        Check(a.SectionExists(section.toUpper()) && a.SectionExists(section.toLower()));
        Check(a.ReadSection(section) == b.ReadSection(section));
        for (const QString& key : a.ReadSection(section)) {
            Check(a.ValueExists(section, key));
            Check(a.ReadString(section, key, QString()) == b.ReadString(section, key, QString()));
        }
    }
}

// Saved back in the encoding it was read in and read again: the same text, whatever that encoding
// can hold. A U+FEFF at the very start reads as a byte-order mark in every encoding.
void CheckSavedBack(const TMemIniFile& ini) {
    const QString text = ini.GetText();
    if (!IsWellFormed(text))
        return;
    ini.SaveToFile(Path("back.ini"));
    TMemIniFile back;
    Check(back.LoadFromFile(Path("back.ini")));
    TMemIniFile expected;
    expected.SetText(text.startsWith(u'\uFEFF') ? text.sliced(1) : text);
    Check(back.GetText() == expected.GetText());
}

void Document(const QString& path, const QByteArray& data) {
    TMemIniFile ini;
    Check(ini.LoadFromFile(path));
    const QString text = ini.GetText();
    TMemIniFile again;
    again.SetText(text);
    Check(again.GetText() == text);
    CheckReadsAgree(ini, again);

    // A value from outside (here the file's bytes read as UTF-8) never starts a line of its own, and
    // is kept on saving even where the file's encoding lacks its characters.
    const QString value = QString::fromUtf8(data.left(64));
    const QStringList sections = ini.ReadSections();
    const QString section = sections.isEmpty() ? QStringLiteral("S") : sections.first();
    ini.WriteString(section, QStringLiteral("Item7"), value);
    ini.WriteString(QStringLiteral("New"), QStringLiteral("Key"), value);
    again.SetText(ini.GetText());
    CheckReadsAgree(ini, again);
    CheckSavedBack(ini);

    // The erasers leave only what they should.
    ini.DeleteNumberedKeys(section, QStringLiteral("Item"), 7);
    Check(!ini.ValueExists(section, QStringLiteral("Item7")));
    ini.EraseNumberedSections(section, 0);
    for (const QString& name : ini.ReadSections())
        Check(!IsNumbered(name, section));
}

void Project(const QString& path) {
    TProject project;
    try {
        project.LoadFromFile(path);
    } catch (const Exception&) {
        return;  // a damaged value reported as an error
    }
    project.SaveToFile(Path("first.plmx"));
    TProject saved;
    saved.LoadFromFile(Path("first.plmx"));
    saved.SaveToFile(Path("second.plmx"));
    TProject back;
    back.LoadFromFile(Path("second.plmx"));
    Check(back.Equals(saved));
}

QByteArray Settings(const TConfigFile& config) {
    QFile::remove(Path("snapshot.ini"));
    config.SaveToFile(Path("snapshot.ini"));
    return ReadFile(Path("snapshot.ini"));
}

void ConfigFile(const QString& path) {
    TConfigFile config;
    config.LoadToFile(path);
    config.SaveToFile(path);  // merged into the file, in its encoding where that holds every value
    TConfigFile back;
    back.LoadToFile(path);
    Check(Settings(back) == Settings(config));
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The system code page is UTF-8; bytes that are not valid UTF-8 read as CP932.
    static const bool locale = [] { return setenv("LC_ALL", "C", 1) == 0; }();
    Check(locale);
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString path = Path("input.ini");
    WriteFile(path, bytes);
    Document(path, bytes);
    Project(path);
    WriteFile(path, bytes);
    ConfigFile(path);
    return 0;
}
