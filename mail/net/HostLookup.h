#pragma once

#include <netdb.h>

#include <QString>
#include <chrono>
#include <functional>
#include <memory>

struct TAddrInfoDeleter {
    void operator()(addrinfo* p) const { freeaddrinfo(p); }
};
using TAddrInfoList = std::unique_ptr<addrinfo, TAddrInfoDeleter>;

// Looks a host name up on a thread of its own, so a slow resolver never stops the caller: while
// it waits, the pump runs between short slices, and the lookup is given up when cancelled answers
// true (EIdSocketError) or the deadline passes (EIdReadTimeout). A given-up lookup finishes on
// its own and frees what it found. Address literals need no thread.
TAddrInfoList LookUpHost(const QString& host, quint16 port, const addrinfo& hints,
                         std::chrono::steady_clock::time_point deadline, const std::function<void()>& pump,
                         const std::function<bool()>& cancelled);
