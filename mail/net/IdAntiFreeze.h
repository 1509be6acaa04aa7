#pragma once

#include <functional>

// Keeps the caller's window responsive while a socket call waits: the pump (on the desktop
// QCoreApplication::processEvents) runs between short waits. Without a pump nothing runs.
class TIdAntiFreeze {
public:
    using TPump = std::function<void()>;
    using TCancelled = std::function<bool()>;

    void SetPump(TPump pump) { FPump = std::move(pump); }
    const TPump& GetPump() const { return FPump; }
    // Asked between pumps while a host name is looked up: true gives the lookup up, so a slow
    // resolver need not be waited out. Waits on a connection are not ended by it.
    void SetLookupCancel(TCancelled cancelled) { FLookupCancelled = std::move(cancelled); }
    bool IsLookupCancelled() const { return (FLookupCancelled && FLookupCancelled()) || IsCancelled(); }
    // Asked between pumps of every wait, lookups and sleeps included: true ends the wait at once
    // and drops the connection (the send run's cancel).
    void SetCancel(TCancelled cancelled) { FCancelled = std::move(cancelled); }
    bool IsCancelled() const { return FCancelled && FCancelled(); }
    void Process() const {
        if (FPump)
            FPump();
    }
    // Sleeps for ms milliseconds, letting the pump run meanwhile; a cancel ends it early.
    void Sleep(int ms) const;

private:
    TPump FPump;
    TCancelled FLookupCancelled;
    TCancelled FCancelled;
};
