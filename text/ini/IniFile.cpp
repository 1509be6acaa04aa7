#include "text/ini/IniFile.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>
#include <vector>

#include "platform/Exception.h"
#include "platform/SystemCodePage.h"
#include "text/encoding/CodePage.h"
#include "text/encoding/StringUtils.h"

namespace {

constexpr quint16 Utf8CodePage = 65001;
constexpr quint16 Utf16LECodePage = 1200;
constexpr quint16 Utf16BECodePage = 1201;
constexpr quint16 ShiftJisCodePage = 932;

QString Folded(const QString& name) {
    return name.toCaseFolded();
}

// A line inside a section: a key with its value, or a line kept as it stands (a comment).
struct TIniLine {
    QString Key;
    QString Value;
    bool Raw = false;
};

struct TIniSection {
    QString Name;
    bool Headerless = false;  // lines before the first section line
    std::vector<TIniLine> Lines;
    QHash<QString, size_t> Index;  // folded key -> its first line

    void AddIndex(const QString& key, size_t line) {
        const QString folded = Folded(key);
        if (!Index.contains(folded))
            Index.insert(folded, line);
    }
    void Reindex() {
        Index.clear();
        for (size_t i = 0; i < Lines.size(); ++i)
            if (!Lines[i].Raw)
                AddIndex(Lines[i].Key, i);
    }
    const TIniLine* Find(const QString& key) const {
        const auto it = Index.constFind(Folded(key));
        return it == Index.constEnd() ? nullptr : &Lines[*it];
    }
    void Add(TIniLine line) {
        if (!line.Raw)
            AddIndex(line.Key, Lines.size());
        Lines.push_back(std::move(line));
    }
};

struct TDecoded {
    QString Text;
    quint16 CodePage = 0;
    bool HadBom = false;
};

bool IsValidUtf8(QByteArrayView bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString ignored = decoder.decode(bytes);
    return !decoder.hasError();
}

QString DecodeUtf16(QByteArrayView bytes, QStringConverter::Encoding encoding) {
    QStringDecoder decoder(encoding, QStringDecoder::Flag::Stateless);
    return decoder.decode(bytes);
}

// Byte-order mark first; without one the system ANSI code page, where a UTF-8 system still reads
// files from Windows (not valid UTF-8) as CP932.
TDecoded DecodeFile(const QByteArray& bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return {QString::fromUtf8(QByteArrayView(bytes).sliced(3)), Utf8CodePage, true};
    if (bytes.startsWith("\xFF\xFE"))
        return {DecodeUtf16(QByteArrayView(bytes).sliced(2), QStringConverter::Utf16LE), Utf16LECodePage,
                true};
    if (bytes.startsWith("\xFE\xFF"))
        return {DecodeUtf16(QByteArrayView(bytes).sliced(2), QStringConverter::Utf16BE), Utf16BECodePage,
                true};
    quint16 codePage = SystemAnsiCodePage();
    if (codePage == Utf8CodePage && !IsValidUtf8(bytes))
        codePage = ShiftJisCodePage;
    if (codePage == Utf8CodePage)
        return {QString::fromUtf8(bytes), codePage, false};
    return {TStringUtils::ToUnicode(bytes, codePage), codePage, false};
}

QByteArray EncodeText(const QString& text, quint16 codePage) {
    if (codePage == Utf16LECodePage || codePage == Utf16BECodePage) {
        QStringEncoder encoder(
            codePage == Utf16LECodePage ? QStringConverter::Utf16LE : QStringConverter::Utf16BE,
            QStringEncoder::Flag::Stateless);
        return encoder.encode(text);
    }
    return TStringUtils::UnicodeToAnsi(text, codePage);
}

// Strict decimal: optional sign and digits, blanks around allowed; anything else is no number.
bool ParseDecimal(const QString& text, int& value) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return false;
    for (qsizetype i = 0; i < trimmed.size(); ++i) {
        const QChar c = trimmed[i];
        const bool sign = i == 0 && (c == u'+' || c == u'-') && trimmed.size() > 1;
        if (!sign && (c < u'0' || c > u'9'))
            return false;
    }
    bool ok = false;
    value = trimmed.toInt(&ok, 10);
    return ok;
}

// Whether name is stem followed by a decimal index (matched without regard to case) at or past count.
bool IsNumberedFrom(const QString& name, const QString& stem, int count) {
    if (name.size() <= stem.size() || !name.startsWith(stem, Qt::CaseInsensitive))
        return false;
    const QStringView digits = QStringView(name).sliced(stem.size());
    if (!std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return false;
    bool ok = false;
    const int index = digits.toInt(&ok);
    return !ok || index >= count;
}

// A key line ends at the first CR or LF, so a value's line break would start new keys or sections
// when the file is read again: each line break (CR LF, CR or LF) is written as one blank.
QString OneLine(const QString& value) {
    if (!value.contains(u'\r') && !value.contains(u'\n'))
        return value;
    QString line = value;
    return line.replace(QStringLiteral("\r\n"), QStringLiteral(" "))
        .replace(u'\r', u' ')
        .replace(u'\n', u' ');
}

QString WriteError(const QString& fileName, const QString& reason) {
    return QStringLiteral("ファイル \"%1\" に書き込めません。\n%2").arg(fileName, reason);
}

}  // namespace

struct TMemIniFile::Data {
    std::vector<TIniSection> Sections;
    quint16 CodePage = 0;
    bool HadBom = false;

    template <typename Self>
    static auto* FindIn(Self& self, const QString& name) {
        const QString folded = Folded(name);
        for (auto& section : self.Sections)
            if (!section.Headerless && Folded(section.Name) == folded)
                return &section;
        return static_cast<decltype(&self.Sections.front())>(nullptr);
    }
    const TIniSection* Find(const QString& name) const { return FindIn(*this, name); }
    TIniSection& FindOrAdd(const QString& name) {
        if (TIniSection* section = FindIn(*this, name))
            return *section;
        Sections.push_back(TIniSection{name, false, {}, {}});
        return Sections.back();
    }
    const TIniLine* FindLine(const QString& section, const QString& key) const {
        const TIniSection* s = Find(section);
        return s == nullptr ? nullptr : s->Find(key);
    }
    TIniLine* FindLine(const QString& section, const QString& key) {
        TIniSection* s = FindIn(*this, section);
        const TIniLine* line = s == nullptr ? nullptr : s->Find(key);
        return line == nullptr ? nullptr : &s->Lines[static_cast<size_t>(line - s->Lines.data())];
    }
    void Parse(const QString& text);
};

void TMemIniFile::Data::Parse(const QString& text) {
    Sections.clear();
    TIniSection* current = nullptr;
    QString normalised = text;
    normalised.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    for (const QString& line : normalised.split(u'\n')) {
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty())
            continue;
        if (trimmed.startsWith(u'[') && trimmed.endsWith(u']')) {
            Sections.push_back(TIniSection{trimmed.mid(1, trimmed.size() - 2).trimmed(), false, {}, {}});
            current = &Sections.back();
            continue;
        }
        if (current == nullptr) {
            Sections.push_back(TIniSection{QString(), true, {}, {}});
            current = &Sections.back();
        }
        const qsizetype equals = line.indexOf(u'=');
        if (trimmed.startsWith(u';') || equals < 0)
            current->Add(TIniLine{line, QString(), true});
        else
            current->Add(TIniLine{line.left(equals).trimmed(), line.mid(equals + 1), false});
    }
}

TMemIniFile::TMemIniFile() : d(std::make_unique<Data>()) {}
TMemIniFile::~TMemIniFile() = default;
TMemIniFile::TMemIniFile(const TMemIniFile& other) : d(std::make_unique<Data>(*other.d)) {}
TMemIniFile& TMemIniFile::operator=(const TMemIniFile& other) {
    if (this != &other)
        *d = *other.d;
    return *this;
}

bool TMemIniFile::LoadFromFile(const QString& fileName) {
    QFile file(fileName);
    if (!file.exists()) {
        Clear();
        d->CodePage = 0;
        d->HadBom = false;
        return false;
    }
    if (!file.open(QIODevice::ReadOnly))
        throw EInOutError(
            QStringLiteral("ファイル \"%1\" を読み込めません。\n%2").arg(fileName, file.errorString()));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw EInOutError(
            QStringLiteral("ファイル \"%1\" を読み込めません。\n%2").arg(fileName, file.errorString()));
    const TDecoded decoded = DecodeFile(bytes);
    d->Parse(decoded.Text);
    d->CodePage = decoded.CodePage;
    d->HadBom = decoded.HadBom;
    return true;
}

void TMemIniFile::SaveToFile(const QString& fileName, quint16 codePage, bool withBom) const {
    QByteArray bytes;
    if (withBom)
        bytes = TCodePage::GetInstance().GetPreamble(codePage);
    bytes += EncodeText(GetText(), codePage);

    // The temporary file sits beside the target and replaces it only once fully written.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw EInOutError(WriteError(fileName, file.errorString()));
    if (file.write(bytes) != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        throw EInOutError(WriteError(fileName, reason));
    }
    if (!file.commit())
        throw EInOutError(WriteError(fileName, file.errorString()));
}

quint16 TMemIniFile::GetCodePage() const {
    return d->CodePage;
}
bool TMemIniFile::GetHadBom() const {
    return d->HadBom;
}

void TMemIniFile::SetText(const QString& text) {
    d->Parse(text);
}

QString TMemIniFile::GetText() const {
    QString text;
    for (const TIniSection& section : d->Sections) {
        if (!section.Headerless)
            text += u'[' + section.Name + QStringLiteral("]\r\n");
        for (const TIniLine& line : section.Lines)
            text += line.Raw ? line.Key + QStringLiteral("\r\n")
                             : line.Key + u'=' + line.Value + QStringLiteral("\r\n");
        text += QStringLiteral("\r\n");
    }
    return text;
}

QString TMemIniFile::ReadString(const QString& section, const QString& key,
                                const QString& defaultValue) const {
    const TIniLine* line = d->FindLine(section, key);
    return line == nullptr ? defaultValue : line->Value;
}

void TMemIniFile::WriteString(const QString& section, const QString& key, const QString& value) {
    if (TIniLine* line = d->FindLine(section, key)) {
        line->Value = OneLine(value);
        return;
    }
    d->FindOrAdd(section).Add(TIniLine{key, OneLine(value), false});
}

int TMemIniFile::ToInteger(const QString& text, int defaultValue) {
    int value = 0;
    return ParseDecimal(text, value) ? value : defaultValue;
}

int TMemIniFile::ReadInteger(const QString& section, const QString& key, int defaultValue) const {
    const TIniLine* line = d->FindLine(section, key);
    return line == nullptr ? defaultValue : ToInteger(line->Value, defaultValue);
}

void TMemIniFile::WriteInteger(const QString& section, const QString& key, int value) {
    WriteString(section, key, QString::number(value));
}

bool TMemIniFile::ReadBool(const QString& section, const QString& key, bool defaultValue) const {
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void TMemIniFile::WriteBool(const QString& section, const QString& key, bool value) {
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool TMemIniFile::SectionExists(const QString& section) const {
    return d->Find(section) != nullptr;
}

bool TMemIniFile::ValueExists(const QString& section, const QString& key) const {
    return d->FindLine(section, key) != nullptr;
}

QStringList TMemIniFile::ReadSections() const {
    QStringList names;
    for (const TIniSection& section : d->Sections)
        if (!section.Headerless)
            names << section.Name;
    return names;
}

QStringList TMemIniFile::ReadSection(const QString& section) const {
    QStringList keys;
    if (const TIniSection* s = d->Find(section))
        for (const TIniLine& line : s->Lines)
            if (!line.Raw)
                keys << line.Key;
    return keys;
}

void TMemIniFile::EraseSection(const QString& section) {
    // Every section of that name goes, so a repeated one cannot bring old values back.
    const QString folded = Folded(section);
    std::erase_if(d->Sections,
                  [&](const TIniSection& s) { return !s.Headerless && Folded(s.Name) == folded; });
}

void TMemIniFile::DeleteKey(const QString& section, const QString& key) {
    const QString folded = Folded(key);
    for (TIniSection& s : d->Sections) {
        if (s.Headerless || Folded(s.Name) != Folded(section))
            continue;
        std::erase_if(s.Lines, [&](const TIniLine& line) { return !line.Raw && Folded(line.Key) == folded; });
        s.Reindex();
    }
}

void TMemIniFile::DeleteNumberedKeys(const QString& section, const QString& stem, int count) {
    for (const QString& key : ReadSection(section))
        if (IsNumberedFrom(key, stem, count))
            DeleteKey(section, key);
}

void TMemIniFile::EraseNumberedSections(const QString& stem, int count) {
    for (const QString& name : ReadSections())
        if (IsNumberedFrom(name, stem, count))
            EraseSection(name);
}

void TMemIniFile::Clear() {
    d->Sections.clear();
}
