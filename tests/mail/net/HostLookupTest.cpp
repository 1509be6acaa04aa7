// Host-name lookups that take long: the caller's pump keeps running, a cancel ends the wait, and
// the deadline holds. The resolver is held by the test's own getaddrinfo.
#include "mail/net/HostLookup.h"

#include <gtest/gtest.h>

#include <chrono>

#include "mail/mime/IdException.h"
#include "mail/net/SendMailer.h"
#include "mail/net/SocketByteStream.h"
#include "support/LoopbackPort.h"
#include "support/QtPrinters.h"
#include "support/SlowLookup.h"

namespace {

using namespace std::chrono;

TEST(HostLookup, SlowLookupKeepsThePumpRunningThenConnects) {
    const TLoopbackPort server(TLoopbackPort::Silent);
    ASSERT_NE(server.Port(), 0);
    TSlowLookup slow;
    TSocketByteStream stream;
    int pumped = 0;
    // The lookup is let go from inside the pump, so Connect can succeed only if the pump is called
    // while the resolver is still held.
    stream.SetPump([&] {
        if (++pumped == 5)
            slow.Release();
    });
    stream.Connect(TSlowLookup::Host, server.Port(), 20000);
    EXPECT_TRUE(stream.IsOpen());
    EXPECT_GE(pumped, 5);
    EXPECT_EQ(slow.Started(), 1);
}

TEST(HostLookup, CancelEndsTheWaitWhileTheResolverStillHolds) {
    // Release is not called in this test, so the lookup cannot finish before Connect gives up on
    // it.
    TSlowLookup slow;
    TSocketByteStream stream;
    int pumped = 0;
    stream.SetPump([&] { ++pumped; });
    stream.SetLookupCancel([&] { return pumped >= 3; });
    const auto start = steady_clock::now();
    try {
        stream.Connect(TSlowLookup::Host, 25, 20000);
        FAIL() << "the lookup should have been given up";
    } catch (const EIdSocketError& e) {
        EXPECT_EQ(e.Message(), "Host name lookup of " + TSlowLookup::Host + " cancelled.");
    }
    // Five seconds is far below the time-out of 20000 ms, which shows that the cancel ended the
    // wait and not the deadline.
    EXPECT_LT(steady_clock::now() - start, seconds(5));
    EXPECT_FALSE(stream.IsOpen());
    EXPECT_EQ(slow.Started(), 1);
}

TEST(HostLookup, DeadlineEndsTheWait) {
    TSlowLookup slow;
    TSocketByteStream stream;
    stream.SetPump([] {});
    EXPECT_THROW(stream.Connect(TSlowLookup::Host, 25, 300), EIdReadTimeout);
    // The deadline must hold without a pump as well, where nothing is called back during the wait.
    TSocketByteStream withoutPump;
    EXPECT_THROW(withoutPump.Connect(TSlowLookup::Host, 25, 300), EIdReadTimeout);
}

TEST(HostLookup, UnknownHostIsReportedAsNotFound) {
    TSlowLookup slow{QString()};
    // Released before Connect, the lookup comes back at once, so the failure has to be reported as
    // an unknown host and not as a time-out.
    slow.Release();
    TSocketByteStream stream;
    try {
        stream.Connect(TSlowLookup::Host, 25, 20000);
        FAIL() << "the host should not be found";
    } catch (const EIdSocketError& e) {
        EXPECT_TRUE(e.Message().startsWith("Host " + TSlowLookup::Host + " not found: ")) << e.what();
    }
}

// The sender's anti-freeze carries the cancel to its streams; it ends only the lookup, never a
// wait on a connection, which runs to its time-out.
TEST(HostLookup, SenderCancelEndsOnlyTheLookup) {
    TSlowLookup slow;
    TSendMailer sender;
    bool cancelled = false;
    // The first call of the pump raises the flag, so the cancel takes effect only after waiting
    // has begun.
    sender.GetAntiFreeze().SetPump([&] { cancelled = true; });
    sender.GetAntiFreeze().SetLookupCancel([&] { return cancelled; });
    sender.SetTimeouts(TMailTimeouts::Uniform(20000));
    EXPECT_THROW(sender.ConnectPop(TSlowLookup::Host, 110, "user", "password", 0), EIdSocketError);

    const TLoopbackPort server(TLoopbackPort::Silent);
    ASSERT_NE(server.Port(), 0);
    // The flag is still set here, yet the wait for the silent server's greeting must run to its
    // 300 ms and end as a read time-out, not as a cancel.
    sender.SetTimeouts(TMailTimeouts::Uniform(300));
    EXPECT_THROW(sender.ConnectPop("127.0.0.1", server.Port(), "user", "password", 0), EIdReadTimeout);
}

}  // namespace
