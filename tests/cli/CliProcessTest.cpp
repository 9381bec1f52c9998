// SPDX-License-Identifier: MIT
// corvix-cli as a user meets it: the program started with --device on corvix-sim, its output,
// messages and exit status read from outside.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <regex>

#include "support/ChildProcess.h"
#include "support/TestContext.h"

using testing::ContainsRegex;
using testing::HasSubstr;

namespace corvix {
namespace {

bool isFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0;
}

class CliProcessTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(sim.resource().empty()) << "corvix-sim did not start";
        // The program's settings, data and temporary files stay inside the test's folder.
        home.write("config/Corvix/Corvix.ini", "");
    }

    test::ProcessResult cli(std::vector<std::string> arguments, const std::string& input = {}) {
        arguments.insert(arguments.begin(), {"--device", sim.resource()});
        return test::runProgram(CORVIX_CLI_PROGRAM, arguments, environment(), input);
    }

    std::map<std::string, std::string> environment() const {
        return {{"HOME", home.path()},
                {"XDG_CONFIG_HOME", home.file("config")},
                {"XDG_DATA_HOME", home.file("data")},
                {"TMPDIR", home.path()},
                {"CORVIX_GPIB_LIBRARY", home.file("no-gpib-library.so")}};
    }

    test::TempFolder home;
    test::SimulatorProgram sim;
};

TEST_F(CliProcessTest, QueryAnswersAtOnceOnOneLink) {
    auto started = std::chrono::steady_clock::now();
    test::ProcessResult result = cli({"query", "*IDN?"});
    auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_THAT(result.out, HasSubstr("*IDN VIREON,"));
    // The reply was waited for on the link that sent the question, not for a time-out on
    // another one.
    EXPECT_LT(seconds.count(), 5.0);
}

// Each command once, in the order a user would try them; later lines use what earlier ones
// wrote.
TEST_F(CliProcessTest, EveryCommandWorksAsTypedAgainstTheSimulator) {
    struct Step {
        std::vector<std::string> arguments;
        std::string input;
        int exitCode;
        std::string output;  // a regular expression the standard output contains
    };
    std::string folder = home.path();
    home.write("config/Corvix/Corvix.ini", "[Macros]\nMacro1=*IDN?\nMacro1Repeat=2\n");
    const std::vector<Step> steps = {
        {{"identify"}, "", 0, "Model: KA"},
        {{"write", "CHDR SHORT"}, "", 0, ""},
        {{"query", "CHDR?"}, "", 0, "CHDR"},
        {{"poll"}, "", 0, "^0x[0-9A-F]{2}\n$"},
        {{"clear"}, "", 0, ""},
        {{"remote"}, "", 0, ""},
        {{"local"}, "", 0, ""},
        {{"terminal"}, "*IDN?\n", 0, "VIREON"},
        {{"terminal", "--hex"}, "*IDN?\n", 0, "2A 49 44 4E"},
        {{"macro", "1"}, "", 0, "VIREON(.|\n)*VIREON"},
        {{"trace", "list"}, "", 0, "^C1\nC2\n"},
        {{"trace", "props", "C1"}, "", 0, "WAVEDESC"},
        {{"trace", "get", "C1", folder + "/c1.trc"}, "", 0, ""},
        {{"trace", "get", "C2", folder + "/c2.txt", "--ascii", "--time"}, "", 0, ""},
        {{"trace", "send", folder + "/c1.trc", "M1"}, "", 0, ""},
        {{"convert", folder + "/c1.trc", folder + "/c1.txt"}, "", 0, ""},
        {{"convert", "--batch", folder, folder + "/ascii"}, "", 0, ""},
        {{"screenshot", folder + "/screen.png"}, "", 0, "screen.png"},
        {{"devices", "add", sim.resource()}, "", 0, "^\\*0 +KA"},
        {{"devices", "use", "0"}, "", 0, "^\\*0"},
        {{"devices", "test", "0"}, "", 0, "."},
        {{"devices", "list"}, "", 0, "^\\*0 +KA"},
        {{"devices", "find"}, "", 0, "^\\*0 +KA"},
        {{"devices", "remove", "0"}, "", 0, "^$"},
        {{"--timeout", "1", "read"}, "", 1, "^$"},
    };
    for (const Step& step : steps) {
        test::ProcessResult result = cli(step.arguments, step.input);
        std::string typed =
            step.arguments[0] + (step.arguments.size() > 1 ? " " + step.arguments[1] : "");
        EXPECT_EQ(result.exitCode, step.exitCode) << typed << "\n" << result.err;
        EXPECT_TRUE(std::regex_search(result.out, std::regex(step.output)))
            << typed << " printed:\n"
            << result.out;
    }
    for (const char* file : {"c1.trc", "c2.txt", "c1.txt", "ascii/c1.trc.txt", "screen.png"}) {
        EXPECT_TRUE(isFile(home.file(file))) << file;
    }
}

}  // namespace
}  // namespace corvix
