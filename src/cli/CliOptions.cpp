// SPDX-License-Identifier: MIT
#include "cli/CliOptions.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace corvix {

namespace {

// "--name value" or "--name=value"; true when argv[i] is that option. value is empty with
// missing set when no value follows.
bool takeValue(const char* name, int argc, const char* const* argv, int& i, std::string& value,
               bool& missing) {
    // Matches name as a prefix first, then the character after it decides: '=' takes the rest of
    // the word, the end of the word takes the next argument, and anything else (as in "--devices")
    // is a different option, left for the later checks.
    size_t n = std::strlen(name);
    const char* arg = argv[i];
    if (std::strncmp(arg, name, n) != 0) {
        return false;
    }
    if (arg[n] == '=') {
        value = arg + n + 1;
        return true;
    }
    if (arg[n] != '\0') {
        return false;
    }
    // When the option is the last argument the caller gets missing instead of a read past argv;
    // "--timeout=" instead yields an empty value with missing unset, which parseTimeout rejects
    // through its empty check.
    if (i + 1 >= argc) {
        missing = true;
        return true;
    }
    // Advances i past the value so the caller's loop does not see it as a command word.
    value = argv[++i];
    return true;
}

bool parseTimeout(const std::string& text, double& seconds) {
    char* end = nullptr;
    // errno is cleared first because strtod sets it only on a range error, so a stale value would
    // reject a good number.
    errno = 0;
    double value = std::strtod(text.c_str(), &end);
    // Rejects text that is empty, out of range, has trailing characters or is not finite, and
    // keeps only (0, 3600]: "2.5" gives 2.5 s, while "0", "10s" (end stops at 's') and "inf" fail.
    if (text.empty() || errno != 0 || *end != '\0' || !std::isfinite(value) || value <= 0 ||
        value > 3600) {
        return false;
    }
    seconds = value;
    return true;
}

}  // namespace

CliOptions CliOptions::parse(int argc, const char* const* argv) {
    CliOptions options;
    for (int i = 1; i < argc; ++i) {
        std::string value;
        bool missing = false;
        const char* arg = argv[i];
        // Once the command word is seen, every later argument, even "--yes", belongs to the
        // command, so commands can take their own options.
        if (!options.command.empty()) {
            options.command.push_back(arg);
        } else if (takeValue("--device", argc, argv, i, value, missing)) {
            std::string error;
            // A missing value gives no device, which the check below turns into its own message;
            // otherwise DeviceResource::parse fills error when it fails.
            options.device = missing ? std::nullopt : DeviceResource::parse(value, error);
            if (!options.device) {
                options.error = missing ? "--device needs a resource" : error;
                return options;
            }
        } else if (takeValue("--timeout", argc, argv, i, value, missing)) {
            if (missing || !parseTimeout(value, options.timeout)) {
                options.error = "--timeout needs a number of seconds above 0 and up to 3600";
                return options;
            }
            // Kept apart from timeout because timeout already holds the 10 s default, which could
            // not tell a given value from none.
            options.timeoutGiven = true;
        } else if (!std::strcmp(arg, "--yes") || !std::strcmp(arg, "-y")) {
            options.assumeYes = true;
        } else if (!std::strcmp(arg, "--help") || !std::strcmp(arg, "-h")) {
            options.help = true;
        } else if (!std::strcmp(arg, "--version") || !std::strcmp(arg, "-v")) {
            options.version = true;
        } else if (arg[0] == '-' && arg[1] != '\0') {
            options.error = std::string("unknown option '") + arg + "'";
            return options;
        } else {
            options.command.push_back(arg);
        }
    }
    return options;
}

const char* CliOptions::usage() {
    return "Usage: corvix-cli [--device RESOURCE] [--timeout SECONDS] [--yes] COMMAND [ARGS]\n"
           "\n"
           "Works with a Vireon oscilloscope without opening a window.\n"
           "\n"
           "Options:\n"
           "  --device RESOURCE   the instrument to use (default: the active device)\n"
           "                      net:HOST[:PORT]  serial:PORT[,SETTINGS]  gpib:BOARD:ADDRESS\n"
           "                      active  TCPIP0::HOST::INSTR  GPIB0::ADDRESS::INSTR\n"
           "                      ASRL/dev/ttyUSB0::INSTR\n"
           "  --timeout SECONDS   the time-out of each operation that has no fixed one of\n"
           "                      its own (default 10), and of identification when given\n"
           "                      (else 1 s). These keep their own: the wait for a trace's\n"
           "                      first bytes (100 s), the screen print (30 s; over RS232\n"
           "                      1 s) and its responsiveness check (4 s), trace send (10 s),\n"
           "                      file transfers (30 s, floppy 100 s), panel send (30 s),\n"
           "                      the ASCII panel's replies (1 s)\n"
           "  -y, --yes           answer Yes to every question\n"
           "  -h, --help          show this help and exit\n"
           "  -v, --version       show the version and exit\n"
           "\n"
           "Series of captures (screenshot and trace get with --count N): PATTERN, or FILE,\n"
           "may hold one counter %d, zero-padded with a width such as %03d; without one,\n"
           "-0001, -0002, ... go before the extension (shot.png: shot-0001.png, ...).\n"
           "--interval SECONDS waits between two screenshots (default 0).\n"
           "\n"
           "Exit status: 0 success, 1 the operation failed, 2 usage error.\n";
}

}  // namespace corvix
