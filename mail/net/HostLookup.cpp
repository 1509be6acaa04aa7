/*
 * Resolves a host name while the caller goes on being served. An address literal is answered in
 * place; for a name, a detached thread makes the blocking call and publishes the result under a
 * mutex, while the waiter alternates between short waits, the pump and the cancel check. Both
 * sides hold the shared state, so either may leave first.
 */
#include "mail/net/HostLookup.h"

#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

#include "mail/mime/IdException.h"

namespace {

using TClock = std::chrono::steady_clock;

// How long one wait may last before the pump runs again.
constexpr std::chrono::milliseconds PumpSlice(50);

// What the lookup thread and the waiter share; whoever lets go last frees it.
struct TLookup {
    QByteArray FName;
    QByteArray FService;
    addrinfo FHints{};
    std::mutex FMutex;
    std::condition_variable FDone;
    bool FFinished = false;
    int FResult = 0;
    TAddrInfoList FList;

    void Run() {
        addrinfo* list = nullptr;
        const int result = ::getaddrinfo(FName.constData(), FService.constData(), &FHints, &list);
        // Locked only after the blocking call, or the waiter could not get the mutex back when a
        // slice ends.
        const std::lock_guard lock(FMutex);
        FResult = result;
        FList.reset(list);
        FFinished = true;
        FDone.notify_all();
    }
};

[[noreturn]] void NotFound(const QString& host, int result) {
    throw EIdSocketError(
        QStringLiteral("Host %1 not found: %2").arg(host, QString::fromLocal8Bit(gai_strerror(result))));
}

}  // namespace

TAddrInfoList LookUpHost(const QString& host, quint16 port, const addrinfo& hints,
                         TClock::time_point deadline, const std::function<void()>& pump,
                         const std::function<bool()>& cancelled) {
    auto lookup = std::make_shared<TLookup>();
    lookup->FName = host.toUtf8();
    lookup->FService = QByteArray::number(port);
    lookup->FHints = hints;
    // With this flag getaddrinfo parses the text and asks no resolver; failure only means that the
    // host is a name.
    lookup->FHints.ai_flags |= AI_NUMERICHOST;
    addrinfo* literal = nullptr;
    if (::getaddrinfo(lookup->FName.constData(), lookup->FService.constData(), &lookup->FHints, &literal) ==
        0)
        return TAddrInfoList(literal);
    lookup->FHints = hints;
    try {
        std::thread([lookup] { lookup->Run(); }).detach();
    } catch (const std::system_error&) {
        // Run releases the mutex before the wait below takes it, and that wait then ends at once.
        lookup->Run();  // no thread to be had: look up here, as a plain call would
    }
    std::unique_lock lock(lookup->FMutex);
    for (;;) {
        // Without a pump the wait lasts to the deadline, so the throw below comes before the empty
        // pump could be called.
        const TClock::time_point until = pump ? std::min(deadline, TClock::now() + PumpSlice) : deadline;
        if (lookup->FDone.wait_until(lock, until, [&] { return lookup->FFinished; }))
            break;
        if (TClock::now() >= deadline)
            throw EIdReadTimeout(QStringLiteral("Host name lookup of %1 timed out.").arg(host));
        // The pump may run for long, and the lookup thread needs the mutex to publish its result.
        lock.unlock();
        pump();
        if (cancelled && cancelled())
            throw EIdSocketError(QStringLiteral("Host name lookup of %1 cancelled.").arg(host));
        lock.lock();
    }
    if (lookup->FResult != 0)
        NotFound(host, lookup->FResult);
    return std::move(lookup->FList);
}
