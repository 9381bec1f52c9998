// SPDX-License-Identifier: MIT
#include <QApplication>
#include <cstdio>
#include <cstring>

#include "shell/AppContext.h"
#include "shell/ui/CMainFrame.h"
#include "shell/ui/QtUserInterface.h"
#include "shell/ui/SettingsProfile.h"
#include "shell/ui/StandardFolders.h"

namespace {

// Answered before QApplication exists, so they work without a display.
bool handleInfoOption(int argc, char** argv, int& exitCode) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0 || std::strcmp(argv[i], "-v") == 0) {
            std::printf("Corvix %s\n", CORVIX_VERSION);
            exitCode = 0;
            return true;
        }
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::printf(
                "Usage: corvix [Qt options]\n"
                "The desktop companion for Vireon digital storage oscilloscopes.\n\n"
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
    QApplication app(argc, argv);
    QApplication::setOrganizationName("Corvix");
    QApplication::setApplicationName("Corvix");
    QApplication::setApplicationVersion(CORVIX_VERSION);

    corvix::QtUserInterface ui;
    corvix::SettingsProfile profile;
    corvix::AppContext context = corvix::appContext();
    context.ui = &ui;
    context.profile = &profile;
    corvix::StandardFolders::apply(context);
    corvix::ScopedAppContext installed(context);

    corvix::CMainFrame frame;
    ui.setMainWindow(&frame);
    frame.show();
    return QApplication::exec();
}
