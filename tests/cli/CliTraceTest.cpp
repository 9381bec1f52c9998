// SPDX-License-Identifier: MIT
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <sstream>

#include "cli/CliCommands.h"
#include "cli/CliOptions.h"
#include "support/NetworkInstrument.h"
#include "support/TestContext.h"
#include "waveform/Waveform.h"
#include "waveform/WaveformSamples.h"

using testing::HasSubstr;
using testing::StartsWith;

namespace corvix {
namespace {

// stat returns 0 only when the path exists. The failure test uses this to show that nothing was
// left behind.
bool exists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

class CliTraceTest : public testing::Test {
protected:
    int run(std::vector<std::string> arguments) {
        // Clears earlier output on every run, so each check sees only the latest command's output.
        out.str({});
        std::vector<const char*> argv = {"corvix-cli", "--device", m_resource.c_str()};
        for (const std::string& argument : arguments) {
            argv.push_back(argument.c_str());
        }
        CliOptions options = CliOptions::parse(static_cast<int>(argv.size()), argv.data());
        EXPECT_EQ(options.error, "");
        CliCommands commands(options, context.profile, out);
        return commands.run();
    }

    // Returns a test data file as bytes, the form openWaveform takes.
    std::vector<uint8_t> fileBytes(const std::string& name) {
        std::string text = context.data.read(name);
        return {text.begin(), text.end()};
    }

    test::TestContext context;
    test::NetworkInstrument instrument;
    std::string m_resource = "net:" + instrument.address();
    std::ostringstream out;
};

TEST_F(CliTraceTest, ListNamesTheInstrumentsTraces) {
    ASSERT_EQ(run({"trace", "list"}), CliCommands::kOk)
        << testing::PrintToString(context.ui.messageTexts());
    // The list starts with C1 and C2, and M1 appears later on a line of its own.
    EXPECT_THAT(out.str(), StartsWith("C1\nC2\n"));
    EXPECT_THAT(out.str(), HasSubstr("\nM1\n"));
}

// The operations themselves are tested in the core; here each command reaches its own.
TEST_F(CliTraceTest, EachCommandReachesItsOperation) {
    std::string trc = context.data.file("c1.trc");
    // "--points 10" must reach the fetch. Reading the file back and counting 10 samples shows that
    // it did.
    ASSERT_EQ(run({"trace", "get", "C1", trc, "--points", "10"}), CliCommands::kOk)
        << testing::PrintToString(context.ui.messageTexts());
    std::vector<uint8_t> bytes = fileBytes("c1.trc");
    Waveform waveform = openWaveform(bytes, defaultTemplatePath(), false, false);
    ASSERT_TRUE(waveform.valid());
    EXPECT_EQ(WaveformSamples(waveform).count(), 10u);

    // The only check is that a comma appears, which shows that "--delimiter comma" took effect.
    ASSERT_EQ(run({"trace", "get", "C1", context.data.file("c1.txt"), "--ascii", "--time",
                   "--delimiter", "comma"}),
              CliCommands::kOk);
    EXPECT_THAT(context.data.read("c1.txt"), HasSubstr(","));

    ASSERT_EQ(run({"trace", "props", "C2"}), CliCommands::kOk);
    // props prints descriptor text that starts with the WAVEDESC name line.
    EXPECT_THAT(out.str(), StartsWith("DESCRIPTOR_NAME   :WAVEDESC"));

    ASSERT_EQ(run({"trace", "send", trc, "M2"}), CliCommands::kOk);
    // The check expects M2's contents in memories[1] of the simulator's snapshot.
    EXPECT_FALSE(instrument.engine.snapshot().memories[1].empty());

    ASSERT_EQ(run({"convert", trc, context.data.file("converted.txt")}), CliCommands::kOk);
    EXPECT_TRUE(exists(context.data.file("converted.txt")));
    // None of the five commands may have raised a message.
    EXPECT_EQ(context.ui.messageTexts(), std::vector<std::string>{});
}

TEST_F(CliTraceTest, FailuresWriteNothing) {
    std::string trc = context.data.file("q9.trc");
    // Fetching Q9 fails with a message naming Q9. Neither the target nor a ".part" file may remain
    // afterwards.
    EXPECT_EQ(run({"trace", "get", "Q9", trc}), CliCommands::kFailed);
    EXPECT_THAT(context.ui.messageTexts(), testing::Contains(HasSubstr("Q9")));
    EXPECT_FALSE(exists(trc));
    EXPECT_FALSE(exists(trc + ".part"));

    // Text that is not a trace makes convert fail with kFailed and write no output file. Sending
    // the same file gives kUsage instead.
    context.data.write("notes.trc", "not a trace");
    EXPECT_EQ(run({"convert", context.data.file("notes.trc"), context.data.file("notes.txt")}),
              CliCommands::kFailed);
    EXPECT_FALSE(exists(context.data.file("notes.txt")));

    EXPECT_EQ(run({"trace", "send", context.data.file("notes.trc"), "C1"}), CliCommands::kUsage);
}

TEST_F(CliTraceTest, BadArgumentsAreUsageErrors) {
    // Every list, from an unknown trace subcommand to a surplus convert argument, must give
    // kUsage. arguments.back() identifies the failing case.
    for (std::vector<std::string> arguments : {
             std::vector<std::string>{"trace", "fetch"},
             {"trace", "get", "C1"},
             {"trace", "get", "C1", "x.trc", "--points"},
             {"trace", "get", "C1", "x.trc", "--points", "-3"},
             {"trace", "get", "C1", "x.trc", "--ascii", "--delimiter", "semicolon"},
             {"convert", "a.trc", "b.txt", "--word"},
             {"convert", "a.trc", "b.txt", "c.txt"},
         }) {
        EXPECT_EQ(run(arguments), CliCommands::kUsage) << arguments.back();
    }
}

}  // namespace
}  // namespace corvix
