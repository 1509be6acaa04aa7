#pragma once

#include <QString>
#include <QStringList>
#include <memory>

class TMemIniFile;
class ICsvExtractionConditionItem;
class ICsvExtractionConditionItemList;
using ICsvExtractionConditionItemPtr = std::shared_ptr<ICsvExtractionConditionItem>;
using ICsvExtractionConditionItemListPtr = std::shared_ptr<ICsvExtractionConditionItemList>;

// One test of a cell of a CSV row, together with child conditions that must all hold as well.
class ICsvExtractionConditionItem {
public:
    virtual ~ICsvExtractionConditionItem() = default;

    // Copies column, word and type as they are and replaces the children by a deep copy.
    virtual void Assign(const ICsvExtractionConditionItem& source) = 0;
    // Same column, word, type and equal child lists.
    virtual bool Equals(const ICsvExtractionConditionItem& other) const = 0;
    // False for a null pointer.
    virtual bool Equals(const ICsvExtractionConditionItemPtr& other) const = 0;

    virtual int GetCol() const = 0;
    // Takes 0 to TCsvUtility::MAX_COL_COUNT (inclusive) and ignores any other value.
    virtual void SetCol(int value) = 0;
    virtual QString GetWord() const = 0;
    virtual void SetWord(const QString& value) = 0;
    virtual int GetConditionType() const = 0;
    // Takes 0 to CsvExtractionConditionItem::MAX_TYPE and ignores any other value.
    virtual void SetConditionType(int value) = 0;
    // The condition's own child list (adding to it adds children); never null.
    virtual ICsvExtractionConditionItemListPtr GetItems() const = 0;
    // Stores a deep copy; a null list empties the children.
    virtual void SetItems(const ICsvExtractionConditionItemListPtr& items) = 0;

    virtual ICsvExtractionConditionItemPtr Clone() const = 0;
    // The display phrase, such as セル「A」が「abc」を含む; children do not appear. Raises
    // Exception for an unknown type.
    virtual QString Text() const = 0;
    // The string form kept in project files: comma text of column, word, type and the comma text
    // of the children's string forms.
    virtual QString ToString() const = 0;
};

// An ordered list of conditions; a row matches the list when one of them matches. Indexes outside
// the list raise EArgumentOutOfRangeException, a null item EArgumentException.
class ICsvExtractionConditionItemList {
public:
    virtual ~ICsvExtractionConditionItemList() = default;

    virtual void Add(const ICsvExtractionConditionItemPtr& item) = 0;
    virtual void Clear() = 0;
    virtual void Delete(int index) = 0;
    virtual void Exchange(int index1, int index2) = 0;
    virtual int GetCount() const = 0;
    // index may be GetCount(), which appends.
    virtual void Insert(int index, const ICsvExtractionConditionItemPtr& item) = 0;
    // The stored reference itself.
    virtual ICsvExtractionConditionItemPtr GetItems(int index) const = 0;
    virtual void SetItems(int index, const ICsvExtractionConditionItemPtr& item) = 0;

    virtual bool Equals(const ICsvExtractionConditionItemList& other) const = 0;
    virtual bool Equals(const ICsvExtractionConditionItemListPtr& other) const = 0;
    virtual ICsvExtractionConditionItemListPtr Clone() const = 0;

    // "ItemCount" and "Item0".. "Item<n-1>" with the string forms; numbered keys beyond the count
    // are removed, other keys of the section stay.
    virtual void SaveToIni(TMemIniFile& ini, const QString& section) const = 0;
    // Clears the list and reads it back; empty entries are skipped.
    virtual void LoadFromIni(const TMemIniFile& ini, const QString& section) = 0;
};

namespace CsvExtractionConditionItem {

constexpr int MAX_TYPE = 11;

ICsvExtractionConditionItemPtr Create();
// Through the setters, so an out-of-range column or type stays 0.
ICsvExtractionConditionItemPtr Create(int col, const QString& word, int conditionType);
// A deep copy.
ICsvExtractionConditionItemPtr Create(const ICsvExtractionConditionItem& item);
ICsvExtractionConditionItemListPtr CreateCsvExtractionConditionItemList();
// Fewer than four fields give the default condition; column and type are stored as read (a
// non-number reads as 0), without the setters' ranges.
ICsvExtractionConditionItemPtr FromString(const QString& s);

// An empty list matches every row; otherwise the first condition that matches decides.
bool Match(const ICsvExtractionConditionItemList& items, const QStringList& row);
// False when the row has no cell at the column; else the condition's own test and then every
// child, stopping at the first that fails.
bool Match(const ICsvExtractionConditionItem& item, const QStringList& row);
// The condition's own test on one cell. Raises Exception for an unknown type and for an invalid
// regular expression.
bool Match(const ICsvExtractionConditionItem& item, const QString& cell);

// The captions of the types the condition editor offers (0 to 9), in type order.
QStringList EditorCaptions();

// The tests of the twelve types, on the cell text C and the word W.
bool MatchFind(const QString& cell, const QString& word);
bool MatchNotFind(const QString& cell, const QString& word);
bool MatchStartsWith(const QString& cell, const QString& word);
bool MatchNotStartsWith(const QString& cell, const QString& word);
bool MatchEndsWith(const QString& cell, const QString& word);
bool MatchNotEndsWith(const QString& cell, const QString& word);
bool MatchWildcard(const QString& cell, const QString& word);
bool MatchExistValue(const QString& cell);
bool MatchNotExistValue(const QString& cell);
bool MatchRegexp(const QString& cell, const QString& word);
bool MatchSmall(const QString& cell, const QString& word);
bool MatcLarge(const QString& cell, const QString& word);

}  // namespace CsvExtractionConditionItem
