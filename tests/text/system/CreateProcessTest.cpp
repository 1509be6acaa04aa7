/*
 * Runs real child processes to check how a command line is split, which status comes back, and
 * whether events are handled during the wait. A command comes either as one string, which is split
 * first, or as a ready list of arguments. The result is the child's exit status, or -1 where it
 * could not be started or its status is lost.
 */
#include "text/system/CreateProcess.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <QCoreApplication>
#include <QFile>
#include <QTimer>

#include "support/QtPrinters.h"
#include "support/ScopedCoreApplication.h"
#include "support/ScopedXdgHome.h"

namespace {

TEST(CreateProcessTest, SplitCommandLineGroupsQuotedText) {
    // Inside quotes a doubled quote gives one quote character. Outside, an empty pair adds nothing
    // to the word around it, but standing alone it makes an empty argument.
    const struct {
        const char* in;
        QStringList out;
    } cases[] = {
        {"\"/a b/c\" -a \"-p=x \"\"y\"\"\"", {"/a b/c", "-a", "-p=x \"y\""}},
        {"  a \t b  ", {"a", "b"}},
        {"\"\"", {""}},
        {"a\"\"b \"c d\"e", {"ab", "c de"}},
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TCreateProcess::SplitCommandLine(QString::fromUtf8(c.in)), c.out) << c.in;
}

TEST(CreateProcessTest, ReturnsTheExitStatusAndPassesArgumentsWithoutAShell) {
    ScopedXdgHome home;
    EXPECT_EQ(TCreateProcess::ExecAndWait(QStringLiteral("/bin/sh -c \"exit 3\""), 1), 3);
    // The shell kills itself with SIGTERM, signal 15, so the result is 128 + 15 = 143, as a shell
    // would report it.
    EXPECT_EQ(TCreateProcess::ExecAndWait(QStringLiteral("sh -c \"kill -TERM $$\""), 1), 128 + 15);
    EXPECT_EQ(TCreateProcess::ExecAndWait(
                  QStringLiteral("\"") + home.Path(QStringLiteral("no such")) + QStringLiteral("\""), 1),
              -1);
    EXPECT_EQ(TCreateProcess::ExecAndWait(QString(), 1), -1);

    const QString out = home.Path(QStringLiteral("out.txt"));
    const QString marker = home.Path(QStringLiteral("marker"));
    // If anything ran this text as a command, touch would create the marker file, which the last
    // check looks for.
    const QString argument = QStringLiteral("$(touch %1) `touch %1`; touch %1 '名前'").arg(marker);
    // The "sh" after the script becomes $0, so the argument arrives as $1 and the output path as
    // $2.
    ASSERT_EQ(TCreateProcess::ExecAndWait({QStringLiteral("/bin/sh"), QStringLiteral("-c"),
                                           QStringLiteral("printf %s \"$1\" > \"$2\""), QStringLiteral("sh"),
                                           argument, out}),
              0);
    QFile file(out);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()), argument);
    EXPECT_FALSE(QFile::exists(marker));
}

TEST(CreateProcessTest, AnExitStatusThatCannotBeCollectedIsNoSuccess) {
    // With SIGCHLD ignored the kernel reaps the child itself and its status is gone.
    struct sigaction ignore {
    }, previous{};
    ignore.sa_handler = SIG_IGN;
    ASSERT_EQ(::sigaction(SIGCHLD, &ignore, &previous), 0);
    // The result is only stored here, so that the old SIGCHLD action is back in place before
    // anything is checked.
    const int result = TCreateProcess::ExecAndWait(QStringLiteral("/bin/sh -c \"exit 0\""), 1);
    ::sigaction(SIGCHLD, &previous, nullptr);
    EXPECT_EQ(result, -1);
}

TEST(CreateProcessTest, HandlesEventsWhileWaitingThroughTheGivenPump) {
    ScopedXdgHome home;
    const ScopedCoreApplication application;
    // The child ends well only when the timer has run during the wait.
    const QString flag = home.Path(QStringLiteral("flag"));
    QTimer::singleShot(0, [&] {
        QFile file(flag);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    });
    // The script gives up after about 600 rounds of 0.05 seconds, some 30 seconds, so a pump that
    // never runs fails the test instead of hanging it.
    const QString script = QStringLiteral(
        "i=0; while [ ! -e \"$1\" ]; do i=$((i+1)); [ $i -gt 600 ] && exit 1; sleep 0.05; done; exit 0");
    EXPECT_EQ(TCreateProcess::ExecAndWait(
                  {QStringLiteral("/bin/sh"), QStringLiteral("-c"), script, QStringLiteral("sh"), flag},
                  [] { QCoreApplication::processEvents(); }),
              0);
}

TEST(CreateProcessTest, HandlesNoEventsWithoutAPump) {
    const ScopedCoreApplication application;
    bool ran = false;
    QTimer::singleShot(0, [&] { ran = true; });
    EXPECT_EQ(TCreateProcess::ExecAndWait(
                  {QStringLiteral("/bin/sh"), QStringLiteral("-c"), QStringLiteral("sleep 0.3")}),
              0);
    EXPECT_FALSE(ran);
    // The timer was due during the wait; running it now shows that its event was left pending, not
    // lost.
    QCoreApplication::processEvents();
    EXPECT_TRUE(ran);
}

}  // namespace
