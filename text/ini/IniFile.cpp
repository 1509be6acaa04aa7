#include "text/ini/IniFile.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>
#include <vector>

#include "platform/AtomicWrite.h"
#include "platform/Exception.h"
#include "platform/RegularFile.h"
#include "platform/SystemCodePage.h"
#include "text/encoding/CodePage.h"
#include "text/encoding/StringUtils.h"

namespace {

constexpr quint16 Utf8CodePage = 65001;
constexpr quint16 Utf16LECodePage = 1200;
constexpr quint16 Utf16BECodePage = 1201;
constexpr quint16 ShiftJisCodePage = 932;

// Names match without regard to case as the full case mappings give it: "ß" and "SS", or "ῧ" and
// its three-unit upper case, fold alike only through lower and upper case first, which simple
// folding alone does not do. Qt's mappings turn an unpaired surrogate into U+FFFD only after the
// first character that changes, so such units count as U+FFFD throughout.
QString Folded(const QString& name) {
    if (std::all_of(name.begin(), name.end(), [](QChar c) { return c.unicode() < 0x80; }))
        return name.toCaseFolded();
    QString whole = name;
    for (qsizetype i = 0; i < whole.size(); ++i) {
        if (whole[i].isHighSurrogate() && i + 1 < whole.size() && whole[i + 1].isLowSurrogate())
            ++i;
        else if (whole[i].isSurrogate())
            whole[i] = QChar::ReplacementCharacter;
    }
    return whole.toLower().toUpper().toCaseFolded();
}

// A line inside a section: a key with its value, or a line kept as it stands (a comment).
struct TIniLine {
    // For a raw line this holds the whole line as read, and FValue stays empty.
    QString FKey;
    QString FValue;
    bool FRaw = false;
};

// Lines in file order with an index from folded key to position. Raw lines are not indexed, so a
// lookup cannot find a comment.
class TIniSection {
public:
    TIniSection(const QString& name, bool headerless)
        : FName(name), FFolded(Folded(name)), FHeaderless(headerless) {}

    const QString& Name() const { return FName; }
    const QString& FoldedName() const { return FFolded; }
    bool IsHeaderless() const { return FHeaderless; }
    const std::vector<TIniLine>& Lines() const { return FLines; }

    const TIniLine* Find(const QString& key) const {
        const auto it = FIndex.constFind(Folded(key));
        // The pointer goes into FLines and holds only until a line is added or removed.
        return it == FIndex.constEnd() ? nullptr : &FLines[*it];
    }
    TIniLine* Find(const QString& key) {
        const auto it = FIndex.constFind(Folded(key));
        return it == FIndex.constEnd() ? nullptr : &FLines[*it];
    }
    void Add(TIniLine line) {
        if (!line.FRaw)
            AddIndex(line.FKey, FLines.size());
        FLines.push_back(std::move(line));
    }
    // Removes the key lines whose name passes the test, in one pass.
    template <typename Test>
    void EraseKeysIf(Test test) {
        // A removal shifts the later lines, so their stored positions would be wrong without
        // Reindex. Raw lines are kept whatever the test says.
        if (std::erase_if(FLines, [&](const TIniLine& line) { return !line.FRaw && test(line.FKey); }) > 0)
            Reindex();
    }
    void EraseKey(const QString& key) {
        const QString folded = Folded(key);
        // The index tells at once whether there is anything to remove. Repeated keys go too;
        // otherwise Reindex would bring the next one forward as the current value.
        if (FIndex.contains(folded))
            EraseKeysIf([&](const QString& name) { return Folded(name) == folded; });
    }

private:
    void AddIndex(const QString& key, size_t line) {
        const QString folded = Folded(key);
        // The first line of a repeated key wins, which is why Reindex walks from the front.
        if (!FIndex.contains(folded))
            FIndex.insert(folded, line);
    }
    void Reindex() {
        FIndex.clear();
        for (size_t i = 0; i < FLines.size(); ++i)
            if (!FLines[i].FRaw)
                AddIndex(FLines[i].FKey, i);
    }

    QString FName;
    QString FFolded;
    bool FHeaderless = false;  // lines before the first section line
    std::vector<TIniLine> FLines;
    QHash<QString, size_t> FIndex;  // folded key -> its first line
};

struct TDecoded {
    QString Text;
    quint16 CodePage = 0;
    bool HadBom = false;
};

bool IsValidUtf8(QByteArrayView bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // decode() returns an object that does its work only when turned into a QString, so this
    // unused variable is what makes hasError meaningful.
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
    // Marks are cut off before decoding, so they never become part of the first line, where they
    // would hide a "[" from the parser.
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
        // The encoder writes no byte-order mark by itself; EncodeFile puts it in front when asked.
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
        // A sign counts only in first place and with something after it: "-5" passes, "-" and "5-"
        // do not.
        const bool sign = i == 0 && (c == u'+' || c == u'-') && trimmed.size() > 1;
        if (!sign && (c < u'0' || c > u'9'))
            return false;
    }
    // Digits alone do not ensure success: "99999999999" passes the loop but overflows int, and ok
    // stays false.
    bool ok = false;
    value = trimmed.toInt(&ok, 10);
    return ok;
}

// Whether name is stem followed by a decimal index (matched without regard to case) at or past count.
bool IsNumberedFrom(const QString& name, const QString& stem, int count) {
    // The bare stem is not numbered, so at least one character must follow it. With stem "Item"
    // and count 3, "item3" and "Item10" match, while "Item2", "Item" and "Item3x" do not.
    if (name.size() <= stem.size() || !name.startsWith(stem, Qt::CaseInsensitive))
        return false;
    const QStringView digits = QStringView(name).sliced(stem.size());
    if (!std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return false;
    bool ok = false;
    const int index = digits.toInt(&ok);
    // All characters are digits here, so a failed conversion means a number too large for int,
    // which is past any count.
    return !ok || index >= count;
}

// A key line ends at the first CR or LF, so a value's line break would start new keys or sections
// when the file is read again: each line break (CR LF, CR or LF) is written as one blank.
QString OneLine(const QString& value) {
    if (!value.contains(u'\r') && !value.contains(u'\n'))
        return value;
    QString line = value;
    // CR LF must be replaced first; otherwise it would become two blanks.
    return line.replace(QStringLiteral("\r\n"), QStringLiteral(" "))
        .replace(u'\r', u' ')
        .replace(u'\n', u' ');
}

QByteArray EncodeFile(const QString& text, quint16 codePage, bool withBom) {
    QByteArray bytes;
    if (withBom)
        bytes = TCodePage::GetInstance().GetPreamble(codePage);
    return bytes + EncodeText(text, codePage);
}

QString ReadError(const QString& fileName, const QString& reason) {
    return QStringLiteral("ファイル \"%1\" を読み込めません。\n%2").arg(fileName, reason);
}

QString WriteError(const QString& fileName, const QString& reason) {
    return QStringLiteral("ファイル \"%1\" に書き込めません。\n%2").arg(fileName, reason);
}

void WriteFile(const QString& fileName, const QByteArray& bytes) {
    if (QString reason; !WriteAtomically(fileName, bytes, reason))
        throw EInOutError(WriteError(fileName, reason));
}

}  // namespace

// The sections in file order and their index. The index holds positions rather than pointers, so
// it stays right when the vector grows and when the whole structure is copied.
struct TMemIniFile::TData {
    std::vector<TIniSection> FSections;
    // Folded name -> every section of that name, in file order (a name may repeat).
    QHash<QString, std::vector<size_t>> FIndex;
    // Encoding found by the last load, used again by the one-argument SaveToFile. SetText and
    // Clear leave it alone.
    quint16 FCodePage = 0;
    bool FHadBom = false;

    // Reads and writes go to the first section of a name.
    const TIniSection* Find(const QString& name) const {
        const auto it = FIndex.constFind(Folded(name));
        // front() is valid because an index entry comes into being only together with its first
        // position.
        return it == FIndex.constEnd() ? nullptr : &FSections[it->front()];
    }
    TIniSection* Find(const QString& name) {
        return const_cast<TIniSection*>(std::as_const(*this).Find(name));
    }
    const TIniLine* FindLine(const QString& section, const QString& key) const {
        const TIniSection* s = Find(section);
        return s == nullptr ? nullptr : s->Find(key);
    }
    TIniLine* FindLine(const QString& section, const QString& key) {
        TIniSection* s = Find(section);
        return s == nullptr ? nullptr : s->Find(key);
    }
    // The reference points into FSections and holds only until another section is added or
    // removed.
    TIniSection& FindOrAdd(const QString& name) {
        if (TIniSection* section = Find(name))
            return *section;
        return Add(TIniSection(name, false));
    }
    TIniSection& Add(TIniSection section) {
        // The headerless section stays out of the index, so no name reaches it, not even an empty
        // one. The position is taken before push_back, when the size is still that of the new
        // section.
        if (!section.IsHeaderless())
            FIndex[section.FoldedName()].push_back(FSections.size());
        FSections.push_back(std::move(section));
        return FSections.back();
    }
    // Every section of the name.
    template <typename Visit>
    void ForEachNamed(const QString& name, Visit visit) {
        const auto it = FIndex.constFind(Folded(name));
        if (it != FIndex.constEnd())
            for (const size_t i : *it)
                visit(FSections[i]);
    }
    // Removes the sections whose name passes the test, in one pass.
    template <typename Test>
    void EraseSectionsIf(Test test) {
        // The headerless section is kept whatever the test says. After a removal the positions
        // have shifted, so the index is built anew in file order, which keeps the first section of
        // a name in front.
        if (std::erase_if(FSections, [&](const TIniSection& s) { return !s.IsHeaderless() && test(s); }) == 0)
            return;
        FIndex.clear();
        for (size_t i = 0; i < FSections.size(); ++i)
            if (!FSections[i].IsHeaderless())
                FIndex[FSections[i].FoldedName()].push_back(i);
    }
    void Clear() {
        FSections.clear();
        FIndex.clear();
    }
    void Parse(const QString& text);
};

void TMemIniFile::TData::Parse(const QString& text) {
    Clear();
    // Points into FSections, which may move when it grows. It is set again at each Add, so an old
    // address is not used.
    TIniSection* current = nullptr;
    QString normalised = text;
    // CR LF goes first, then lone CR, so that all three line endings split the same way.
    normalised.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    for (const QStringView line : QStringView(normalised).split(u'\n')) {
        const QStringView trimmed = line.trimmed();
        // Empty lines are not stored; GetText writes one after each section instead.
        if (trimmed.isEmpty())
            continue;
        // One character cannot be both brackets, so trimmed has at least two here and the slice
        // below stays in range; "[]" gives a section with an empty name.
        if (trimmed.startsWith(u'[') && trimmed.endsWith(u']')) {
            current = &Add(TIniSection(trimmed.sliced(1, trimmed.size() - 2).trimmed().toString(), false));
            continue;
        }
        if (current == nullptr)
            current = &Add(TIniSection(QString(), true));
        // The first "=" divides the line, and the value keeps its blanks: "a = b=c" gives key "a"
        // and value " b=c". Comments and lines without "=" are kept whole, so that saving does not
        // lose them.
        const qsizetype equals = line.indexOf(u'=');
        if (trimmed.startsWith(u';') || equals < 0)
            current->Add(TIniLine{line.toString(), QString(), true});
        else
            current->Add(
                TIniLine{line.left(equals).trimmed().toString(), line.sliced(equals + 1).toString(), false});
    }
}

TMemIniFile::TMemIniFile() : FData(std::make_unique<TData>()) {}
TMemIniFile::~TMemIniFile() = default;
// Copies the data itself, so the two objects do not share later changes.
TMemIniFile::TMemIniFile(const TMemIniFile& other) : FData(std::make_unique<TData>(*other.FData)) {}
TMemIniFile& TMemIniFile::operator=(const TMemIniFile& other) {
    if (this != &other)
        *FData = *other.FData;
    return *this;
}

bool TMemIniFile::LoadFromFile(const QString& fileName) {
    QFile file(fileName);
    if (!file.exists()) {
        Clear();
        FData->FCodePage = 0;
        FData->FHadBom = false;
        return false;
    }
    // A FIFO or a device (a settings file replaced by one) is refused at once, never waited on.
    if (QString reason; !OpenRegularFile(file, fileName, reason))
        throw EInOutError(ReadError(fileName, reason));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw EInOutError(ReadError(fileName, file.errorString()));
    const TDecoded decoded = DecodeFile(bytes);
    FData->Parse(decoded.Text);
    FData->FCodePage = decoded.CodePage;
    FData->FHadBom = decoded.HadBom;
    return true;
}

// Writes in the encoding the caller names, without the round-trip check of the other overload.
void TMemIniFile::SaveToFile(const QString& fileName, quint16 codePage, bool withBom) const {
    WriteFile(fileName, EncodeFile(GetText(), codePage, withBom));
}

void TMemIniFile::SaveToFile(const QString& fileName) const {
    const QString text = GetText();
    // The check below reads the bytes back through DecodeFile, as the next load would. It
    // therefore also catches bytes that would be taken for another encoding, not just characters
    // that were lost.
    QByteArray bytes = EncodeFile(text, FData->FCodePage, FData->FHadBom);
    // A character the encoding lacks would read back as another one (or "?"): UTF-8 holds them all.
    if (DecodeFile(bytes).Text != text)
        bytes = EncodeFile(text, Utf8CodePage, true);
    WriteFile(fileName, bytes);
}

quint16 TMemIniFile::GetCodePage() const {
    return FData->FCodePage;
}
bool TMemIniFile::GetHadBom() const {
    return FData->FHadBom;
}

void TMemIniFile::SetText(const QString& text) {
    FData->Parse(text);
}

QString TMemIniFile::GetText() const {
    QString text;
    for (const TIniSection& section : FData->FSections) {
        // The headerless section gets no header line; it was first in the text, so its lines are
        // read back as headerless again.
        if (!section.IsHeaderless())
            text += u'[' + section.Name() + QStringLiteral("]\r\n");
        // No blanks are added around "=": "a = b" is written as "a= b", because the blank after
        // the sign belongs to the value. Adding one would make values grow with each load and
        // save.
        for (const TIniLine& line : section.Lines())
            text += line.FRaw ? line.FKey + QStringLiteral("\r\n")
                              : line.FKey + u'=' + line.FValue + QStringLiteral("\r\n");
        text += QStringLiteral("\r\n");
    }
    return text;
}

QString TMemIniFile::ReadString(const QString& section, const QString& key,
                                const QString& defaultValue) const {
    const TIniLine* line = FData->FindLine(section, key);
    // A key that is present with nothing after "=" gives an empty string, not the default.
    return line == nullptr ? defaultValue : line->FValue;
}

void TMemIniFile::WriteString(const QString& section, const QString& key, const QString& value) {
    // An existing key is changed where it stands, so its place among the comments is kept. With
    // repeats, this is the same first line that ReadString returns.
    if (TIniLine* line = FData->FindLine(section, key)) {
        line->FValue = OneLine(value);
        return;
    }
    // A new key goes after the last line of the first section of that name; the section is created
    // at the end if there is none.
    FData->FindOrAdd(section).Add(TIniLine{key, OneLine(value), false});
}

int TMemIniFile::ToInteger(const QString& text, int defaultValue) {
    int value = 0;
    // Empty text, other characters and overflow all give the default; " +12 " gives 12.
    return ParseDecimal(text, value) ? value : defaultValue;
}

int TMemIniFile::ReadInteger(const QString& section, const QString& key, int defaultValue) const {
    const TIniLine* line = FData->FindLine(section, key);
    // The default covers both a missing key and a value that is not a number.
    return line == nullptr ? defaultValue : ToInteger(line->FValue, defaultValue);
}

void TMemIniFile::WriteInteger(const QString& section, const QString& key, int value) {
    WriteString(section, key, QString::number(value));
}

bool TMemIniFile::ReadBool(const QString& section, const QString& key, bool defaultValue) const {
    // Any number but 0 is true, so "2" reads as true. Words such as "true" are not numbers and
    // give the default.
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void TMemIniFile::WriteBool(const QString& section, const QString& key, bool value) {
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool TMemIniFile::SectionExists(const QString& section) const {
    return FData->Find(section) != nullptr;
}

bool TMemIniFile::ValueExists(const QString& section, const QString& key) const {
    return FData->FindLine(section, key) != nullptr;
}

QStringList TMemIniFile::ReadSections() const {
    QStringList names;
    // A repeated name is listed once for each of its sections.
    for (const TIniSection& section : FData->FSections)
        if (!section.IsHeaderless())
            names << section.Name();
    return names;
}

QStringList TMemIniFile::ReadSection(const QString& section) const {
    QStringList keys;
    // Lists the first section of that name only, as the read methods do; a key repeated within it
    // appears each time.
    if (const TIniSection* s = FData->Find(section))
        for (const TIniLine& line : s->Lines())
            if (!line.FRaw)
                keys << line.FKey;
    return keys;
}

void TMemIniFile::EraseSection(const QString& section) {
    // Every section of that name goes, so a repeated one cannot bring old values back.
    const QString folded = Folded(section);
    if (FData->FIndex.contains(folded))
        FData->EraseSectionsIf([&](const TIniSection& s) { return s.FoldedName() == folded; });
}

void TMemIniFile::DeleteKey(const QString& section, const QString& key) {
    // Goes through every section of that name, though reads see only the first, so no old value is
    // left in a later one.
    FData->ForEachNamed(section, [&](TIniSection& s) { s.EraseKey(key); });
}

void TMemIniFile::DeleteNumberedKeys(const QString& section, const QString& stem, int count) {
    // Keys numbered 0 to count - 1 stay: stem "Item" with count 2 keeps Item0 and Item1 and
    // removes Item2 onwards. A count of 0 removes all the numbered keys.
    FData->ForEachNamed(section, [&](TIniSection& s) {
        s.EraseKeysIf([&](const QString& key) { return IsNumberedFrom(key, stem, count); });
    });
}

void TMemIniFile::EraseNumberedSections(const QString& stem, int count) {
    // The same numbering rule applied to section names; a matching section goes with all its
    // lines, comments included.
    FData->EraseSectionsIf([&](const TIniSection& s) { return IsNumberedFrom(s.Name(), stem, count); });
}

void TMemIniFile::Clear() {
    FData->Clear();
}
