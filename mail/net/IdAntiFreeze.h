#pragma once

#include <functional>

// Keeps the caller's window responsive while a socket call waits: the pump (on the desktop
// QCoreApplication::processEvents) runs between short waits. Without a pump nothing runs.
class TIdAntiFreeze {
public:
    using TPump = std::function<void()>;

    void SetPump(TPump pump) { FPump = std::move(pump); }
    const TPump& GetPump() const { return FPump; }
    void Process() const {
        if (FPump)
            FPump();
    }
    // Sleeps for ms milliseconds, letting the pump run meanwhile.
    void Sleep(int ms) const;

private:
    TPump FPump;
};
