#pragma once

#include <QString>

// A resolver that holds every lookup of Host until released, then answers with the address
// given (none: the host is not found): while an object of this lives, the test program's own getaddrinfo
// stands in front of the C library's (other names go straight through). No real resolver can be made this
// slow on call.
class TSlowLookup {
public:
    static const QString Host;

    explicit TSlowLookup(const QString& answer = QStringLiteral("127.0.0.1"));
    // Releases what is still held and waits until those lookups have returned.
    ~TSlowLookup();
    TSlowLookup(const TSlowLookup&) = delete;
    TSlowLookup& operator=(const TSlowLookup&) = delete;

    void Release();
    // Lookups of Host begun so far.
    int Started() const;
};
