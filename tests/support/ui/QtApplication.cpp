// Every user-interface test runs inside one application object, set up as the programs set theirs:
// offscreen, unless the test runs on a real X server (the display tests, which CTest starts under
// Xvfb with the platform xcb).
#include <gtest/gtest.h>

#include <QApplication>
#include <memory>

#include "ui/common/ApplicationSetup.h"

namespace {

class QtApplicationEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        if (qgetenv("QT_QPA_PLATFORM") != "xcb")
            qputenv("QT_QPA_PLATFORM", "offscreen");
        FApplication = std::make_unique<QApplication>(FArgc, FArgv);
        SetUpApplication(*FApplication);
    }
    void TearDown() override { FApplication.reset(); }

private:
    int FArgc = 1;
    char FName[16] = "pelmora_tests";
    char* FArgv[2] = {FName, nullptr};
    std::unique_ptr<QApplication> FApplication;
};

const auto* const Registered = ::testing::AddGlobalTestEnvironment(new QtApplicationEnvironment);

}  // namespace
