// SPDX-License-Identifier: MIT
#include <QCoreApplication>
#include <cstdio>

#include <iostream>

#include "cli/CliCommands.h"
#include "cli/CliOptions.h"
#include "shell/AppContext.h"
#include "shell/ClassicNumbers.h"
#include "shell/ConsoleUserInterface.h"
#include "shell/ui/SettingsProfile.h"
#include "shell/ui/StandardFolders.h"

namespace {

// This status is used for a command line that failed to parse or named no command, and in both
// cases the usage text is printed with it.
constexpr int kExitUsage = 2;

}  // namespace

int main(int argc, char** argv) {
    corvix::CliOptions options = corvix::CliOptions::parse(argc, argv);
    // Parse errors are checked first, so "--version" combined with a bad option still fails with
    // usage.
    if (!options.error.empty()) {
        std::fprintf(stderr, "corvix-cli: %s\n\n%s", options.error.c_str(),
                     corvix::CliOptions::usage());
        return kExitUsage;
    }
    // Version and help are answered before any application object, settings or instrument exists.
    if (options.version) {
        std::printf("Corvix %s\n", CORVIX_VERSION);
        return 0;
    }
    if (options.help) {
        std::printf("%s\n%s", corvix::CliOptions::usage(), corvix::CliCommands::summary().c_str());
        return 0;
    }
    if (options.command.empty()) {
        std::fprintf(stderr, "corvix-cli: no command given\n\n%s", corvix::CliOptions::usage());
        return kExitUsage;
    }

    QCoreApplication app(argc, argv);
    corvix::keepClassicProcessNumbers();
    QCoreApplication::setOrganizationName("Corvix");
    QCoreApplication::setApplicationName("Corvix");
    // Messages and questions go to stderr with the program prefix, which keeps std::cout free for
    // the command's own output.
    corvix::ConsoleUserInterface ui(stderr, "corvix-cli: ");
    ui.setAssumeYes(options.assumeYes);
    corvix::SettingsProfile profile;
    corvix::AppContext context = corvix::appContext();
    context.ui = &ui;
    context.profile = &profile;
    corvix::StandardFolders::apply(context);
    // The context stays installed until main returns, so it covers commands.run().
    corvix::ScopedAppContext installed(context);

    corvix::CliCommands commands(options, profile, std::cout);
    int status = commands.run();
    // For a kUsage status the usage text and the command summary are repeated on stderr after the
    // command's own message.
    if (status == corvix::CliCommands::kUsage) {
        std::fprintf(stderr, "\n%s\n%s", corvix::CliOptions::usage(),
                     corvix::CliCommands::summary().c_str());
    }
    return status;
}
