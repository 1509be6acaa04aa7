/*
 * Exercises TMemIniFile on text in memory and on files. Many tests load text with SetText, change
 * it through the write, delete and erase calls and compare GetText, which shows order, spelling
 * and blank lines in one string. The file tests use the folder of the TFileTest fixture; there the
 * encoding found by LoadFromFile also steers a later SaveToFile that names none. Loads that could
 * hang and saves that hit a size limit run in child processes, so the test process survives them.
 */
#include "text/ini/IniFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "platform/Exception.h"
#include "support/FileTest.h"
#include "support/ProcessLimits.h"
#include "support/QtPrinters.h"
#include "text/encoding/StringUtils.h"

namespace {

using IniFileTest = TFileTest;

TEST_F(IniFileTest, NamesMatchWithoutRegardToCase) {
    TMemIniFile ini;
    ini.SetText("[MailData]\r\nSubject=Hello\r\n[CSV]\r\nfilename=a.csv\r\n");
    EXPECT_EQ(ini.ReadString("maildata", "SUBJECT", "-"), "Hello");
    EXPECT_EQ(ini.ReadString("Csv", "FileName", "-"), "a.csv");
    EXPECT_EQ(ini.ReadString("CSV", "Missing", "-"), "-");
    EXPECT_TRUE(ini.SectionExists("mAiLdAtA"));
    EXPECT_TRUE(ini.ValueExists("csv", "FILENAME"));

    ini.WriteString("MAILDATA", "subject", "Bye");  // replaces in place, keeps the stored spelling
    EXPECT_EQ(ini.ReadSection("MailData"), QStringList{"Subject"});
    EXPECT_EQ(ini.ReadString("MailData", "Subject", "-"), "Bye");
    // Sections come in the order of the text, not sorted.
    EXPECT_EQ(ini.ReadSections(), (QStringList{"MailData", "CSV"}));
}

// Upper and lower case as the full case mappings give them, which can change a name's length
// ("ß" and "SS"), and names with unpaired surrogates (a UTF-16 file with odd bytes), which Qt's
// mappings treat unevenly, before or after the letters that change.
TEST_F(IniFileTest, NamesMatchWhateverTheirCase) {
    // The first name contains "]", so its header reads as a name with a bracket inside and must
    // run to the last bracket of the line.
    for (const QString& name : {u"s\xDADA\xDADA]x"_qs, u"\xDADAs"_qs, u"s\xDC00x\xDADA"_qs,
                                u"Stra\xDF"
                                "e"_qs,
                                u"\x1FE7\xDADA"_qs, u"\x0130stanbul"_qs, u"\xFB00"_qs}) {
        TMemIniFile ini;
        ini.SetText(u'[' + name + QStringLiteral("]\r\n") + name + QStringLiteral("=V\r\n"));
        // The upper case of "Straße" is "STRASSE", one character longer, so a lookup that compares
        // lengths or single characters would miss it.
        for (const QString& asked : {name, name.toUpper(), name.toLower()}) {
            EXPECT_TRUE(ini.SectionExists(asked)) << asked.size();
            EXPECT_EQ(ini.ReadString(asked, name.toUpper(), "-"), u"V"_qs);
            EXPECT_EQ(ini.ReadString(name, asked, "-"), u"V"_qs);
        }
    }
}

TEST_F(IniFileTest, IntegersAndBooleans) {
    const struct {
        const char* value;
        int integer;
        bool boolean;
    } cases[] = {
        {"12", 12, true},   {"-3", -3, true},          {"0", 0, false}, {" 7 ", 7, true},
        {"+4", 4, true},    {"x", -9, true},           {"", -9, true},  {"1.5", -9, true},
        {"0x10", -9, true}, {"99999999999", -9, true}, {"2", 2, true},  {"-", -9, true},
    };
    for (const auto& c : cases) {
        TMemIniFile ini;
        ini.WriteString("S", "K", c.value);
        // The default -9 marks the values that do not read as an integer: "1.5", "0x10", a lone
        // "-", and 99999999999, which does not fit in an int. Blanks around the number and a
        // leading sign are accepted.
        EXPECT_EQ(ini.ReadInteger("S", "K", -9), c.integer) << c.value;
        // Only the number 0 gives false in this table. Unreadable text gives the default, which is
        // true here.
        EXPECT_EQ(ini.ReadBool("S", "K", true), c.boolean) << c.value;
    }
    TMemIniFile ini;
    EXPECT_EQ(ini.ReadInteger("S", "Missing", 50), 50);
    EXPECT_FALSE(ini.ReadBool("S", "Missing", false));
    ini.WriteInteger("S", "I", -42);
    ini.WriteBool("S", "T", true);
    ini.WriteBool("S", "F", false);
    EXPECT_EQ(ini.GetText(), "[S]\r\nI=-42\r\nT=1\r\nF=0\r\n\r\n");
}

TEST_F(IniFileTest, ParsingKeepsValuesAndOrder) {
    TMemIniFile ini;
    // The text mixes LF, CRLF and lone CR as line ends, and all three must split lines.
    ini.SetText("; note\n[A]\n b = 2 \n\n a=1=x\r\n[B]\rc=\r");
    EXPECT_EQ(ini.ReadSection("A"), (QStringList{"b", "a"}));
    EXPECT_EQ(ini.ReadString("A", "b", "-"), " 2 ");  // the value is kept as written after "="
    EXPECT_EQ(ini.ReadString("A", "a", "-"), "1=x");
    EXPECT_EQ(ini.ReadString("B", "c", "-"), "");
    EXPECT_EQ(ini.ReadSections(), (QStringList{"A", "B"}));
    // Writing evens out the layout: " b = 2 " loses the blanks around the name but keeps those of
    // the value, the blank line inside [A] goes, and one blank line follows each section. The text
    // ahead of the first section stays in front.
    EXPECT_EQ(ini.GetText(), "; note\r\n\r\n[A]\r\nb= 2 \r\na=1=x\r\n\r\n[B]\r\nc=\r\n\r\n");
}

TEST_F(IniFileTest, LineBreaksInAValueNeverStartNewLines) {
    // A CRLF pair turns into one blank, while "\n\r" is two breaks and gives two. In the folded
    // header the second blank is the one that already began the continuation line.
    const struct {
        const char* value;
        const char* stored;
    } cases[] = {
        {"a\r\nb", "a b"},
        {"a\rb\nc", "a b c"},
        {"\n\r", "  "},
        {"x\r\n[Other]\r\nK=injected", "x [Other] K=injected"},
        {"\"X-H=a\r\n b\"", "\"X-H=a  b\""},  // a folded header in comma text
    };
    for (const auto& c : cases) {
        TMemIniFile ini;
        ini.WriteString("S", "V", "old");
        ini.WriteString("S", "V", c.value);  // replacing a value
        ini.WriteString("S", "W", c.value);  // adding one
        TMemIniFile reread;
        // Going through the text and back is what counts: a break written out unchanged would make
        // "[Other]" a section of its own on this second read.
        reread.SetText(ini.GetText());
        EXPECT_EQ(reread.ReadSections(), QStringList{"S"}) << c.value;
        EXPECT_EQ(reread.ReadSection("S"), (QStringList{"V", "W"})) << c.value;
        EXPECT_EQ(reread.ReadString("S", "V", "-"), c.stored) << c.value;
        EXPECT_EQ(reread.ReadString("S", "W", "-"), c.stored) << c.value;
        EXPECT_EQ(ini.ReadString("S", "W", "-"), c.stored) << c.value;  // as the file will give it
    }
}

TEST_F(IniFileTest, EraseAndDelete) {
    TMemIniFile ini;
    ini.SetText("[P0]\r\nPassword=old\r\n[Keep]\r\nk=v\r\nx=1\r\n[p0]\r\nPassword=older\r\n");
    ini.EraseSection("P0");  // a repeated section goes as well
    EXPECT_FALSE(ini.SectionExists("p0"));
    // k stands before x, so removing it moves x from second place to first. The reads below fail
    // if the lookup still uses the old places.
    ini.DeleteKey("KEEP", "K");
    EXPECT_EQ(ini.GetText(), "[Keep]\r\nx=1\r\n\r\n");
    ini.WriteString("Keep", "k", "new");  // the index follows the deletion
    EXPECT_EQ(ini.ReadString("keep", "x", "-"), "1");
    EXPECT_EQ(ini.ReadString("keep", "k", "-"), "new");
}

TEST_F(IniFileTest, NumberedEntriesPastACount) {
    TMemIniFile ini;
    ini.SetText(
        "[L]\r\nItem0=a\r\nitem1=b\r\nItem12=c\r\nItemCount=2\r\nItemX=d\r\nItem99999999999=e\r\n"
        "[L0]\r\n[l1]\r\n[L2]\r\n[Lx]\r\n");
    // Keys numbered 2 or higher go, whatever the case of the prefix: Item12, and also
    // Item99999999999, whose number exceeds 32 bits. ItemCount and ItemX have no number after the
    // prefix and stay.
    ini.DeleteNumberedKeys("l", "ITEM", 2);
    EXPECT_EQ(ini.ReadSection("L"), (QStringList{"Item0", "item1", "ItemCount", "ItemX"}));
    // With a count of 1, l1 and L2 go and L0 stays; L and Lx carry no number.
    ini.EraseNumberedSections("L", 1);
    EXPECT_EQ(ini.ReadSections(), (QStringList{"L", "L0", "Lx"}));
}

// Thousands of numbered keys and sections, as a list that once was long leaves them.
TEST_F(IniFileTest, NumberedEntriesPastACountByTheTenThousand) {
    QString text = QStringLiteral("[L]\r\n");
    for (int i = 0; i < 20000; ++i)
        text += QStringLiteral("Item%1=%1\r\n").arg(i);
    for (int i = 0; i < 20000; ++i)
        text += QStringLiteral("[L%1]\r\nK=%1\r\n").arg(i);
    TMemIniFile ini;
    ini.SetText(text);
    EXPECT_EQ(ini.ReadString("l19999", "k", "-"), "19999");
    // This removes 19998 keys and the next call 19997 sections. Shifting the remaining entries
    // anew for each one would cost time that grows with the square of the count.
    ini.DeleteNumberedKeys("L", "Item", 2);
    ini.EraseNumberedSections("L", 3);
    EXPECT_EQ(ini.ReadSection("L"), (QStringList{"Item0", "Item1"}));
    EXPECT_EQ(ini.ReadSections(), (QStringList{"L", "L0", "L1", "L2"}));
    EXPECT_EQ(ini.ReadString("l2", "k", "-"), "2");
    EXPECT_FALSE(ini.SectionExists("L3"));
    // The erased name is free again: L3 is created anew at the end and holds nothing of its former
    // content.
    ini.WriteString("L3", "K", "new");
    EXPECT_EQ(ini.GetText(),
              "[L]\r\nItem0=0\r\nItem1=1\r\n\r\n[L0]\r\nK=0\r\n\r\n[L1]\r\nK=1\r\n\r\n"
              "[L2]\r\nK=2\r\n\r\n[L3]\r\nK=new\r\n\r\n");
}

TEST_F(IniFileTest, SaveMergesIntoExistingFile) {
    const QString path = Path("p.plmx");
    WriteTestFile(path, "\xEF\xBB\xBF[CSV]\r\nFileName=old.csv\r\nFutureKey=kept\r\n[Other]\r\nx=1\r\n");

    TMemIniFile ini;
    // Loading before writing is what makes the save a merge: FutureKey and [Other] are never
    // touched here and survive because they were read.
    ASSERT_TRUE(ini.LoadFromFile(path));
    ini.WriteString("CSV", "FileName", "新.csv");
    ini.WriteBool("OnLoad", "AutoSelectRowAll", true);
    ini.SaveToFile(path, 65001, true);

    EXPECT_EQ(ReadTestFile(path),
              "\xEF\xBB\xBF[CSV]\r\nFileName=\xE6\x96\xB0.csv\r\nFutureKey=kept\r\n\r\n"
              "[Other]\r\nx=1\r\n\r\n[OnLoad]\r\nAutoSelectRowAll=1\r\n\r\n");
    EXPECT_EQ(QDir(Folder()).entryList(QDir::Files), QStringList{"p.plmx"});  // no temporary left
}

TEST_F(IniFileTest, SavingBackKeepsTheReadEncodingWhileItHoldsEveryValue) {
    // Case by case: 本 exists in CP932, so the file stays in it. "ü" and the emoji do not, so the
    // whole file turns to UTF-8 with a mark. UTF-16 holds the emoji as the pair D83D DE00 and
    // stays little-endian. A new file becomes UTF-8 without a mark.
    const struct {
        const char* name;
        QByteArray before;  // empty: no file
        const char16_t* value;
        QByteArray after;
    } cases[] = {
        {"cp932 holds it", "[S]\r\nK=\x93\xFA\r\n", u"本", "[S]\r\nK=\x96\x7B\r\n\r\n"},
        {"cp932 lacks it", "[S]\r\nK=\x93\xFA\r\n", u"Müller \U0001F600",
         "\xEF\xBB\xBF[S]\r\nK=M\xC3\xBCller \xF0\x9F\x98\x80\r\n\r\n"},
        {"utf-16 holds all", QByteArray("\xFF\xFE[\0S\0]\0", 8), u"\U0001F600",
         QByteArray("\xFF\xFE[\0S\0]\0\r\0\n\0K\0=\0\x3D\xD8\x00\xDE\r\0\n\0\r\0\n\0", 28)},
        {"new file, utf-8 system", "", u"ü", "[S]\r\nK=\xC3\xBC\r\n\r\n"},
    };
    for (const auto& c : cases) {
        const QString path = Path(QString::fromLatin1(c.name));
        if (!c.before.isEmpty())
            WriteTestFile(path, c.before);
        TMemIniFile ini;
        // The result is not checked, because the last case has no file to load.
        ini.LoadFromFile(path);
        ini.WriteString("S", "K", QString::fromUtf16(c.value));
        ini.SaveToFile(path);
        EXPECT_EQ(ReadTestFile(path), c.after) << c.name;
    }
}

TEST_F(IniFileTest, EncodingFromByteOrderMark) {
    const struct {
        QByteArray bytes;
        quint16 codePage;
        bool bom;
    } cases[] = {
        {"\xEF\xBB\xBF[S]\r\nK=\xE3\x81\x82\r\n", 65001, true},
        {QByteArray("\xFF\xFE[\0S\0]\0\r\0\n\0K\0=\0\x42\x30", 18), 1200, true},
        {QByteArray("\xFE\xFF\0[\0S\0]\0\r\0\n\0K\0=\x30\x42", 18), 1201, true},
        {"[S]\r\nK=\xE3\x81\x82\r\n", 65001, false},
    };
    // The UTF-16 inputs end without a line break, so the last line must count without one. The
    // last input has no mark and is taken as UTF-8 from its bytes.
    for (const auto& c : cases) {
        WriteTestFile(Path("t.ini"), c.bytes);
        TMemIniFile ini;
        ASSERT_TRUE(ini.LoadFromFile(Path("t.ini")));
        EXPECT_EQ(ini.ReadString("S", "K", "-"), QStringLiteral(u"あ")) << c.codePage;
        EXPECT_EQ(ini.GetCodePage(), c.codePage);
        EXPECT_EQ(ini.GetHadBom(), c.bom);
    }
}

TEST_F(IniFileTest, BytesThatAreNotUtf8ReadAsCp932) {
    // The load below depends on this conversion, so the test is skipped, not failed, when it does
    // not work.
    if (TStringUtils::ToUnicode(QByteArray("\x82\xA0"), 932) != QStringLiteral(u"あ"))
        GTEST_SKIP() << "the CP932 converter is not linked in yet";
    WriteTestFile(Path("w.ini"), "[S]\r\nK=\x82\xA0\r\n");  // Shift_JIS "あ"
    TMemIniFile ini;
    ASSERT_TRUE(ini.LoadFromFile(Path("w.ini")));
    EXPECT_EQ(ini.ReadString("S", "K", "-"), QStringLiteral(u"あ"));
    // 0x82 cannot start a UTF-8 sequence, which rules UTF-8 out for this file.
    EXPECT_EQ(ini.GetCodePage(), 932);
}

// A FIFO, a device or a folder where the file should be is refused at once with what it is, never
// waited on or read without end. Each load runs in a child process that a hang ends by SIGALRM.
TEST_F(IniFileTest, WhatIsNotARegularFileIsRefusedAtOnce) {
    // No process writes to this pipe, so a plain blocking open for reading would wait for ever;
    // /dev/zero, in turn, never reaches an end.
    ASSERT_EQ(mkfifo(QFile::encodeName(Path("fifo.ini")).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link("/dev/zero", Path("zero.ini")));
    ASSERT_TRUE(QDir(Folder()).mkdir("folder.ini"));
    const auto loadInChild = [](const QString& file, const QString& kind) {
        alarm(10);
        // Limits memory, so that reading a device without end fails early instead of filling the
        // machine.
        CapAddressSpace(256);
        try {
            TMemIniFile ini;
            ini.LoadFromFile(file);
        } catch (const EInOutError& e) {
            std::fputs(e.Message().toUtf8().constData(), stderr);
            // The exit code tells the outcomes apart: 0 for a message naming both file and kind, 1
            // for another message, 2 below for a load that raised nothing. _Exit leaves out exit
            // handlers and static destructors, which belong to the parent.
            std::_Exit(e.Message().contains(file) && e.Message().contains(kind) ? 0 : 1);
        }
        std::_Exit(2);
    };
    // In the fast style the child is a plain fork that goes on from here and sees the files made
    // above. The threadsafe style would start the test program again and set up the fixture anew.
    testing::FLAGS_gtest_death_test_style = "fast";
    for (const auto& [name, kind] :
         {std::pair{"fifo.ini", u"名前付きパイプです。"_qs}, std::pair{"zero.ini", u"デバイスです。"_qs},
          std::pair{"folder.ini", u"フォルダーです。"_qs}})
        EXPECT_EXIT(loadInChild(Path(name), kind), testing::ExitedWithCode(0), "") << name;
}

// A disk that fills during a save (here a file-size limit, which fails a write as a full disk does)
// keeps the old file and names the system's reason, whether the text is small or large.
TEST_F(IniFileTest, ASaveThatRunsOutOfRoomKeepsTheOldFileAndSaysWhy) {
    const QString path = Path("s.ini");
    const QByteArray old = "[S]\r\nK=old\r\n";
    WriteTestFile(path, old);
    testing::FLAGS_gtest_death_test_style = "fast";
    // Both sizes exceed the 1024 given below. A short text can sit in a buffer until it is
    // flushed, while a long one fails during the write itself, so the error may appear at
    // different steps.
    for (const qsizetype size : {2000, 100000}) {
        const auto save = [&] {
            TMemIniFile ini;
            ini.WriteString("S", "K", QString(size, u'x'));
            ini.SaveToFile(path, 65001, false);
        };
        EXPECT_EXIT(SaveOutOfRoom(path, 1024, save), testing::ExitedWithCode(0), "") << size;
        EXPECT_EQ(QDir(Folder()).entryList(QDir::Files), QStringList{"s.ini"});  // no temporary left
    }
}

TEST_F(IniFileTest, MissingFileAndFailedWrite) {
    TMemIniFile ini;
    ini.SetText("[S]\r\nK=V\r\n");
    // A missing file returns false instead of raising, but the earlier content is gone all the
    // same: [S] is no longer there and the code page is 0.
    EXPECT_FALSE(ini.LoadFromFile(Path("missing.ini")));
    EXPECT_TRUE(ini.ReadSections().isEmpty());
    EXPECT_EQ(ini.GetCodePage(), 0);

    EXPECT_THROW(ini.SaveToFile(Path("no/such/folder/x.ini"), 65001, false), EInOutError);
    ASSERT_TRUE(QDir(Folder()).mkdir("folder.ini"));  // a folder where the file should go
    EXPECT_THROW(ini.SaveToFile(Path("folder.ini"), 65001, false), EInOutError);
}

}  // namespace
