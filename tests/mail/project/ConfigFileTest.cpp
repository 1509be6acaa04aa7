/*
 * Exercises the settings object against real files in a temporary config home: defaults, loading,
 * saving, histories and the automatic send logs. Most tests set values on a local object, save it,
 * and then compare the bytes on disk or load them into a second object. The static log functions
 * read their folder and count from the shared instance instead, so those tests set that instance
 * up first and the fixture clears it afterwards. Cases that could hang or need a full disk run in
 * a child process whose exit code carries the verdict.
 */
#include "mail/project/ConfigFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTimer>
#include <climits>
#include <cstdlib>

#include "platform/Exception.h"
#include "support/ProcessLimits.h"
#include "support/QtPrinters.h"
#include "support/ScopedCoreApplication.h"
#include "support/ScopedXdgHome.h"
#include "support/TestFiles.h"
#include "text/system/DocumentOpener.h"

namespace {

// Each test gets its own config home, so the paths that the static functions derive from it never
// meet another test's files.
class ConfigFileTest : public ::testing::Test {
protected:
    // The shared instance outlives a test, so without this a changed setting would leak into the
    // next one.
    void TearDown() override { TConfigFile::Clear(); }
    QString P(const QString& relative) const { return FHome.Path(relative); }
    // Ends in a slash, as GetConfigDir does; file names are appended to it directly.
    QString Dir() const { return FHome.ConfigHome() + QStringLiteral("/Brelvane/Pelmora/"); }
    ScopedXdgHome FHome;
};

// Serves for a fresh object and also after a load that found nothing usable, where it proves that
// earlier values were reset. configDir must end in a slash, since LOG/ is appended as it is.
void ExpectDefaults(const TConfigFile& c, const QString& configDir) {
    EXPECT_FALSE(c.GetStartingRestoredFormSize());
    EXPECT_EQ(c.GetStartingRestoredFormWndowState(), 0);
    EXPECT_EQ(c.GetStartingRestoredFormSizeLeft(), 0);
    EXPECT_EQ(c.GetStartingRestoredFormSizeTop(), 0);
    EXPECT_EQ(c.GetStartingRestoredFormSizeHeight(), 540);
    EXPECT_EQ(c.GetStartingRestoredFormSizeWidth(), 600);
    EXPECT_FALSE(c.GetStartingRestoredFile());
    EXPECT_EQ(c.GetStartingRestoredFileName(), QString());
    EXPECT_EQ(c.GetSendMailIntervalCount(), 999);
    EXPECT_EQ(c.GetSendMailIntervalSecond(), 60);
    EXPECT_TRUE(c.GetSendMailConfirmDialog());
    EXPECT_EQ(c.GetSendCancelSecond(), 10);
    EXPECT_TRUE(c.GetCsvFileNameHistory().isEmpty());
    EXPECT_EQ(c.GetLogAutoSaveCount(), 10);
    EXPECT_TRUE(c.IsLogAutoSave());
    EXPECT_EQ(c.GetLogAutoSaveDir(), configDir + QStringLiteral("LOG/"));
    EXPECT_TRUE(c.GetProjectFileNameList().isEmpty());
    EXPECT_FALSE(c.GetMailBodyFont().has_value());
    EXPECT_FALSE(c.GetIsLogCsv());
    EXPECT_EQ(c.GetLogCsvPeriod(), 0);
}

TEST_F(ConfigFileTest, PathsLieInTheConfigHome) {
    EXPECT_EQ(TConfigFile::GetConfigDir(), Dir());
    EXPECT_EQ(TConfigFile::GetConfigFileName(), Dir() + QStringLiteral("Pelmora.INI"));
    EXPECT_EQ(TConfigFile::GetDefaultLogAutoSaveDir(), Dir() + QStringLiteral("LOG/"));
}

TEST_F(ConfigFileTest, SingletonStartsWithDefaultsAndClearForgetsIt) {
    TConfigFile& config = TConfigFile::GetInstance();
    EXPECT_EQ(&config, &TConfigFile::GetInstance());
    ExpectDefaults(config, Dir());
    // Any value other than the default 10 will do; reading 10 again after Clear shows that a new
    // instance was built.
    config.SetSendCancelSecond(3);
    TConfigFile::Clear();
    EXPECT_EQ(TConfigFile::GetInstance().GetSendCancelSecond(), 10);

    TConfigFile other;
    // Loading a missing file is not a no-op: it puts the count of 5 back to 999 and empties the
    // project list.
    other.SetSendMailIntervalCount(5);
    other.AddProjectFileName(QStringLiteral("a.PLMX"));
    other.LoadToFile(P("missing.INI"));
    ExpectDefaults(other, Dir());
}

TEST_F(ConfigFileTest, LoadReadsEveryKeyAndClampsThroughTheSetters) {
    // The lower-case section and key names show that lookup ignores case. The value 2 for a flag
    // shows that any non-zero number reads as true.
    WriteTestFile(
        P("in.INI"),
        "[starting]\r\nstartingrestoredformsize=1\r\nStartingRestoredFormWndowState=7\r\n"
        "StartingRestoredFormSizeLeft=-20\r\nStartingRestoredFormSizeTop=30\r\n"
        "StartingRestoredFormSizeHeight=700\r\nStartingRestoredFormSizeWidth=800\r\n"
        "StartingRestoredFile=2\r\nStartingRestoredFileName=/data/a b.PLMX\r\n"
        "[SEND_INTERVAL]\r\nSendMailIntervalCount=0\r\nSendMailIntervalSecond=-3\r\n"
        "SendMailConfirmDialog=0\r\nSendCancelSecond=-5\r\n"
        "[SAVE_CSV_HISTORY]\r\nSAVE_CSV_HISTORY=a.csv,\"b c.csv\",3,4,5,6,7,8,9,10,11,12\r\n"
        "[LOG_AUTO_SAVE]\r\nLOG_AUTO_SAVE_COUNT=-1\r\nLOG_DIR=/var/log/p\r\nLOG_CSV=1\r\n"
        "LOG_CSV_PERIOD=2\r\n[STARTUP]\r\nHISTORY=x.PLMX,y.PLMX\r\n"
        "[FORM]\r\nMailBodyFont=-charset:128,-color:clRed,\"-name:Noto Sans\",-size:12,-style:1\r\n");
    TConfigFile c;
    c.LoadToFile(P("in.INI"));
    EXPECT_TRUE(c.GetStartingRestoredFormSize());
    EXPECT_EQ(c.GetStartingRestoredFormWndowState(), 7);
    EXPECT_EQ(c.GetStartingRestoredFormSizeLeft(), -20);
    EXPECT_EQ(c.GetStartingRestoredFormSizeTop(), 30);
    EXPECT_EQ(c.GetStartingRestoredFormSizeHeight(), 700);
    EXPECT_EQ(c.GetStartingRestoredFormSizeWidth(), 800);
    EXPECT_TRUE(c.GetStartingRestoredFile());
    EXPECT_EQ(c.GetStartingRestoredFileName(), QStringLiteral("/data/a b.PLMX"));
    // An interval of zero or less means no limit in practice: both 0 and -3 are stored as INT_MAX.
    // A negative cancel time is raised to 0 instead.
    EXPECT_EQ(c.GetSendMailIntervalCount(), INT_MAX);
    EXPECT_EQ(c.GetSendMailIntervalSecond(), INT_MAX);
    EXPECT_FALSE(c.GetSendMailConfirmDialog());
    EXPECT_EQ(c.GetSendCancelSecond(), 0);
    EXPECT_EQ(c.GetCsvFileNameHistory().size(), 12);  // not cut on reading
    // The quoted item loses its quotes and keeps its space, since the value is split as a
    // comma-separated list.
    EXPECT_EQ(c.GetCsvFileNameHistory()[1], QStringLiteral("b c.csv"));
    // A negative count is not clamped. It is kept as read and is what turns automatic saving off.
    EXPECT_EQ(c.GetLogAutoSaveCount(), -1);
    EXPECT_FALSE(c.IsLogAutoSave());
    // The folder is kept as written, with no slash added, unlike the default, which ends in one.
    EXPECT_EQ(c.GetLogAutoSaveDir(), QStringLiteral("/var/log/p"));
    EXPECT_TRUE(c.GetIsLogCsv());
    // The file says 2, which is not an accepted period, so the setter falls back to 0.
    EXPECT_EQ(c.GetLogCsvPeriod(), 0);
    EXPECT_EQ(c.GetProjectFileNameList(), (QStringList{"x.PLMX", "y.PLMX"}));
    ASSERT_TRUE(c.GetMailBodyFont().has_value());
    EXPECT_EQ(c.GetMailBodyFont()->Name, QStringLiteral("Noto Sans"));
    EXPECT_EQ(c.GetMailBodyFont()->Color, Colors::Rgb(255, 0, 0));
    EXPECT_EQ(c.GetMailBodyControlFont(), *c.GetMailBodyFont());
}

// The values fail in different ways: 99999999999 does not fit an int, 6OO contains the letter O,
// LOG_AUTO_SAVE_COUNT is empty and 1.5 is not whole. An empty LOG_DIR also falls back to the
// default folder. One bad part spoils a whole font: -size:big discards the valid name X as well.
TEST_F(ConfigFileTest, CorruptValuesReadAsTheirDefaults) {
    WriteTestFile(
        P("bad.INI"),
        "[STARTING]\r\nStartingRestoredFormSizeHeight=99999999999\r\nStartingRestoredFormSizeWidth=6OO\r\n"
        "StartingRestoredFormSize=yes\r\n[SEND_INTERVAL]\r\nSendMailIntervalCount=abc\r\n"
        "[LOG_AUTO_SAVE]\r\nLOG_AUTO_SAVE_COUNT=\r\nLOG_DIR=\r\nLOG_CSV_PERIOD=1.5\r\n"
        "[FORM]\r\nMailBodyFont=-name:X,-size:big\r\n");
    TConfigFile c;
    c.LoadToFile(P("bad.INI"));
    ExpectDefaults(c, Dir());
    // With no font stored, the control font is a default-constructed description, so callers
    // always get something usable.
    EXPECT_EQ(c.GetMailBodyControlFont(), TFontDescription{});

    // A settings file that cannot be read leaves the defaults too; saving then reports it.
    WriteTestFile(P("folder.INI/x"), "");
    // Moves a value off its default, so that the check after the load can tell a reset from a load
    // that did nothing.
    c.SetSendCancelSecond(4);
    c.LoadToFile(P("folder.INI"));
    ExpectDefaults(c, Dir());
    EXPECT_THROW(c.SaveToFile(P("folder.INI")), EInOutError);
}

// A settings file replaced by a FIFO or a link to a device: start-up goes on at once with the
// defaults, and saving reports it instead of waiting. Each runs in a child that a hang ends.
TEST_F(ConfigFileTest, ASettingsFileThatIsAFifoOrADeviceGivesTheDefaultsAtOnce) {
    ASSERT_TRUE(QDir().mkpath(Dir()));
    const QString fifo = Dir() + QStringLiteral("fifo.INI");
    // Opening a FIFO for reading normally blocks until a writer appears, and none ever does here.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString zero = Dir() + QStringLiteral("zero.INI");
    // /dev/zero never reaches an end, so reading it to the end would grow memory without bound.
    ASSERT_TRUE(QFile::link("/dev/zero", zero));
    const auto loadInChild = [](const QString& file) {
        // If the child hangs, SIGALRM ends it after ten seconds, and death by signal fails the
        // expected exit code 0. The address space cap stops an endless read of the device before
        // it uses up the machine's memory.
        alarm(10);
        CapAddressSpace(256);
        TConfigFile c;
        c.SetSendCancelSecond(4);
        c.LoadToFile(file);
        try {
            c.SaveToFile(file);
        } catch (const EInOutError&) {
            // Code 0 needs both halves: the save threw, and the load had put the 4 back to the
            // default 10. Code 2 means that the save reported nothing.
            std::_Exit(c.GetSendCancelSecond() == 10 ? 0 : 1);
        }
        std::_Exit(2);
    };
    testing::FLAGS_gtest_death_test_style = "fast";
    for (const QString& file : {fifo, zero})
        EXPECT_EXIT(loadInChild(file), testing::ExitedWithCode(0), "") << file.toStdString();
}

// Settings saved at exit onto a disk without room keep the old file and name the system's reason
// (a file-size limit in a child process fails the write as a full disk does).
TEST_F(ConfigFileTest, ASaveOutOfRoomKeepsTheOldFileAndNamesTheReason) {
    const QString path = TConfigFile::GetConfigFileName();
    TConfigFile c;
    // This save, made without a limit, creates the old file that has to survive the failed one.
    c.SaveToFile(path);
    testing::FLAGS_gtest_death_test_style = "fast";
    EXPECT_EXIT(SaveOutOfRoom(path, 1024,
                              [&] {
                                  // A name of 4000 characters alone takes the new content well
                                  // past the 1024-byte limit, so the write must fail.
                                  c.AddProjectFileName(QString(4000, u'x'));
                                  c.SaveToFile(path);
                              }),
                testing::ExitedWithCode(0), "");
}

TEST_F(ConfigFileTest, SaveWritesEveryKeyInOrderIntoANewFile) {
    TConfigFile c;
    c.SetStartingRestoredFileName(QStringLiteral("/p/送信.PLMX"));
    c.AddCsvFileNameHistory(QStringLiteral("/c/a b.csv"));
    c.AddProjectFileName(QStringLiteral("/p/送信.PLMX"));
    // Only name and size are set. The charset, colour and style in the expected text are the
    // description's own defaults.
    TFontDescription font;
    font.Name = QStringLiteral("Tahoma");
    font.Size = 9;
    c.SetMailBodyFont(font);
    c.SaveToFile(TConfigFile::GetConfigFileName());  // the folder is created
    // Sections and keys have a fixed order, lines end in CR LF, and a blank line follows each
    // section, the last one included. The CSV name is quoted because it sits in a list and has a
    // space. The Japanese characters appear as UTF-8 without a leading mark, which is how a new
    // file is written.
    const QByteArray expected =
        "[STARTING]\r\nStartingRestoredFormSize=0\r\nStartingRestoredFormWndowState=0\r\n"
        "StartingRestoredFormSizeLeft=0\r\nStartingRestoredFormSizeTop=0\r\nStartingRestoredFormSizeHeight="
        "540\r\n"
        "StartingRestoredFormSizeWidth=600\r\nStartingRestoredFile=0\r\nStartingRestoredFileName=/p/"
        "\xE9\x80\x81\xE4\xBF\xA1.PLMX\r\n\r\n"
        "[SEND_INTERVAL]\r\nSendMailIntervalCount=999\r\nSendMailIntervalSecond=60\r\nSendMailConfirmDialog="
        "1\r\n"
        "SendCancelSecond=10\r\n\r\n[SAVE_CSV_HISTORY]\r\nSAVE_CSV_HISTORY=\"/c/a b.csv\"\r\n\r\n"
        "[LOG_AUTO_SAVE]\r\nLOG_AUTO_SAVE_COUNT=10\r\nLOG_DIR=" +
        QFile::encodeName(Dir()) +
        "LOG/\r\nLOG_CSV=0\r\nLOG_CSV_PERIOD=0\r\n\r\n[STARTUP]\r\nHISTORY=/p/"
        "\xE9\x80\x81\xE4\xBF\xA1.PLMX\r\n\r\n"
        "[FORM]\r\nMailBodyFont=-charset:1,-color:clWindowText,-name:Tahoma,-size:9,-style:0\r\n\r\n";
    EXPECT_EQ(ReadTestFile(TConfigFile::GetConfigFileName()).toStdString(), expected.toStdString());

    // A second object reads the file back, so the comparison covers what reached the disk and not
    // what the first object remembers.
    TConfigFile back;
    back.LoadToFile(TConfigFile::GetConfigFileName());
    EXPECT_EQ(back.GetMailBodyFont(), c.GetMailBodyFont());
    EXPECT_EQ(back.GetProjectFileNameList(), c.GetProjectFileNameList());
    EXPECT_EQ(back.GetCsvFileNameHistory(), c.GetCsvFileNameHistory());
    EXPECT_EQ(back.GetStartingRestoredFileName(), c.GetStartingRestoredFileName());
}

// Saving merges into the existing file: keys that the program does not know stay, byte for byte,
// in the encoding that the file had. The UTF-16 samples pass their lengths, 24 and 12, because a
// plain C string would end at the first zero byte.
TEST_F(ConfigFileTest, SaveKeepsOtherKeysAndTheEncodingTheFileWasReadIn) {
    const struct {
        const char* name;
        QByteArray before;
        QByteArray mustHold;
    } cases[] = {
        // CP932 without a mark: 日本 is 93 FA 96 7B.
        {"cp932", "[OTHER]\r\nName=\x93\xFA\x96\x7B\r\n", "Name=\x93\xFA\x96\x7B\r\n"},
        {"utf8bom", "\xEF\xBB\xBF[OTHER]\r\nName=\xE6\x97\xA5\xE6\x9C\xAC\r\n",
         "Name=\xE6\x97\xA5\xE6\x9C\xAC\r\n"},
        {"utf16le", QByteArray("\xFF\xFE[\0O\0]\0\r\0\n\0N\0=\0\xE5\x65\x2C\x67\r\0\n\0", 24),
         QByteArray("N\0=\0\xE5\x65\x2C\x67\r\0\n\0", 12)},
    };
    for (const auto& c : cases) {
        const QString file = P(QString::fromLatin1(c.name) + QStringLiteral(".INI"));
        WriteTestFile(file, c.before);
        TConfigFile config;
        config.LoadToFile(file);
        // This character exists in CP932 as well as in Unicode, so no case is forced to change its
        // encoding.
        config.SetStartingRestoredFileName(QStringLiteral("本"));
        config.SaveToFile(file);
        const QByteArray after = ReadTestFile(file);
        EXPECT_TRUE(after.contains(c.mustHold)) << c.name;
        // Comparing before with after works both ways: a mark must not be lost, and none may
        // appear where there was none.
        EXPECT_EQ(after.left(3) == "\xEF\xBB\xBF", c.before.left(3) == "\xEF\xBB\xBF") << c.name;
        EXPECT_EQ(after.left(2) == "\xFF\xFE", c.before.left(2) == "\xFF\xFE") << c.name;
        TConfigFile back;
        back.LoadToFile(file);
        EXPECT_EQ(back.GetStartingRestoredFileName(), QStringLiteral("本")) << c.name;
    }
}

// CP932 has neither ü nor the emoji, so keeping the old encoding would damage the paths. The whole
// file changes over, including the unrelated key: its bytes 93 FA 96 7B come back as E6 97 A5 E6
// 9C AC.
TEST_F(ConfigFileTest, ValuesTheReadEncodingLacksAreSavedInUtf8WithAMark) {
    const QString file = P("cp932.INI");
    WriteTestFile(file, "[OTHER]\r\nName=\x93\xFA\x96\x7B\r\n");  // CP932 without a mark: 日本
    TConfigFile config;
    config.LoadToFile(file);
    config.SetStartingRestoredFileName(QStringLiteral("/home/jürgen/本 \U0001F600.PLMX"));
    config.AddProjectFileName(QStringLiteral("/data/Müller.PLMX"));
    config.SaveToFile(file);

    EXPECT_TRUE(ReadTestFile(file).startsWith("\xEF\xBB\xBF[OTHER]\r\nName=\xE6\x97\xA5\xE6\x9C\xAC\r\n"));
    TConfigFile back;
    back.LoadToFile(file);
    EXPECT_EQ(back.GetStartingRestoredFileName(), config.GetStartingRestoredFileName());
    EXPECT_EQ(back.GetProjectFileNameList(), QStringList{QStringLiteral("/data/Müller.PLMX")});
}

// In the old layout the settings were a plain file at the very path where the folder now belongs.
// Saving moves that file aside, creates the folder and merges into the moved content, so [KEEP]
// survives while HISTORY takes the object's own list.
TEST_F(ConfigFileTest, AFileOfTheOldLayoutMovesIntoTheNewFolder) {
    const QString old = FHome.ConfigHome() + QStringLiteral("/Brelvane/Pelmora");
    WriteTestFile(old, "[STARTUP]\r\nHISTORY=old.PLMX\r\n[KEEP]\r\nX=1\r\n");
    TConfigFile c;
    c.AddProjectFileName(QStringLiteral("new.PLMX"));
    c.SaveToFile(TConfigFile::GetConfigFileName());
    EXPECT_TRUE(QFileInfo(old).isDir());
    const QByteArray text = ReadTestFile(TConfigFile::GetConfigFileName());
    EXPECT_TRUE(text.contains("[KEEP]\r\nX=1\r\n"));
    EXPECT_TRUE(text.contains("HISTORY=new.PLMX\r\n"));
    // The .TMP name is only a stop on the way and must be gone once the move is done.
    EXPECT_FALSE(QFileInfo::exists(old + QStringLiteral(".TMP")));
    // Nothing to move counts as success, so a first start is not reported as a failure.
    EXPECT_TRUE(TConfigFile::VerUpConfig(P("nothing-there")));
}

TEST_F(ConfigFileTest, FailedMovesAndWritesAreReported) {
    const QString old = FHome.ConfigHome() + QStringLiteral("/Brelvane/Pelmora");
    WriteTestFile(old, "[KEEP]\r\nX=1\r\n");
    // A directory already holds the temporary name, and a file cannot be renamed over a directory.
    QDir().mkpath(old + QStringLiteral(".TMP"));  // the move's first step cannot happen
    TConfigFile c;
    try {
        c.SaveToFile(TConfigFile::GetConfigFileName());
        FAIL() << "no exception";
    } catch (const EInOutError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("保存ディレクトリの作成に失敗しました。\r\n") + old);
    }
    // A failed move leaves the old settings where they were, so nothing is lost and a later save
    // can try again.
    EXPECT_EQ(ReadTestFile(old), "[KEEP]\r\nX=1\r\n");

    // No file stands where the folder belongs, but a parent is a file: the write itself fails.
    WriteTestFile(P("blocked"), "");
    EXPECT_THROW(c.SaveToFile(P("blocked/sub/Pelmora.INI")), EInOutError);
}

TEST_F(ConfigFileTest, HistoriesKeepTheNewestFirst) {
    TConfigFile c;
    // Eleven names go in and ten stay. Each is put at the front, so 11.csv leads and the oldest,
    // 1.csv, drops off the end.
    for (int i = 1; i <= 11; ++i)
        c.AddCsvFileNameHistory(QStringLiteral("/c/%1.csv").arg(i));
    ASSERT_EQ(c.GetCsvFileNameHistory().size(), 10);
    EXPECT_EQ(c.GetCsvFileNameHistory().first(), QStringLiteral("/c/11.csv"));
    EXPECT_EQ(c.GetCsvFileNameHistory().last(), QStringLiteral("/c/2.csv"));
    // Names are compared without regard to case. The old /c/5.csv is removed and the new spelling
    // goes to the front, so the size stays 10.
    c.AddCsvFileNameHistory(QStringLiteral("/C/5.CSV"));
    EXPECT_EQ(c.GetCsvFileNameHistory().size(), 10);
    EXPECT_EQ(c.GetCsvFileNameHistory().first(), QStringLiteral("/C/5.CSV"));
    EXPECT_EQ(c.GetCsvFileNameHistory().filter(QStringLiteral("5.csv"), Qt::CaseInsensitive).size(), 1);
    // An empty name is ignored and does not push out a real entry.
    c.AddCsvFileNameHistory(QString());
    EXPECT_EQ(c.GetCsvFileNameHistory().first(), QStringLiteral("/C/5.CSV"));
    // A list is added item by item, so its last item ends up first.
    c.AddCsvFileNameHistory(QStringList{"x.csv", "y.csv"});
    EXPECT_EQ(c.GetCsvFileNameHistory().mid(0, 2), (QStringList{"y.csv", "x.csv"}));
    // Setting from text replaces the history instead of adding to it, and the quotes keep "b,c"
    // together as one item.
    c.SetCsvFileNameHistory(QStringLiteral("a,\"b,c\""));
    EXPECT_EQ(c.GetCsvFileNameHistory(), (QStringList{"a", "b,c"}));

    for (int i = 1; i <= 12; ++i)
        c.AddProjectFileName(QStringLiteral("/p/%1.PLMX").arg(i));
    // The list comes back by reference, so this really adds a thirteenth entry. The next call
    // removes both spellings of name 3 and puts one in front: 13 - 2 + 1 = 12. It also shows that
    // the limit of ten does not apply to projects.
    c.GetProjectFileNameList().append(QStringLiteral("/P/3.plmx"));  // callers may change the list
    c.AddProjectFileName(QStringLiteral("/p/3.PLMX"));
    EXPECT_EQ(c.GetProjectFileNameList().size(), 12);
    EXPECT_EQ(c.GetProjectFileNameList().first(), QStringLiteral("/p/3.PLMX"));
}

TEST_F(ConfigFileTest, SendLogNamesFollowThePeriod) {
    TConfigFile c;
    c.SetLogAutoSaveDir(QStringLiteral("/logs"));
    const QDateTime day(QDate(2014, 11, 14), QTime(23, 59));
    // Period 1 gives one file per day, with the date as yyyyMMdd. Period 0 gives one per month,
    // with the day left out.
    c.SetLogCsvPeriod(1);
    EXPECT_EQ(c.GetMailLogFileName(day, QStringLiteral("SUCCESS")),
              QStringLiteral("/logs/SUCCESS-20141114.CSV"));
    c.SetLogCsvPeriod(0);
    EXPECT_EQ(c.GetMailLogFileName(day, QStringLiteral("FAILURE")),
              QStringLiteral("/logs/FAILURE-201411.CSV"));
    const QString month = QDate::currentDate().toString(QStringLiteral("yyyyMM"));
    EXPECT_TRUE(c.GetSuccessMailLogFileName().startsWith(QStringLiteral("/logs/SUCCESS-") + month));
    EXPECT_TRUE(c.GetErrorMailLogFileName().startsWith(QStringLiteral("/logs/FAILURE-") + month));
}

// Fills the log folder with five logs of the program's own pattern, fifteen digits and .LOG in
// either case, next to near misses that cleaning up must leave alone. The name ending in a newline
// catches a pattern closed with $, which also matches just before a final newline.
class LogFolderTest : public ConfigFileTest {
protected:
    void SetUp() override {
        TConfigFile::GetInstance().SetLogAutoSaveDir(Logs());
        for (const char* name : {"201401010000000.LOG", "201402010000000.LOG", "201403010000000.log",
                                 "201404010000000.LOG", "201405010000000.LOG", "notes.LOG", "1.LOG",
                                 "201401010000000.LOG.bak", "200001010000000.LOG\n", "README"})
            WriteTestFile(Logs() + QLatin1Char('/') + QLatin1String(name), "old");
        // A directory with a perfectly valid log name, older than all the real logs, must neither
        // be deleted nor counted.
        QDir().mkpath(Logs() + QStringLiteral("/201301010000000.LOG"));
    }
    QString Logs() const { return P(QStringLiteral("logs")); }
    // Lists directories as well as files, so the decoy directory shows up in the comparisons.
    QStringList Names() const {
        return QDir(Logs()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
    }
};

TEST_F(LogFolderTest, ANewLogLeavesCountMinusOneOldOwnLogs) {
    // The new log counts towards the limit: of the five old ones only the newest two, April and
    // May, stay, which makes three together.
    TConfigFile::GetInstance().SetLogAutoSaveCount(3);
    const std::unique_ptr<QFile> log = TConfigFile::CreateLogFileStream();
    ASSERT_NE(log, nullptr);
    EXPECT_TRUE(log->isWritable());
    const QString created = QFileInfo(log->fileName()).fileName();
    // Fourteen digits of date and time are followed by the attempt number, 0 when the first name
    // was free.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9]{14}0\\.LOG$")).match(created).hasMatch())
        << created.toStdString();
    QStringList expected = {"1.LOG",
                            "200001010000000.LOG\n",
                            "201301010000000.LOG",
                            "201401010000000.LOG.bak",
                            "201404010000000.LOG",
                            "201405010000000.LOG",
                            "README",
                            "notes.LOG",
                            created};
    // The new name is known only at run time, and Names() returns its entries sorted.
    expected.sort();
    EXPECT_EQ(Names(), expected);
}

TEST_F(LogFolderTest, LogCountsOfOneOrLessDeleteNothing) {
    const QStringList before = Names();
    for (const int count : {0, -1}) {
        TConfigFile::DeleteOldLogFile(Logs(), count);
        EXPECT_EQ(Names(), before) << count;
    }
    // With a count of 1 there are zero old logs to keep, and zero means no deletion, so nothing
    // goes here either. Both new files add to the folder, hence the two extra entries.
    for (const int count : {1, 0}) {
        TConfigFile::GetInstance().SetLogAutoSaveCount(count);
        ASSERT_NE(TConfigFile::CreateLogFileStream(), nullptr);
    }
    EXPECT_EQ(Names().size(), before.size() + 2);
    EXPECT_TRUE(Names().contains(QStringLiteral("201401010000000.LOG")));

    // Called directly, the count is the number of logs left behind, not one less as when a new log
    // is created.
    TConfigFile::DeleteOldLogFile(Logs(), 1);  // the newest own log stays
    EXPECT_EQ(
        QDir(Logs())
            .entryList(QDir::Files)
            .filter(QRegularExpression(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{15}\\.LOG")),
                                       QRegularExpression::CaseInsensitiveOption))
            .size(),
        1);
    EXPECT_TRUE(QFileInfo(Logs() + QStringLiteral("/201301010000000.LOG")).isDir());
}

TEST_F(ConfigFileTest, LogsOfTheSameSecondTakeTheNextNumberAndNeverTruncate) {
    const QString logs = P(QStringLiteral("new/logs"));
    // A fixed clock makes every call land in the same second, so only the last digit can tell the
    // names apart.
    const auto clock = [] { return QDateTime(QDate(2014, 11, 14), QTime(12, 30, 45)); };
    const std::unique_ptr<QFile> first = TConfigFile::CreateLogFileStream(logs, clock);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->fileName(), logs + QStringLiteral("/201411141230450.LOG"));
    first->write("kept");
    first->close();
    const std::unique_ptr<QFile> second = TConfigFile::CreateLogFileStream(logs, clock);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->fileName(), logs + QStringLiteral("/201411141230451.LOG"));
    // The second call must not open the existing file for writing, since that would empty it.
    EXPECT_EQ(ReadTestFile(logs + QStringLiteral("/201411141230450.LOG")), "kept");

    // Takes the remaining digits 2 to 9. With all ten names of this second in use, the call gives
    // up and returns null.
    for (int n = 2; n < 10; ++n)
        WriteTestFile(logs + QStringLiteral("/20141114123045%1.LOG").arg(n), "");
    EXPECT_EQ(TConfigFile::CreateLogFileStream(logs, clock), nullptr);

    // A plain file stands where a parent folder is needed, so the folder cannot be created. That
    // too yields null, not an exception.
    WriteTestFile(P("file"), "");
    EXPECT_EQ(TConfigFile::CreateLogFileStream(P("file/logs"), clock), nullptr);
}

TEST_F(ConfigFileTest, AFailedLogAttemptRunsNoEventsButThroughTheGivenPump) {
    const ScopedCoreApplication application;
    bool ran = false;
    // A zero timer fires as soon as anything processes events, which makes it a detector for a
    // hidden event loop during the pause.
    QTimer::singleShot(0, [&] { ran = true; });
    // A dangling link under the first name fails that attempt without taking the name, so the pause
    // between attempts comes.
    const QString logs = P(QStringLiteral("logs"));
    ASSERT_TRUE(QDir().mkpath(logs));
    ASSERT_TRUE(QFile::link(P(QStringLiteral("nowhere")), logs + QStringLiteral("/201411141230450.LOG")));
    const auto clock = [] { return QDateTime(QDate(2014, 11, 14), QTime(12, 30, 45)); };

    // The link fails attempt 0 and the log is created under number 1. The returned object is
    // dropped at once, but its file stays and keeps that name taken for the next call.
    ASSERT_NE(TConfigFile::CreateLogFileStream(logs, clock), nullptr);
    EXPECT_FALSE(ran);

    int pumped = 0;
    const std::unique_ptr<QFile> log = TConfigFile::CreateLogFileStream(logs, clock, [&] {
        ++pumped;
        QCoreApplication::processEvents();
    });
    ASSERT_NE(log, nullptr);
    // Number 0 fails on the link again, 1 is taken by the earlier log, and 2 is free. The pump ran
    // once, so only the failed attempt pauses; a name already in use is skipped without waiting.
    EXPECT_EQ(log->fileName(), logs + QStringLiteral("/201411141230452.LOG"));
    EXPECT_EQ(pumped, 1);
    EXPECT_TRUE(ran);
}

TEST_F(ConfigFileTest, OpenLogFolderCreatesItAndHandsItToTheDesktop) {
    // Records the path instead of starting a program. OpenUrl returns false, so a folder passed as
    // a URL would fail the test.
    struct Opener : IDocumentOpener {
        bool OpenPath(const QString& path) override {
            opened = path;
            return true;
        }
        bool OpenUrl(const QUrl&) override { return false; }
        QString opened;
    } opener;
    TConfigFile::GetInstance().SetLogAutoSaveDir(P("to/open"));
    EXPECT_TRUE(TConfigFile::OpenLogAutoSaveDir(opener));
    EXPECT_EQ(opener.opened, P("to/open"));
    // The folder did not exist before, not even its parent, so opening has to create the whole
    // path.
    EXPECT_TRUE(QFileInfo(P("to/open")).isDir());
}

}  // namespace
