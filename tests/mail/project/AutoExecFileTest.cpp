/*
 * Checks both ends of an unattended start: reading a project, a CSV file and a run-at-once switch
 * from arguments, and writing the shell command or batch file that passes those same arguments.
 * The parsing cases feed arguments one at a time into a fresh object and read back its three
 * values. The batch case runs the saved script for real with a stand-alone program that records
 * what it receives, so quoting is judged by the shell itself. The last cases cover targets that
 * cannot be created and writes that run out of room.
 */
#include "mail/project/AutoExecFile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <cstdlib>

#include "platform/Exception.h"
#include "support/ProcessLimits.h"
#include "support/QtPrinters.h"
#include "support/ScopedXdgHome.h"
#include "support/TestFiles.h"
#include "text/system/CreateProcess.h"

namespace {

// Arguments go in one by one in the given order, which matters because the first value for a slot
// wins.
TAutoExecFile Parse(const QStringList& arguments) {
    TAutoExecFile file = TAutoExecFile::Create();
    for (const QString& argument : arguments)
        file.AddParam(argument);
    return file;
}

TEST(AutoExecFileTest, ArgumentsFillEachValueOnceAndExactly) {
    // A bare word and -p= compete for the same project slot, so "-p=b.PLMX" followed by "a.PLMX"
    // keeps b.PLMX. An empty "-p=" does not use the slot up: later.PLMX still fills it. Switches
    // match exactly and in lower case, so -ab, -A and -P= are ignored instead of being taken as
    // file names. Whatever follows the first "=" is the value, even when it looks like a switch,
    // as in "-p=-a".
    const struct {
        QStringList arguments;
        bool autoExec;
        const char* project;
        const char* csv;
    } cases[] = {
        {{}, false, "", ""},
        {{"a.PLMX", "-p=b.PLMX"}, false, "a.PLMX", ""},
        {{"-p=b.PLMX", "a.PLMX"}, false, "b.PLMX", ""},
        {{"x.PLMX", "-a", "-f=1.csv", "-a", "-f=2.csv"}, true, "x.PLMX", "1.csv"},
        {{"-ab", "-A", "-P=u.PLMX", "-F=u.csv", "-x", "", "--p=v"}, false, "", ""},
        {{"-p=", "-f=", "later.PLMX", "-f=later.csv"}, false, "later.PLMX", "later.csv"},
        {{"-p=-a", "-f=-p=x"}, false, "-a", "-p=x"},
        {{"-p=/a b/送信 'q'.PLMX"}, false, "/a b/送信 'q'.PLMX", ""},
    };
    for (const auto& c : cases) {
        const TAutoExecFile file = Parse(c.arguments);
        const std::string at = c.arguments.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(file.GetAutoExec(), c.autoExec) << at;
        EXPECT_EQ(file.GetProjectFile(), QString::fromUtf8(c.project)) << at;
        EXPECT_EQ(file.GetCsvFile(), QString::fromUtf8(c.csv)) << at;
    }
}

TEST(AutoExecFileTest, CommandLineQuotesEachArgumentForTheShell) {
    EXPECT_EQ(TAutoExecFile::MakeCommandLine(QStringLiteral("/opt/p m/pelmora"),
                                             QStringLiteral("/data/a b.PLMX"), QString()),
              QStringLiteral("'/opt/p m/pelmora' -a '-p=/data/a b.PLMX'"));
    // A single quote cannot stand inside a single-quoted shell word, so it's.csv closes the word,
    // adds an escaped quote and opens it again: 'it'\''s.csv'. The double quote needs no such
    // care.
    EXPECT_EQ(TAutoExecFile::MakeCommandLine(QStringLiteral("/p"), QStringLiteral("x\"y"),
                                             QStringLiteral("it's.csv")),
              QStringLiteral("'/p' -a '-p=x\"y' '-f=it'\\''s.csv'"));
    // An empty project still yields '-p=', while an empty CSV name drops its argument altogether.
    EXPECT_EQ(TAutoExecFile::MakeCommandLine(QStringLiteral("/p"), QString(), QString()),
              QStringLiteral("'/p' -a '-p='"));
    // The form without a program path uses the running executable, which /proc/self/exe links to.
    EXPECT_EQ(TAutoExecFile::MakeCommandLine(QStringLiteral("a.PLMX"), QString()),
              TAutoExecFile::ShellQuote(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget()) +
                  QStringLiteral(" -a '-p=a.PLMX'"));
}

TEST(AutoExecFileTest, BatchFileHandsEveryArgumentOverExactlyAndRunsNothingElse) {
    ScopedXdgHome home;
    const QString marker = home.Path(QStringLiteral("ran"));
    // Holds quotes, both forms of command substitution, a backslash, separators, a variable and a
    // wildcard. arg() puts the marker path in all three %1 places, so any piece the shell executes
    // would leave the marker file behind.
    const QString nasty =
        QStringLiteral(" 'q' \"d\" $(touch %1) `touch %1` \\n\\ ; touch %1 & $HOME * 日本 ").arg(marker);
    // The marker path inside the name brings its own slashes, so this is a chain of nested folders
    // and needs mkpath.
    const QString folder = home.Path(QStringLiteral("bin") + nasty);
    const QString program = folder + QStringLiteral("/print args");
    const QString output = home.Path(QStringLiteral("args"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QDir().mkpath(output));
    // Each argument the program receives goes into its own numbered file.
    WriteTestFile(
        program,
        "#!/bin/sh\ni=0\nfor a in \"$@\"; do i=$((i+1)); printf '%s' \"$a\" > \"$ARGS_OUT/$i\"; done\n");
    ASSERT_TRUE(QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // The output folder travels in the environment, which leaves the argument list to the script
    // under test.
    qputenv("ARGS_OUT", QFile::encodeName(output));

    const QString project = home.Path(QStringLiteral("p") + nasty + QStringLiteral(".PLMX"));
    const QString csv = QStringLiteral("/c/") + nasty + QStringLiteral(".csv");
    const QString batch = home.Path(QStringLiteral("run me.sh"));
    WriteTestFile(batch, "old content that is replaced\r\n");
    TAutoExecFile::SaveToFile(batch, program, project, csv);

    const QByteArray bytes = ReadTestFile(batch);
    // A carriage return would become part of the last argument or of the interpreter's name.
    EXPECT_FALSE(bytes.contains('\r'));
    EXPECT_TRUE(bytes.startsWith("#!/bin/sh\n'"));
    EXPECT_TRUE(bytes.endsWith("'\n"));
    EXPECT_TRUE(bytes.contains("\xE6\x97\xA5\xE6\x9C\xAC"));  // 日本 in the UTF-8 locale
    EXPECT_TRUE(QFileInfo(batch).permissions() & QFile::ExeOwner);

    // Running the script by its own path needs the #! line and the execute bit; handing it to
    // /bin/sh needs neither.
    for (const QStringList& run : {QStringList{QStringLiteral("/bin/sh"), batch}, QStringList{batch}}) {
        // Emptied before each run, so that files from the first cannot satisfy the checks on the
        // second.
        QDir(output).removeRecursively();
        QDir().mkpath(output);
        ASSERT_EQ(TCreateProcess::ExecAndWait(run), 0) << run.join(QLatin1Char(' ')).toStdString();
        const QStringList received = QDir(output).entryList(QDir::Files, QDir::Name);
        // Exactly three files means that no argument was split at a space, expanded or lost.
        ASSERT_EQ(received, (QStringList{"1", "2", "3"}));
        EXPECT_EQ(QString::fromUtf8(ReadTestFile(output + QStringLiteral("/1"))), QStringLiteral("-a"));
        EXPECT_EQ(QString::fromUtf8(ReadTestFile(output + QStringLiteral("/2"))),
                  QStringLiteral("-p=") + project);
        EXPECT_EQ(QString::fromUtf8(ReadTestFile(output + QStringLiteral("/3"))),
                  QStringLiteral("-f=") + csv);
    }
    EXPECT_FALSE(QFileInfo::exists(marker));
    qunsetenv("ARGS_OUT");
}

TEST(AutoExecFileTest, AFileThatCannotBeWrittenRaises) {
    ScopedXdgHome home;
    EXPECT_THROW(TAutoExecFile::SaveToFile(home.Path(QStringLiteral("missing/run.sh")), QStringLiteral("/p"),
                                           QStringLiteral("a.PLMX"), QString()),
                 EFCreateError);
}

// A small batch file fits a write buffer, whose failure would only show at the commit.
TEST(AutoExecFileTest, ABatchFileOutOfRoomRaisesAndKeepsTheOldOne) {
    ScopedXdgHome home;
    const QString path = home.Path(QStringLiteral("run.sh"));
    WriteTestFile(path, "old");
    // The "fast" style forks right here, so the child shares the home folder and the file just
    // written.
    testing::FLAGS_gtest_death_test_style = "fast";
    const auto save = [&] {
        // The script is longer than 16 bytes: its first line takes 10 and the command with its
        // newline another 20. The old content takes only 3.
        TFileSizeLimit limit(16);
        try {
            TAutoExecFile::SaveToFile(path, QStringLiteral("/p"), QStringLiteral("a.PLMX"), QString());
        } catch (const EFCreateError&) {
            limit.Lift();
            // _Exit skips destructors, so the child leaves the parent's home folder alone. Code 0
            // means an exception and an untouched file, 1 a changed file, 2 no exception at all.
            std::_Exit(ReadTestFile(path) == "old" ? 0 : 1);
        }
        std::_Exit(2);
    };
    EXPECT_EXIT(save(), testing::ExitedWithCode(0), "");
}

}  // namespace
