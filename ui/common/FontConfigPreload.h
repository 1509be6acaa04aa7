#pragma once

#include <thread>

// Reads the desktop's font configuration (fontconfig's configuration files and font caches) on a
// thread of its own from the program's first moment, while the application object and the parts of
// the first window that need no font are built, so that Qt's font database, filled when the first
// text is laid out, finds it read. Nothing waits for the thread: whichever reading ends first is
// installed and fontconfig drops the other. Made before the application object; joined when it goes.
class TFontConfigPreload {
public:
    TFontConfigPreload();
    ~TFontConfigPreload();
    TFontConfigPreload(const TFontConfigPreload&) = delete;
    TFontConfigPreload& operator=(const TFontConfigPreload&) = delete;

private:
    std::thread FThread;
};
