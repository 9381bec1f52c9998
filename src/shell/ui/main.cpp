// SPDX-License-Identifier: MIT
#include <QApplication>
#include <cstdio>
#include <cstring>

#include "shell/ClassicNumbers.h"
#include "shell/ui/CorvixApp.h"

namespace {

// Answered before QApplication exists, so they work without a display.
bool handleInfoOption(int argc, char** argv, int& exitCode) {
    // Answers the first info option it meets, so "corvix --help --version" prints only the help.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0 || std::strcmp(argv[i], "-v") == 0) {
            std::printf("Corvix %s\n", CORVIX_VERSION);
            exitCode = 0;
            return true;
        }
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::printf(
                "Usage: corvix [--device RESOURCE] [--nosplash] [Qt options]\n"
                "The desktop companion for Vireon digital storage oscilloscopes.\n\n"
                "  --device RESOURCE  make this instrument the active one for the run:\n"
                "                 net:HOST[:PORT], serial:PORT[,SETTINGS], gpib:BOARD:ADDRESS\n"
                "  --nosplash     start without the splash window\n"
                "  -h, --help     show this help and exit\n"
                "  -v, --version  show the version and exit\n");
            exitCode = 0;
            return true;
        }
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    int exitCode = 0;
    if (handleInfoOption(argc, argv, exitCode)) {
        return exitCode;
    }
    QApplication application(argc, argv);
    corvix::keepClassicProcessNumbers();
    // StandardFolders builds the user data folder from the application name, so these names must
    // be set before that runs.
    QApplication::setOrganizationName("Corvix");
    QApplication::setApplicationName("Corvix");
    QApplication::setApplicationVersion(CORVIX_VERSION);

    corvix::CorvixApp::Options options =
        corvix::CorvixApp::parseCommandLine(QApplication::arguments());
    // A parse error exits with 2 before any window opens. A failed start exits with 1. Otherwise
    // the event loop's result is the exit code.
    if (!options.error.empty()) {
        std::fprintf(stderr, "corvix: %s\n", options.error.c_str());
        return 2;
    }
    corvix::CorvixApp app;
    if (!app.start(options)) {
        return 1;
    }
    return QApplication::exec();
}
