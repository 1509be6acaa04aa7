#include "ui/common/FontConfigPreload.h"

#include <dlfcn.h>

#include <system_error>

namespace {

using TFcInit = int (*)();

// fontconfig is the font library of Qt Gui on Linux and is in the process with it, so it is found
// there rather than linked a second time; none when this Qt reads its fonts another way.
TFcInit FindFcInit() {
    return reinterpret_cast<TFcInit>(dlsym(RTLD_DEFAULT, "FcInit"));
}

}  // namespace

TFontConfigPreload::TFontConfigPreload() {
    const TFcInit fcInit = FindFcInit();
    if (fcInit == nullptr)
        return;
    try {
        FThread = std::thread(fcInit);
    } catch (const std::system_error&) {
        // No thread to spare: the first text laid out reads the configuration, as without this.
    }
}

TFontConfigPreload::~TFontConfigPreload() {
    if (FThread.joinable())
        FThread.join();
}
