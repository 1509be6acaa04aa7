/*
 * Sleeps towards a fixed end time, in slices of at most 50 ms when a pump is set: 120 ms takes
 * about 50, 50 and 20.
 */
#include "mail/net/IdAntiFreeze.h"

#include <chrono>
#include <thread>

void TIdAntiFreeze::Sleep(int ms) const {
    using namespace std::chrono;
    constexpr milliseconds slice(50);
    const auto end = steady_clock::now() + milliseconds(ms);
    for (auto now = steady_clock::now(); now < end && !IsCancelled(); now = steady_clock::now()) {
        std::this_thread::sleep_for(FPump ? std::min<steady_clock::duration>(slice, end - now) : end - now);
        Process();
    }
}
