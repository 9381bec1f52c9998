// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>

#include "cli/CliCommands.h"
#include "cli/CliOptions.h"
#include "support/NetworkInstrument.h"
#include "support/TestContext.h"

namespace corvix {
namespace {

// instrument is declared before m_resource because m_resource's initializer calls
// instrument.address(). Members are built in declaration order, so swapping the two would read an
// unbuilt instrument.
class CliTerminalTest : public testing::Test {
protected:
    // Runs corvix-cli with arguments on the simulator, input as standard input.
    int run(std::vector<std::string> arguments, const std::string& input = {}) {
        // Unlike the screenshot fixture, the command word comes from `arguments`.
        std::vector<const char*> argv = {"corvix-cli", "--device", m_resource.c_str()};
        for (const std::string& argument : arguments) {
            argv.push_back(argument.c_str());
        }
        CliOptions options = CliOptions::parse(static_cast<int>(argv.size()), argv.data());
        EXPECT_EQ(options.error, "");
        // The command reads its lines from `in`, given through setInput before run. `in` lives
        // until run returns.
        std::istringstream in(input);
        CliCommands commands(options, context.profile, out);
        commands.setInput(in);
        return commands.run();
    }

    test::TestContext context;
    test::NetworkInstrument instrument;
    std::string m_resource = "net:" + instrument.address();
    std::ostringstream out;
};

TEST_F(CliTerminalTest, TerminalSendsEachLineAndPrintsTheReplies) {
    std::string file = context.data.file("setup.img");
    // The first line ends in "> file", so its reply is expected in that file, which must be
    // non-empty afterwards. The reply to *IDN? is expected in the printed output.
    EXPECT_EQ(run({"terminal"}, "CHDR OFF;PNSU? > " + file + "\n*IDN?\n"), CliCommands::kOk);
    EXPECT_NE(out.str().find("KA35400217"), std::string::npos) << out.str();
    std::ifstream stored(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(stored)), {});
    EXPECT_FALSE(bytes.empty());
}

TEST_F(CliTerminalTest, TerminalHexPrintsTheDump) {
    EXPECT_EQ(run({"terminal", "--hex"}, "*IDN?\n"), CliCommands::kOk);
    // "*IDN VIREON," in the hex column and the character column.
    EXPECT_EQ(out.str().rfind("2A 49 44 4E 20 56 49 52 45 4F 4E 2C", 0), 0u) << out.str();
    EXPECT_NE(out.str().find("*IDN VIREON,KA35\n"), std::string::npos) << out.str();
}

TEST_F(CliTerminalTest, MacroRunsTheProfilesMacro) {
    context.profile.setString("Macros", "Macro4", "*IDN?");
    // Macro4Repeat 2 should send the macro's *IDN? twice.
    context.profile.setInt("Macros", "Macro4Repeat", 2);
    EXPECT_EQ(run({"macro", "4"}), CliCommands::kOk);
    std::string shown = out.str();
    // find and rfind differ only when the text appears at least twice, once for each repeat.
    EXPECT_NE(shown.find("KA35400217"), shown.rfind("KA35400217")) << shown;
}

TEST_F(CliTerminalTest, BadArgumentsAreUsageErrors) {
    // Every list must give kUsage; arguments[1] names the failing case in the message.
    for (std::vector<std::string> arguments :
         {std::vector<std::string>{"terminal", "--text"}, {"macro", "9"}, {"macro", "x"}}) {
        EXPECT_EQ(run(arguments), CliCommands::kUsage) << arguments[1];
    }
}

}  // namespace
}  // namespace corvix
