/*
 * Exercises a tree of CSV extraction conditions: a condition tests one column of a row against a
 * word, in a way chosen by a type number, and passes only if its children pass too. The tests
 * build conditions with Create, FromString and the helpers ListOf and WithChildren, then check
 * matching, display text, the one-line string form, copying, equality and storage in an ini
 * section. Errors are observed as message text through MessageOf. The locale is fixed while the
 * program's statics are initialized, because some comparisons follow its collation.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "mail/project/CsvExtractionConditionItem.h"
#include "platform/Exception.h"
#include "support/QtPrinters.h"
#include "text/ini/IniFile.h"

namespace Cond = CsvExtractionConditionItem;

namespace {

// Comparisons use the collation of the C locale (en_US); set before the first comparison.
const bool LocaleSet = [] {
    // The last argument makes setenv overwrite a value inherited from the environment; with 0 the
    // expected order of texts would depend on the machine.
    setenv("LC_ALL", "C", 1);
    return true;
}();

// Stores the given references themselves, so a condition passed in stays shared with the caller.
// Empty braces give an empty list.
ICsvExtractionConditionItemListPtr ListOf(std::initializer_list<ICsvExtractionConditionItemPtr> items) {
    auto list = Cond::CreateCsvExtractionConditionItemList();
    for (const auto& item : items) {
        list->Add(item);
    }
    return list;
}

// Adds to the item's own list and hands back the same reference: the caller's condition is
// changed, not a copy of it.
ICsvExtractionConditionItemPtr WithChildren(ICsvExtractionConditionItemPtr item,
                                            std::initializer_list<ICsvExtractionConditionItemPtr> children) {
    for (const auto& child : children) {
        item->GetItems()->Add(child);
    }
    return item;
}

// Turns an Exception into its message. The fixed text for "nothing raised" makes a missing error
// fail the comparison with a readable value; exceptions of other types pass through to the test
// framework.
QString MessageOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const Exception& e) {
        return e.Message();
    }
    return QStringLiteral("(nothing raised)");
}

TEST(CsvExtractionCondition, EveryTypeOnCellAndWord) {
    struct Case {
        int type;
        QString cell, word;
        bool expected;
    };
    // In UTF-16 this text has three units: "a" and the two halves of one surrogate pair. A tail as
    // long as the word "x" is one unit and would begin inside the pair, which is the case the rows
    // for types 4 and 5 need.
    const QString smile = QStringLiteral("a\U0001F600");
    // Types 1, 3 and 5 are the plain negations of 0, 2 and 4, for empty texts as well: "abc" with
    // an empty word is false for 0 and so true for 1. In the "cafe" row the code units differ, but
    // an e with a combining accent collates like the single accented letter, and the zero width
    // space carries no weight. For type 10, "10" is less than "9" because the character 1 sorts
    // before 9.
    const Case cases[] = {
        // 0 contains: exact, case-sensitive; an empty word matches nothing.
        {0, "abc", "b", true},
        {0, "abc", "B", false},
        {0, "abc", "", false},
        {0, "", "a", false},
        {0, "", "", false},
        // 1 does not contain: an empty cell or word is true.
        {1, "abc", "b", false},
        {1, "abc", "x", true},
        {1, "abc", "", true},
        {1, "", "a", true},
        {1, "", "", true},
        // 2 starts with: exact.
        {2, "abc", "ab", true},
        {2, "Abc", "ab", false},
        {2, "ab", "abc", false},
        {2, "abc", "", false},
        {2, "", "a", false},
        {3, "abc", "ab", false},
        {3, "Abc", "ab", true},
        {3, "abc", "", true},
        {3, "", "a", true},
        // 4 ends with: locale comparison of the tail, never from inside a surrogate pair.
        {4, "abc", "bc", true},
        {4, "c", "bc", false},
        {4, "abc", "BC", false},
        {4, "abc", "", false},
        {4, "", "c", false},
        {4, "cafe\u0301", "\u00e9\u200B", true},
        {4, smile, "x", false},
        {4, smile, "\U0001F600", true},
        {5, "c", "bc", true},
        {5, "abc", "bc", false},
        {5, "abc", "", true},
        {5, "", "c", true},
        {5, smile, "x", true},
        // 6 wildcard over the whole cell; letters a-z without regard to case; a bad mask is false.
        {6, "abc", "A*", true},
        {6, "abc", "a?c", true},
        {6, "abcd", "a?c", false},
        {6, "abc", "[a", false},
        {6, "abc", "", false},
        {6, "", "", true},
        {6, "", "*", true},
        {6, "\u00c4b", "\u00e4*", false},
        // 7 and 8 ignore the word.
        {7, "x", "", true},
        {7, "x", "anything", true},
        {7, "", "x", false},
        {8, "", "x", true},
        {8, "", "", true},
        {8, "x", "", false},
        // 9 regular expression searched anywhere, case-sensitive, anchors at the ends of the cell.
        {9, "abc", "b", true},
        {9, "abc", "^b", false},
        {9, "abc", "^abc$", true},
        {9, "ABC", "b", false},
        {9, "", "^$", true},
        {9, "a\nb", "^b", false},
        // 10 and 11: an empty text is the smallest; otherwise linguistic, not numeric.
        {10, "", "a", true},
        {10, "", "", false},
        {10, "a", "", false},
        {10, "10", "9", true},
        {10, "a", "A", true},
        {10, "b", "a", false},
        {11, "", "", false},
        {11, "a", "", true},
        {11, "", "a", false},
        {11, "9", "10", true},
        {11, "a", "a", false},
    };
    for (const auto& c : cases) {
        const auto item = Cond::Create(0, c.word, c.type);
        // Create replaces a type outside its range by 0, so without this check a row could
        // silently test "contains" instead of its own type.
        ASSERT_EQ(item->GetConditionType(), c.type);
        EXPECT_EQ(Cond::Match(*item, c.cell), c.expected)
            << "type " << c.type << " cell '" << qPrintable(c.cell) << "' word '" << qPrintable(c.word)
            << "'";
        // The overload for rows has to agree with the one for a single cell: column 0 of a
        // one-cell row is that cell.
        EXPECT_EQ(Cond::Match(*item, QStringList{c.cell}), c.expected) << "type " << c.type;
    }
}

TEST(CsvExtractionCondition, RowsWithoutTheColumnNeverMatch) {
    const QStringList threeCells = {"a", "", "c"};
    // Column 5 is absent from a row of three cells. The negative types would hold for an empty
    // text and "(" is an invalid regular expression for type 9, so the missing column must be
    // noticed before the type is looked at.
    for (int type = 0; type <= Cond::MAX_TYPE; ++type) {
        EXPECT_FALSE(Cond::Match(*Cond::Create(5, "(", type), threeCells)) << type;
    }
    // An existing but empty cell is different from a missing one: column 1 is there, so "has no
    // value" holds.
    EXPECT_TRUE(Cond::Match(*Cond::Create(1, "", 8), threeCells));
    // FromString keeps the -1 that SetCol would refuse. Type 1 with an empty word is true for
    // whatever cell exists, so the false result can only come from the column.
    EXPECT_FALSE(Cond::Match(*Cond::FromString("-1,,1,"), threeCells)) << "a negative column";
}

TEST(CsvExtractionCondition, ListIsADisjunctionOfConjunctions) {
    const QStringList row = {"tokyo", "sales", "x@example.jp"};
    // Without conditions nothing is filtered out: an empty list accepts every row, even one that
    // has no cells.
    EXPECT_TRUE(Cond::Match(*ListOf({}), row));
    EXPECT_TRUE(Cond::Match(*ListOf({}), QStringList()));

    const auto salesInTokyo = WithChildren(Cond::Create(0, "tokyo", 0), {Cond::Create(1, "sales", 0)});
    const auto devInTokyo = WithChildren(Cond::Create(0, "tokyo", 0), {Cond::Create(1, "dev", 0)});
    // Own test and child are swapped against devInTokyo: column 1 holds "sales", so the own test
    // fails while the child holds for "tokyo". A match would mean that children count as
    // alternatives to their parent.
    const auto devAnywhere = WithChildren(Cond::Create(1, "dev", 0), {Cond::Create(0, "tokyo", 0)});
    EXPECT_TRUE(Cond::Match(*salesInTokyo, row));
    EXPECT_FALSE(Cond::Match(*devInTokyo, row)) << "a failing child";
    EXPECT_FALSE(Cond::Match(*devAnywhere, row)) << "own test fails though the child matches";
    // One entry that holds is enough, wherever it stands: the first fails on "dev" and the second
    // decides.
    EXPECT_TRUE(Cond::Match(*ListOf({devInTokyo, salesInTokyo}), row));
    EXPECT_FALSE(Cond::Match(*ListOf({devInTokyo, devAnywhere}), row));

    // Nesting does not change the logic: every level must hold.
    const auto deep = WithChildren(Cond::Create(0, "tokyo", 0),
                                   {WithChildren(Cond::Create(1, "sales", 0), {Cond::Create(2, "@", 0)})});
    EXPECT_TRUE(Cond::Match(*deep, row));
    deep->GetItems()->GetItems(0)->GetItems()->Add(Cond::Create(2, "@example.com", 0));
    EXPECT_FALSE(Cond::Match(*deep, row));
}

TEST(CsvExtractionCondition, ErrorsAndWhenTheyAreRaised) {
    // The unclosed group is accepted on creation; the expression is reported only when a cell is
    // really matched against it.
    const auto badRegex = Cond::Create(0, "(", 9);
    const QString message = MessageOf([&] { Cond::Match(*badRegex, QStringLiteral("abc")); });
    EXPECT_TRUE(message.startsWith(QStringLiteral("正規表現(()でエラーが発生しました。(")))
        << qPrintable(message);
    EXPECT_TRUE(message.endsWith(QLatin1Char(')')));
    EXPECT_GT(message.size(), QStringLiteral("正規表現(()でエラーが発生しました。()").size())
        << "the matcher's text";

    // Not evaluated: the row lacks the column, or an earlier condition already decided.
    EXPECT_FALSE(Cond::Match(*Cond::Create(3, "(", 9), QStringList{"abc"}));
    // "abc" contains "a", so the list is decided before the invalid expression is reached. In the
    // next check the parent's own test for "x" fails, which likewise keeps the child from being
    // evaluated.
    EXPECT_TRUE(Cond::Match(*ListOf({Cond::Create(0, "a", 0), badRegex}), QStringList{"abc"}));
    EXPECT_FALSE(Cond::Match(*WithChildren(Cond::Create(0, "x", 0), {badRegex}), QStringList{"abc"}));

    // A pattern that backtracks without end is that condition's error, not a hang.
    const QString runaway = MessageOf([] {
        // The nested quantifiers can divide 40 letters into groups in 2^39 ways, and each one
        // fails at the final "b". The matcher has to give up with an error instead of trying them
        // all.
        Cond::Match(*Cond::Create(0, "^(a+)+$", 9), QString(40, QLatin1Char('a')) + QLatin1Char('b'));
    });
    EXPECT_TRUE(runaway.startsWith(QStringLiteral("正規表現(^(a+)+$)でエラーが発生しました。(")))
        << qPrintable(runaway);

    // The unknown type has to come from FromString, which keeps the number as read; Create would
    // turn 12 into 0. Reading and GetConditionType succeed, and the error is raised on use, by
    // Match as well as by Text, with the number in its message.
    const auto unknown = Cond::FromString("0,x,12,");
    ASSERT_EQ(unknown->GetConditionType(), 12);
    EXPECT_EQ(MessageOf([&] { Cond::Match(*unknown, QStringList{"x"}); }),
              QStringLiteral("条件未設定エラー:12"));
    EXPECT_EQ(MessageOf([&] { unknown->Text(); }), QStringLiteral("条件未設定エラー:12"));
    EXPECT_EQ(MessageOf([] { Cond::FromString("0,x,-3,")->Text(); }), QStringLiteral("条件未設定エラー:-3"));
}

TEST(CsvExtractionCondition, SettersKeepTheirRanges) {
    auto item = Cond::Create();
    EXPECT_EQ(item->GetCol(), 0);
    EXPECT_EQ(item->GetWord(), QString());
    EXPECT_EQ(item->GetConditionType(), 0);
    EXPECT_EQ(item->GetItems()->GetCount(), 0);
    item->SetCol(16384);
    EXPECT_EQ(item->GetCol(), 16384);
    // A refused value leaves the previous one in place and is not clamped: after 16385 and -1 the
    // column is still 16384, the largest one accepted. The type follows the same rule with the
    // range 0 to 11.
    item->SetCol(16385);
    item->SetCol(-1);
    EXPECT_EQ(item->GetCol(), 16384);
    item->SetConditionType(11);
    item->SetConditionType(12);
    item->SetConditionType(-1);
    EXPECT_EQ(item->GetConditionType(), 11);

    // In Create a refused argument leaves the default 0, not the nearest limit.
    const auto outOfRange = Cond::Create(20000, "w", 12);
    EXPECT_EQ(outOfRange->GetCol(), 0);
    EXPECT_EQ(outOfRange->GetConditionType(), 0);
}

TEST(CsvExtractionCondition, DisplayText) {
    // Column names count from A to Z without a zero digit: 25 is "Z" and 26 is "AA". Column 16383
    // is number 16384 = 24*676 + 6*26 + 4, which gives X, F, D. The next column is still accepted
    // by SetCol but has an empty name. The word "^%1$" looks like a placeholder of QString::arg
    // and must come out unchanged.
    const std::tuple<int, QString, int, QString> cases[] = {
        {0, "abc", 0, "セル「A」が「abc」を含む"},
        {1, "abc", 1, "セル「B」が「abc」を含まない"},
        {25, "x", 2, "セル「Z」が「x」で始まる"},
        {26, "x", 3, "セル「AA」が「x」で始まらない"},
        {0, "x", 4, "セル「A」が「x」で終わる"},
        {0, "x", 5, "セル「A」が「x」で終わらない"},
        {0, "a*", 6, "セル「A」が「a*」にワイルドカードでマッチする"},
        {2, "ignored", 7, "セル「C」に値がある"},
        {2, "ignored", 8, "セル「C」に値がない"},
        {0, "^%1$", 9, "セル「A」が「^%1$」に正規表現でマッチする"},
        {16383, "5", 10, "セル「XFD」が「5」より小さい"},
        {16384, "5", 11, "セル「」が「5」より大きい"},
    };
    for (const auto& [col, word, type, text] : cases) {
        EXPECT_EQ(Cond::Create(col, word, type)->Text(), text);
    }
    // The text describes the condition alone; its children do not appear in it.
    EXPECT_EQ(WithChildren(Cond::Create(0, "a", 0), {Cond::Create(1, "b", 0)})->Text(),
              QStringLiteral("セル「A」が「a」を含む"));

    const QStringList captions = Cond::EditorCaptions();
    // There are twelve types but ten captions: the list ends with the regular expression, type 9,
    // so types 10 and 11 have none. At the positions checked here, the index of a caption equals
    // its type.
    ASSERT_EQ(captions.size(), 10);
    EXPECT_EQ(captions.first(), QStringLiteral("を含む"));
    EXPECT_EQ(captions[6], QStringLiteral("ワイルドカードの条件に該当する"));
    EXPECT_EQ(captions.last(), QStringLiteral("正規表現にマッチする"));
}

TEST(CsvExtractionCondition, StringForm) {
    // The fields are column, word, type and children. The trailing comma stays when there are no
    // children, since it introduces the empty fourth field.
    EXPECT_EQ(Cond::Create(0, "abc", 0)->ToString(), QStringLiteral("0,abc,0,"));
    EXPECT_EQ(Cond::Create(3, "a b", 9)->ToString(), QStringLiteral("3,\"a b\",9,"));
    // Children are quoted twice. The child's form 1,b,2, holds commas, so it is quoted as one
    // entry of the child list; that list is then quoted as the fourth field, which doubles the
    // inner quotes and yields three quotes at each end.
    EXPECT_EQ(WithChildren(Cond::Create(0, "a", 0), {Cond::Create(1, "b", 2)})->ToString(),
              QStringLiteral("0,a,0,\"\"\"1,b,2,\"\"\""));
    EXPECT_EQ(Cond::Create(0, "", 7)->ToString(), QStringLiteral("0,,7,"));

    // Malformed text is read without an error. With only two fields everything falls back to the
    // defaults, even the readable column 3. With four fields each is read for itself: "x" as a
    // column gives 0 while the word is kept, and -1 or 99 is taken as written. A fifth field is
    // ignored, and blanks around a field are dropped.
    const struct {
        QString text;
        int col;
        QString word;
        int type;
        int children;
    } reads[] = {
        {"3,abc", 0, "", 0, 0},
        {"", 0, "", 0, 0},
        {"x,word,y,", 0, "word", 0, 0},
        {"-1,w,99,,extra", -1, "w", 99, 0},
        {"2,w,1,\"\"\"0,a,0,\"\"\",", 2, "w", 1, 1},
        {"  4 , \"a,b\" ,6,", 4, "a,b", 6, 0},
    };
    for (const auto& r : reads) {
        const auto item = Cond::FromString(r.text);
        EXPECT_EQ(item->GetCol(), r.col) << qPrintable(r.text);
        EXPECT_EQ(item->GetWord(), r.word) << qPrintable(r.text);
        EXPECT_EQ(item->GetConditionType(), r.type) << qPrintable(r.text);
        EXPECT_EQ(item->GetItems()->GetCount(), r.children) << qPrintable(r.text);
    }
}

TEST(CsvExtractionCondition, StringFormRoundTrips) {
    // The words contain what the quoting has to protect: commas, quotes, blanks at the ends, tabs
    // and line breaks. Quotes are doubled again at each level, so a mistake that one level would
    // hide shows up in the nested ones.
    for (const QString& word :
         {QString(), QStringLiteral("a,b"), QStringLiteral(" lead and trail "), QStringLiteral("say \"hi\""),
          QStringLiteral("\"\""), QStringLiteral("tab\there"), QStringLiteral("line\r\nbreak"),
          QStringLiteral("日本語、全角　空白"), QStringLiteral(",\","), QStringLiteral("\"")}) {
        // Three levels deep, the word at every level.
        const auto item = WithChildren(
            Cond::Create(1, word, 9),
            {WithChildren(Cond::Create(2, word, 0), {Cond::Create(3, word, 6), Cond::Create(4, word, 7)}),
             Cond::Create(5, word, 1)});
        const auto back = Cond::FromString(item->ToString());
        EXPECT_TRUE(back->Equals(item)) << qPrintable(item->ToString());
        // Looks at the word on the third level directly, so that the result does not rest on
        // Equals alone.
        EXPECT_EQ(back->GetItems()->GetItems(0)->GetItems()->GetItems(0)->GetWord(), word);
    }
}

TEST(CsvExtractionCondition, CopiesAreDeepAndEqualityIsByValue) {
    const auto original = WithChildren(Cond::Create(1, "w", 2), {Cond::Create(2, "c", 3)});
    const auto copy = original->Clone();
    EXPECT_TRUE(copy->Equals(original));
    EXPECT_TRUE(Cond::Create(*original)->Equals(original));
    // A null reference compares as unequal and raises nothing.
    EXPECT_FALSE(copy->Equals(ICsvExtractionConditionItemPtr()));
    // Changes a child of the copy. If Clone shared the child list or its conditions, the
    // original's "c" would change as well.
    copy->GetItems()->GetItems(0)->SetWord("changed");
    EXPECT_EQ(original->GetItems()->GetItems(0)->GetWord(), QStringLiteral("c"));
    EXPECT_FALSE(copy->Equals(original));

    // GetItems is the condition's own list; SetItems keeps a copy.
    const auto children = ListOf({Cond::Create(0, "x", 0)});
    auto item = Cond::Create();
    item->SetItems(children);
    // Added after SetItems, so the condition must still have one child; the caller's list and the
    // condition's list are separate from then on.
    children->Add(Cond::Create());
    EXPECT_EQ(item->GetItems()->GetCount(), 1);
    item->GetItems()->Add(Cond::Create());
    EXPECT_EQ(item->GetItems()->GetCount(), 2);
    // Null empties the children, and GetItems still returns a usable list afterwards.
    item->SetItems(nullptr);
    EXPECT_EQ(item->GetItems()->GetCount(), 0);

    // Assign copies as they are, outside the setters' ranges too.
    auto target = Cond::Create();
    // The setters would refuse both -4 and 12, so an Assign that went through them would leave 0
    // in each.
    target->Assign(*Cond::FromString("-4,w,12,\"\"\"0,a,0,\"\"\""));
    EXPECT_EQ(target->GetCol(), -4);
    EXPECT_EQ(target->GetConditionType(), 12);
    EXPECT_EQ(target->GetItems()->GetCount(), 1);

    // The last entry has the original's column, word and type and lacks only the child, so
    // equality has to take the children into account.
    for (const auto& other : {Cond::Create(2, "w", 2), Cond::Create(1, "W", 2), Cond::Create(1, "w", 3),
                              Cond::Create(1, "w", 2)}) {
        EXPECT_FALSE(other->Equals(original)) << qPrintable(other->ToString());
    }
}

TEST(CsvExtractionConditionList, BasicsAndIndexErrors) {
    const auto a = Cond::Create(0, "a", 0);
    const auto b = Cond::Create(0, "b", 0);
    const auto c = Cond::Create(0, "c", 0);
    auto list = ListOf({a, b});
    // Insert accepts an index equal to the count and then appends: the list holds two conditions
    // and c goes to index 2.
    list->Insert(2, c);
    list->Insert(0, Cond::Create(0, "first", 0));
    ASSERT_EQ(list->GetCount(), 4);
    EXPECT_EQ(list->GetItems(1), a) << "the stored reference itself";
    // The order goes from first, a, b, c to first, c, b, a; deleting index 0 then leaves c, b, a.
    list->Exchange(1, 3);
    EXPECT_EQ(list->GetItems(1), c);
    EXPECT_EQ(list->GetItems(3), a);
    list->Delete(0);
    EXPECT_EQ(list->GetItems(0), c);
    // The same reference may stand in a list twice: the content is now a, b, a.
    list->SetItems(0, a);
    EXPECT_EQ(list->GetItems(0), a);
    EXPECT_EQ(list->GetCount(), 3);

    // With three conditions the valid indexes are 0 to 2. Insert alone also takes 3, hence the 4
    // in its check.
    EXPECT_THROW(list->GetItems(3), EArgumentOutOfRangeException);
    EXPECT_THROW(list->GetItems(-1), EArgumentOutOfRangeException);
    EXPECT_THROW(list->Delete(3), EArgumentOutOfRangeException);
    EXPECT_THROW(list->Exchange(0, 3), EArgumentOutOfRangeException);
    EXPECT_THROW(list->Insert(4, a), EArgumentOutOfRangeException);
    EXPECT_THROW(list->SetItems(3, a), EArgumentOutOfRangeException);
    // A null condition is refused with a different exception type than a bad index, so a list
    // never gets an empty entry this way.
    EXPECT_THROW(list->Add(nullptr), EArgumentException);

    const auto clone = list->Clone();
    EXPECT_TRUE(clone->Equals(list));
    // Compares references, not values: the clone equals the list but consists of conditions of its
    // own.
    EXPECT_NE(clone->GetItems(0), list->GetItems(0));
    clone->Delete(0);
    EXPECT_FALSE(clone->Equals(list));
    EXPECT_FALSE(list->Equals(ICsvExtractionConditionItemListPtr()));
    list->Clear();
    EXPECT_EQ(list->GetCount(), 0);
}

TEST(CsvExtractionConditionList, IniForm) {
    const auto list =
        ListOf({Cond::Create(0, "a,b", 0), WithChildren(Cond::Create(1, "x", 9), {Cond::Create()})});
    TMemIniFile ini;
    // Two conditions are saved as Item0 and Item1, so Item5 and item2 are leftovers of a longer
    // list. Saving must remove them, whatever the case of their letters, and leave the unrelated
    // key alone.
    ini.SetText(QStringLiteral("[Cond]\r\nOther=keep\r\nItem5=stale\r\nitem2=stale\r\n"));
    list->SaveToIni(ini, QStringLiteral("Cond"));
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Cond"), QStringLiteral("ItemCount"), -1), 2);
    EXPECT_EQ(ini.ReadString(QStringLiteral("Cond"), QStringLiteral("Item0"), QString()),
              QStringLiteral("0,\"a,b\",0,"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Cond"), QStringLiteral("Other"), QString()),
              QStringLiteral("keep"));
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("Cond"), QStringLiteral("Item5")))
        << "no stale condition stays";
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("Cond"), QStringLiteral("Item2")));

    auto loaded = Cond::CreateCsvExtractionConditionItemList();
    // Gives the list a condition beforehand, so that a LoadFromIni that appended instead of
    // replacing would fail the comparison.
    loaded->Add(Cond::Create());
    loaded->LoadFromIni(ini, QStringLiteral("cond"));
    EXPECT_TRUE(loaded->Equals(list));

    // ItemCount is an upper bound, not a promise: missing or empty entries below it are skipped,
    // entries at or above it are ignored, and a missing, negative or unreadable count gives an
    // empty list. A count of 2000000000 with two entries yields two conditions, so the work must
    // not grow with the number. Keys have to be spelled exactly: Item01 and Item+1 are not Item1.
    const struct {
        QString text;
        QStringList words;
    } reads[] = {
        {"[S]\r\nItemCount=3\r\nItem0=0,a,0,\r\nItem1=\r\nItem2=1,b,0,\r\n", {"a", "b"}},
        {"[S]\r\nItemCount=3\r\nItem2=0,c,0,\r\n", {"c"}},
        {"[S]\r\nItem1=0,b,0,\r\nItem0=0,a,0,\r\nItemCount=2\r\n", {"a", "b"}},
        {"[S]\r\nItem0=0,a,0,\r\n", {}},
        {"[S]\r\nItemCount=-2\r\nItem0=0,a,0,\r\n", {}},
        {"[S]\r\nItemCount=x\r\nItem0=0,a,0,\r\n", {}},
        {"[S]\r\nItemCount=2000000000\r\nItem0=0,a,0,\r\nItem1=0,b,0,\r\n", {"a", "b"}},
        {"[S]\r\nItemCount=1\r\nItem0=0,a,0,\r\nItem1=0,b,0,\r\n", {"a"}},
        {"[S]\r\nItemCount=2\r\nItem01=0,x,0,\r\nItem+1=0,y,0,\r\n", {}},
        {"[Other]\r\nItemCount=1\r\n", {}},
    };
    for (const auto& r : reads) {
        TMemIniFile source;
        source.SetText(r.text);
        // The same list is reused for each text, so conditions left over from the previous one
        // would show up among the words.
        loaded->LoadFromIni(source, QStringLiteral("S"));
        QStringList words;
        for (int i = 0; i < loaded->GetCount(); ++i) {
            words.append(loaded->GetItems(i)->GetWord());
        }
        EXPECT_EQ(words, r.words) << qPrintable(r.text);
    }
}

}  // namespace
