#pragma once

#include <QCoreApplication>

// An application object for one test of code without a display, so that it can post timers and
// pump events.
class ScopedCoreApplication {
public:
    ScopedCoreApplication() = default;
    ScopedCoreApplication(const ScopedCoreApplication&) = delete;
    ScopedCoreApplication& operator=(const ScopedCoreApplication&) = delete;

private:
    int FArgc = 1;
    char FName[16] = "pelmora_tests";
    char* FArgv[2] = {FName, nullptr};
    QCoreApplication FApplication{FArgc, FArgv};
};
