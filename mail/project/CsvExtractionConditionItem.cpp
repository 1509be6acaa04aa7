#include "mail/project/CsvExtractionConditionItem.h"

#include <QList>
#include <algorithm>

#include "platform/Exception.h"
#include "text/csv/CsvUtility.h"
#include "text/ini/CommaText.h"
#include "text/ini/IniFile.h"
#include "text/strings/LocaleCompare.h"
#include "text/strings/Regex.h"
#include "text/strings/WildcardMask.h"

namespace Cond = CsvExtractionConditionItem;

namespace {

// What one type number means for matching, display and the editor. UsesWord must be false where
// Phrase has no %2, because Text() then supplies the column letters alone.
struct TConditionType {
    bool (*Test)(const QString& cell, const QString& word);
    const char16_t* Phrase;   // %1 the column letters, %2 the word
    const char16_t* Caption;  // nullptr: not offered by the editor
    bool UsesWord = true;
};

// Types 7 and 8 ignore the word.
bool ExistValue(const QString& cell, const QString&) {
    return Cond::MatchExistValue(cell);
}
bool NotExistValue(const QString& cell, const QString&) {
    return Cond::MatchNotExistValue(cell);
}

// The position in this table is the type number that project files store, so a row must not be
// moved or removed. A new type goes at the end together with a higher MAX_TYPE; raising MAX_TYPE
// alone would leave a zeroed entry with a null Test.
const TConditionType ConditionTypes[Cond::MAX_TYPE + 1] = {
    {Cond::MatchFind, u"セル「%1」が「%2」を含む", u"を含む"},
    {Cond::MatchNotFind, u"セル「%1」が「%2」を含まない", u"を含まない"},
    {Cond::MatchStartsWith, u"セル「%1」が「%2」で始まる", u"で始まる"},
    {Cond::MatchNotStartsWith, u"セル「%1」が「%2」で始まらない", u"で始まらない"},
    {Cond::MatchEndsWith, u"セル「%1」が「%2」で終わる", u"で終わる"},
    {Cond::MatchNotEndsWith, u"セル「%1」が「%2」で終わらない", u"で終わらない"},
    {Cond::MatchWildcard, u"セル「%1」が「%2」にワイルドカードでマッチする",
     u"ワイルドカードの条件に該当する"},
    {ExistValue, u"セル「%1」に値がある", u"セルに値がある", false},
    {NotExistValue, u"セル「%1」に値がない", u"セルに値がない", false},
    {Cond::MatchRegexp, u"セル「%1」が「%2」に正規表現でマッチする", u"正規表現にマッチする"},
    {Cond::MatchSmall, u"セル「%1」が「%2」より小さい", nullptr},
    {Cond::MatcLarge, u"セル「%1」が「%2」より大きい", nullptr},
};

// FromString stores types unchecked, so the range has to be tested here, before the table is
// indexed: type 11 is the last valid one, and 12 or -1 raises.
const TConditionType& ConditionType(int type) {
    if (type < 0 || type > Cond::MAX_TYPE) {
        throw Exception(QStringLiteral("条件未設定エラー:%1").arg(type));
    }
    return ConditionTypes[type];
}

// Accepts 0 to count - 1. Insert passes GetCount() + 1 so that the end position is allowed too:
// with three items, index 3 appends and index 4 raises.
void CheckIndex(int index, int count) {
    if (index < 0 || index >= count) {
        throw EArgumentOutOfRangeException(QStringLiteral("引数が範囲外です。(%1)").arg(index));
    }
}

// Keeps null pointers out of the list, since Equals, Clone, SaveToIni and Match dereference the
// items without a test.
void CheckItem(const ICsvExtractionConditionItemPtr& item) {
    if (!item) {
        throw EArgumentException(QStringLiteral("抽出条件が指定されていません。"));
    }
}

class TCsvExtractionConditionItemList final : public ICsvExtractionConditionItemList {
public:
    // Shares the item with the caller instead of copying it, so later changes to it show in the
    // list. An item must not be placed among its own descendants, as Clone and ToString would then
    // recurse without end.
    void Add(const ICsvExtractionConditionItemPtr& item) override {
        CheckItem(item);
        FItems.append(item);
    }
    void Clear() override { FItems.clear(); }
    void Delete(int index) override {
        CheckIndex(index, GetCount());
        FItems.removeAt(index);
    }
    // Both indexes are checked before anything moves, so a bad one leaves the order as it was.
    void Exchange(int index1, int index2) override {
        CheckIndex(index1, GetCount());
        CheckIndex(index2, GetCount());
        FItems.swapItemsAt(index1, index2);
    }
    int GetCount() const override { return static_cast<int>(FItems.size()); }
    void Insert(int index, const ICsvExtractionConditionItemPtr& item) override {
        CheckIndex(index, GetCount() + 1);
        CheckItem(item);
        FItems.insert(index, item);
    }
    ICsvExtractionConditionItemPtr GetItems(int index) const override {
        CheckIndex(index, GetCount());
        return FItems[index];
    }
    void SetItems(int index, const ICsvExtractionConditionItemPtr& item) override {
        CheckIndex(index, GetCount());
        CheckItem(item);
        FItems[index] = item;
    }

    // Order counts: the same conditions in another sequence are not equal. Comparing the counts
    // first keeps other.GetItems(i) within its range.
    bool Equals(const ICsvExtractionConditionItemList& other) const override {
        if (other.GetCount() != GetCount()) {
            return false;
        }
        for (int i = 0; i < GetCount(); ++i) {
            if (!FItems[i]->Equals(*other.GetItems(i))) {
                return false;
            }
        }
        return true;
    }
    // The cast gives null both for a null pointer and for another implementation of the interface,
    // so either compares as unequal.
    bool Equals(const ICsvExtractionConditionItemListPtr& other) const override {
        const auto* list = dynamic_cast<const TCsvExtractionConditionItemList*>(other.get());
        return list && Equals(*list);
    }
    // Each item's Clone copies its own children through Assign, so the recursion reaches the whole
    // tree and the copy shares no item with this list.
    ICsvExtractionConditionItemListPtr Clone() const override {
        auto copy = std::make_shared<TCsvExtractionConditionItemList>();
        for (const auto& item : FItems) {
            copy->FItems.append(item->Clone());
        }
        return copy;
    }

    void SaveToIni(TMemIniFile& ini, const QString& section) const override;
    void LoadFromIni(const TMemIniFile& ini, const QString& section) override;

private:
    QList<ICsvExtractionConditionItemPtr> FItems;
};

const QString CountKey = QStringLiteral("ItemCount");
QString ItemKey(int index) {
    return QStringLiteral("Item%1").arg(index);
}

void TCsvExtractionConditionItemList::SaveToIni(TMemIniFile& ini, const QString& section) const {
    ini.WriteInteger(section, CountKey, GetCount());
    for (int i = 0; i < GetCount(); ++i) {
        ini.WriteString(section, ItemKey(i), FItems[i]->ToString());
    }
    // Conditions of an earlier, longer list must not come back with a later count.
    ini.DeleteNumberedKeys(section, QStringLiteral("Item"), GetCount());
}

// The indexes below count of the item keys that the section holds, in ascending order. Reading only
// these gives what reading every key up to the count would (a missing key reads as empty and is
// skipped), and a huge count from a damaged file costs nothing.
QList<int> StoredItemIndexes(const TMemIniFile& ini, const QString& section, int count) {
    QList<int> indexes;
    for (const QString& key : ini.ReadSection(section)) {
        bool ok = false;
        // Skips the four letters of "Item". "ItemCount" leaves "Count", which is no number and
        // drops out here.
        const int index = QStringView(key).mid(4).toInt(&ok);
        // Rebuilding the key rejects other spellings of a number: "Item07" reads as 7 but is not
        // "Item7". It also rejects a key that has a number after four different letters.
        if (ok && index >= 0 && index < count && key.compare(ItemKey(index), Qt::CaseInsensitive) == 0) {
            indexes.append(index);
        }
    }
    // Sorts by number, because text order would put Item10 before Item2. Removing duplicates
    // covers keys that differ only in letter case, which would otherwise load the same entry
    // twice.
    std::sort(indexes.begin(), indexes.end());
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    return indexes;
}

void TCsvExtractionConditionItemList::LoadFromIni(const TMemIniFile& ini, const QString& section) {
    Clear();
    // A missing count reads as 0, which no index is below, so the list stays empty.
    for (const int i : StoredItemIndexes(ini, section, ini.ReadInteger(section, CountKey, 0))) {
        const QString value = ini.ReadString(section, ItemKey(i), QString());
        if (!value.isEmpty()) {
            FItems.append(Cond::FromString(value));
        }
    }
}

// FItems is never null: the constructor creates a list, and Assign and SetItems replace it only
// with another one.
class TCsvExtractionConditionItem final : public ICsvExtractionConditionItem {
public:
    TCsvExtractionConditionItem() : FItems(Cond::CreateCsvExtractionConditionItemList()) {}

    // The copy of the children is complete before FItems is replaced, so assigning an item to
    // itself works. A list obtained earlier from GetItems no longer belongs to this item
    // afterwards.
    void Assign(const ICsvExtractionConditionItem& source) override {
        FCol = source.GetCol();
        FWord = source.GetWord();
        FConditionType = source.GetConditionType();
        FItems = source.GetItems()->Clone();
    }
    bool Equals(const ICsvExtractionConditionItem& other) const override {
        return FCol == other.GetCol() && FWord == other.GetWord() &&
               FConditionType == other.GetConditionType() && FItems->Equals(*other.GetItems());
    }
    bool Equals(const ICsvExtractionConditionItemPtr& other) const override {
        const auto* item = dynamic_cast<const TCsvExtractionConditionItem*>(other.get());
        return item && Equals(*item);
    }

    int GetCol() const override { return FCol; }
    void SetCol(int value) override {
        // A rejected value is dropped silently and the earlier one stays: after SetCol(3),
        // SetCol(-1) still leaves 3.
        if (value >= 0 && value <= TCsvUtility::MAX_COL_COUNT) {
            FCol = value;
        }
    }
    QString GetWord() const override { return FWord; }
    void SetWord(const QString& value) override { FWord = value; }
    int GetConditionType() const override { return FConditionType; }
    void SetConditionType(int value) override {
        if (value >= 0 && value <= Cond::MAX_TYPE) {
            FConditionType = value;
        }
    }
    ICsvExtractionConditionItemListPtr GetItems() const override { return FItems; }
    // As with Assign, the child list object is replaced, so a pointer from an earlier GetItems
    // call no longer reaches this item's children.
    void SetItems(const ICsvExtractionConditionItemListPtr& items) override {
        FItems = items ? items->Clone() : Cond::CreateCsvExtractionConditionItemList();
    }

    ICsvExtractionConditionItemPtr Clone() const override { return Cond::Create(*this); }

    QString Text() const override {
        const TConditionType& type = ConditionType(FConditionType);
        const QString phrase = QString::fromUtf16(type.Phrase);
        const QString letters = TCsvUtility::GetColName(FCol);
        // Both arguments go into a single arg call, which fills the places in one pass. With
        // chained calls, a "%2" inside the first inserted text would be replaced as well.
        return type.UsesWord ? phrase.arg(letters, FWord) : phrase.arg(letters);
    }

    // The children are joined into one string that becomes the fourth field, so each nesting level
    // adds one layer of comma text and FromString removes one per call. Four fields are written
    // even without children, as FromString requires that many.
    QString ToString() const override {
        QStringList children;
        for (int i = 0; i < FItems->GetCount(); ++i) {
            children.append(FItems->GetItems(i)->ToString());
        }
        return CommaText::Join(
            {QString::number(FCol), FWord, QString::number(FConditionType), CommaText::Join(children)});
    }

    // FromString stores what it reads without the setters' ranges.
    void SetRaw(int col, const QString& word, int conditionType) {
        // An out-of-range type kept here shows up only later, when Match or Text looks it up and
        // raises.
        FCol = col;
        FWord = word;
        FConditionType = conditionType;
    }

private:
    int FCol = 0;
    QString FWord;
    int FConditionType = 0;
    ICsvExtractionConditionItemListPtr FItems;
};

// Empty, non-numeric and overflowing texts all give 0, so "", "12a" and "99999999999" mean the
// first column or type 0.
int ToIntOrZero(const QString& s) {
    bool ok = false;
    const int value = s.toInt(&ok);
    return ok ? value : 0;
}

// The regular expression of the last type 9 test, kept for the next cell of the same column.
const TRegex& CachedRegex(const QString& pattern) {
    // One cache per thread, so no lock is needed. The returned reference holds only until the same
    // thread asks for a different pattern.
    thread_local QString cachedPattern;
    thread_local std::unique_ptr<TRegex> cached;
    // The null test is needed besides the comparison: cachedPattern starts empty and would equal
    // an empty pattern before anything was compiled.
    if (!cached || cachedPattern != pattern) {
        cached.reset();
        // If the constructor throws, cached stays null, so the next call compiles again whatever
        // cachedPattern holds.
        cached = std::make_unique<TRegex>(pattern);
        cachedPattern = pattern;
    }
    return *cached;
}

// Types 10 and 11: an empty text is smaller than any other.
int CompareCells(const QString& cell, const QString& word) {
    if (cell.isEmpty() || word.isEmpty()) {
        // An empty cell against "5" gives 0 - 1 = -1, a filled cell against an empty word gives 1,
        // and two empty texts give 0.
        return int(!cell.isEmpty()) - int(!word.isEmpty());
    }
    return LocaleCompare::Compare(cell, word);
}

}  // namespace

ICsvExtractionConditionItemPtr Cond::Create() {
    return std::make_shared<TCsvExtractionConditionItem>();
}

ICsvExtractionConditionItemPtr Cond::Create(int col, const QString& word, int conditionType) {
    auto item = Create();
    item->SetCol(col);
    item->SetWord(word);
    item->SetConditionType(conditionType);
    return item;
}

// Reads the source through the interface's getters alone, so it can copy any implementation.
ICsvExtractionConditionItemPtr Cond::Create(const ICsvExtractionConditionItem& item) {
    auto copy = Create();
    copy->Assign(item);
    return copy;
}

ICsvExtractionConditionItemListPtr Cond::CreateCsvExtractionConditionItemList() {
    return std::make_shared<TCsvExtractionConditionItemList>();
}

ICsvExtractionConditionItemPtr Cond::FromString(const QString& s) {
    auto item = std::make_shared<TCsvExtractionConditionItem>();
    const QStringList fields = CommaText::Split(s);
    // The default condition returned here matches no row, since type 0 with an empty word is
    // false. As a child it therefore keeps its parent from matching.
    if (fields.size() < 4) {
        return item;
    }
    item->SetRaw(ToIntOrZero(fields[0]), fields[1], ToIntOrZero(fields[2]));
    // Each child string has the same four-field form and goes through FromString again; fields
    // after the fourth are ignored.
    for (const QString& child : CommaText::Split(fields[3])) {
        item->GetItems()->Add(FromString(child));
    }
    return item;
}

// Only a list passed in directly is read as alternatives. Child lists do not come through here, as
// the overload for one condition requires all of them.
bool Cond::Match(const ICsvExtractionConditionItemList& items, const QStringList& row) {
    if (items.GetCount() == 0) {
        return true;
    }
    for (int i = 0; i < items.GetCount(); ++i) {
        if (Match(*items.GetItems(i), row)) {
            return true;
        }
    }
    return false;
}

bool Cond::Match(const ICsvExtractionConditionItem& item, const QStringList& row) {
    const int col = item.GetCol();
    // A missing cell is not an empty one: type 8 (no value) on column 5 of a three-cell row is
    // false. An unknown type raises only if the row has the cell.
    if (col < 0 || col >= row.size() || !Match(item, row[col])) {
        return false;
    }
    const auto children = item.GetItems();
    for (int i = 0; i < children->GetCount(); ++i) {
        // A child gets the whole row and looks at its own column. With "contains a" on column 0
        // and a child "has a value" on column 2, the row a,,x matches and a,b, does not.
        if (!Match(*children->GetItems(i), row)) {
            return false;
        }
    }
    return true;
}

bool Cond::Match(const ICsvExtractionConditionItem& item, const QString& cell) {
    return ConditionType(item.GetConditionType()).Test(cell, item.GetWord());
}

// The types without a caption stand last in the table, so a position in the result is also the
// type number.
QStringList Cond::EditorCaptions() {
    QStringList captions;
    for (const auto& type : ConditionTypes) {
        if (type.Caption) {
            captions.append(QString::fromUtf16(type.Caption));
        }
    }
    return captions;
}

bool Cond::MatchFind(const QString& cell, const QString& word) {
    // QString::contains is true for an empty word, hence the separate test; an empty word finds
    // nothing.
    return !word.isEmpty() && cell.contains(word, Qt::CaseSensitive);
}

// The exact opposite of MatchFind for every input, so an empty word makes this true.
bool Cond::MatchNotFind(const QString& cell, const QString& word) {
    return cell.isEmpty() || word.isEmpty() || !cell.contains(word, Qt::CaseSensitive);
}

bool Cond::MatchStartsWith(const QString& cell, const QString& word) {
    return !cell.isEmpty() && !word.isEmpty() && cell.startsWith(word, Qt::CaseSensitive);
}

bool Cond::MatchNotStartsWith(const QString& cell, const QString& word) {
    return cell.isEmpty() || word.isEmpty() || !MatchStartsWith(cell, word);
}

// Compares the last word.size() UTF-16 units of the cell with the word: for "report.csv" and
// ".csv", start is 10 - 4 = 6. Equality is decided by LocaleCompare, unlike the exact comparison
// in MatchStartsWith.
bool Cond::MatchEndsWith(const QString& cell, const QString& word) {
    if (cell.isEmpty() || word.isEmpty() || word.size() > cell.size()) {
        return false;
    }
    const qsizetype start = cell.size() - word.size();
    // The start > 0 test keeps cell[start - 1] in range when the word is as long as the cell.
    if (start > 0 && cell[start].isLowSurrogate() && cell[start - 1].isHighSurrogate()) {
        return false;  // the tail would start inside a surrogate pair
    }
    return LocaleCompare::Compare(cell.mid(start), word) == 0;
}

bool Cond::MatchNotEndsWith(const QString& cell, const QString& word) {
    return cell.isEmpty() || word.isEmpty() || !MatchEndsWith(cell, word);
}

// A word that compiles to no mask matches nothing and raises no error, unlike an invalid pattern
// in MatchRegexp.
bool Cond::MatchWildcard(const QString& cell, const QString& word) {
    const auto mask = TWildcardMask::Compile(word);
    return mask && mask->Matches(cell);
}

// Nothing is trimmed, so a cell holding only a space counts as having a value.
bool Cond::MatchExistValue(const QString& cell) {
    return !cell.isEmpty();
}

bool Cond::MatchNotExistValue(const QString& cell) {
    return cell.isEmpty();
}

// Errors from compiling and from matching both leave as an Exception that names the pattern. A
// pattern that does not compile is never cached, so it raises again for each cell tested.
bool Cond::MatchRegexp(const QString& cell, const QString& word) {
    try {
        return CachedRegex(word).IsMatch(cell);
    } catch (const ERegexError& e) {
        throw Exception(QStringLiteral("正規表現(%1)でエラーが発生しました。(%2)").arg(word, e.Message()));
    }
}

// Strict, so a cell that compares equal is neither smaller nor larger. With an empty word this is
// never true.
bool Cond::MatchSmall(const QString& cell, const QString& word) {
    return CompareCells(cell, word) < 0;
}

// With an empty word, every cell that has a value is larger.
bool Cond::MatcLarge(const QString& cell, const QString& word) {
    return CompareCells(cell, word) > 0;
}
