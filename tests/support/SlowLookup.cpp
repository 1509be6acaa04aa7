#include "support/SlowLookup.h"

#include <dlfcn.h>
#include <netdb.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {

using TGetAddrInfo = int (*)(const char*, const char*, const addrinfo*, addrinfo**);

struct TState {
    std::mutex FMutex;
    std::condition_variable FChanged;
    bool FActive = false;
    bool FReleased = false;
    QByteArray FAnswer;
    int FStarted = 0;
    int FHeld = 0;
};

// Never freed: a lookup thread that was given up may still be inside when the program ends.
TState& State() {
    static TState* const state = new TState;
    return *state;
}

TGetAddrInfo Real() {
    static const auto real = reinterpret_cast<TGetAddrInfo>(dlsym(RTLD_NEXT, "getaddrinfo"));
    return real;
}

}  // namespace

extern "C" int getaddrinfo(const char* node, const char* service, const addrinfo* hints, addrinfo** res) {
    TState& s = State();
    std::unique_lock lock(s.FMutex);
    // A lookup of address literals only never waits on a resolver.
    const bool numeric = hints && (hints->ai_flags & AI_NUMERICHOST);
    if (!s.FActive || numeric || !node || TSlowLookup::Host.toUtf8() != node) {
        lock.unlock();
        return Real()(node, service, hints, res);
    }
    ++s.FStarted;
    ++s.FHeld;
    s.FChanged.notify_all();
    // A test that forgets to release fails by its own waits, not by a thread stuck for ever.
    s.FChanged.wait_for(lock, std::chrono::seconds(60), [&] { return s.FReleased; });
    const QByteArray answer = s.FAnswer;
    lock.unlock();
    const int result = answer.isEmpty() ? EAI_NONAME : Real()(answer.constData(), service, hints, res);
    lock.lock();
    --s.FHeld;
    s.FChanged.notify_all();
    return result;
}

const QString TSlowLookup::Host = QStringLiteral("slow-lookup.test");

TSlowLookup::TSlowLookup(const QString& answer) {
    TState& s = State();
    const std::lock_guard lock(s.FMutex);
    s.FActive = true;
    s.FReleased = false;
    s.FAnswer = answer.toUtf8();
    s.FStarted = 0;
}

TSlowLookup::~TSlowLookup() {
    Release();
    TState& s = State();
    std::unique_lock lock(s.FMutex);
    s.FChanged.wait_for(lock, std::chrono::seconds(10), [&] { return s.FHeld == 0; });
    s.FActive = false;
}

void TSlowLookup::Release() {
    TState& s = State();
    const std::lock_guard lock(s.FMutex);
    s.FReleased = true;
    s.FChanged.notify_all();
}

int TSlowLookup::Started() const {
    TState& s = State();
    const std::lock_guard lock(s.FMutex);
    return s.FStarted;
}
