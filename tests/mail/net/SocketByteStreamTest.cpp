// Which peers count as this machine: the rule that lets a password go in clear text.
#include "mail/net/SocketByteStream.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>

namespace {

// The text is tried as IPv4 first and as IPv6 only when that fails. If neither parses, the test is
// marked failed and the check still runs on zeroed storage.
bool IsLoopback(const char* text) {
    sockaddr_storage storage{};
    auto& v4 = reinterpret_cast<sockaddr_in&>(storage);
    auto& v6 = reinterpret_cast<sockaddr_in6&>(storage);
    if (::inet_pton(AF_INET, text, &v4.sin_addr) == 1)
        v4.sin_family = AF_INET;
    else if (::inet_pton(AF_INET6, text, &v6.sin6_addr) == 1)
        v6.sin6_family = AF_INET6;
    else
        ADD_FAILURE() << "not an address: " << text;
    return TSocketByteStream::IsLoopbackAddress(reinterpret_cast<const sockaddr&>(storage));
}

TEST(SocketByteStream, LoopbackAddresses) {
    for (const char* address : {"127.0.0.1", "127.255.3.4", "::1", "::ffff:127.0.0.1"})
        EXPECT_TRUE(IsLoopback(address)) << address;
    for (const char* address : {"192.0.2.2", "10.0.0.1", "128.0.0.1", "0.0.0.0", "::", "::ffff:10.0.0.1",
                                "::127.0.0.1", "fe80::1", "2001:db8::1"})
        EXPECT_FALSE(IsLoopback(address)) << address;
}

}  // namespace
