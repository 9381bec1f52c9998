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

// Reads the file as raw bytes. If the file cannot be opened, the iterator already equals end and
// the result is an empty string.
std::string readAll(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

// Builds a value from four bytes, most significant first. For example, bytes 00 00 02 80 give 640.
// The cast to uint8_t stops a high-bit char from sign-extending. bytes.at throws if fewer than
// four bytes remain after `at`.
uint32_t bigEndian(const std::string& bytes, size_t at) {
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i) {
        value = value << 8 | static_cast<uint8_t>(bytes.at(at + i));
    }
    return value;
}

// Width and height from the PNG signature and header chunk, read by hand.
std::pair<uint32_t, uint32_t> pngSize(const std::string& png) {
    // The header layout is: the 8-byte PNG signature, a 4-byte chunk length, the type "IHDR" at
    // offset 12, the width at 16 and the height at 20. Any shorter or different start gives {0,
    // 0}.
    if (png.size() < 24 || png.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 ||
        png.compare(12, 4, "IHDR") != 0) {
        return {0, 0};
    }
    return {bigEndian(png, 16), bigEndian(png, 20)};
}

class CliScreenshotTest : public testing::Test {
protected:
    // Builds argv as a shell would: the program name, --device net:<address>, "screenshot", then
    // the extra arguments. argv holds only c_str pointers, so `resource` and `arguments` must stay
    // alive until run returns. If parsing fails, the expectation fails but the command still runs.
    int run(const test::NetworkInstrument& instrument, std::vector<std::string> arguments) {
        const std::string resource = "net:" + instrument.address();
        std::vector<const char*> argv = {"corvix-cli", "--device", resource.c_str(), "screenshot"};
        for (const std::string& argument : arguments) {
            argv.push_back(argument.c_str());
        }
        CliOptions options = CliOptions::parse(static_cast<int>(argv.size()), argv.data());
        EXPECT_EQ(options.error, "");
        // The command prints into `out`. `out` keeps its text across runs within one test, so
        // callers clear it between runs.
        CliCommands commands(options, context.profile, out);
        return commands.run();
    }

    test::TestContext context;
    std::ostringstream out;
};

// What the command adds to ScreenPictureFile (tested with the display): the capture with its
// colour options, the name it reports, standard output.
TEST_F(CliScreenshotTest, BmpIsTheDisplayedImageAndDashIsPngOnStandardOutput) {
    test::NetworkInstrument instrument;
    const std::string file = context.data.file("screen.bmp");
    ASSERT_EQ(run(instrument, {file, "--white"}), CliCommands::kOk)
        << testing::PrintToString(context.ui.messageTexts());
    EXPECT_EQ(out.str(), file + "\n");
    const std::string bitmap = readAll(file);
    // The lower bound is a 54-byte header, a 1024-byte colour table of 256 four-byte entries, and
    // 640×480 pixels at one byte each.
    ASSERT_GT(bitmap.size(), 54u + 1024u + 640u * 480u - 1u);
    EXPECT_EQ(bitmap.compare(0, 2, "BM"), 0);
    // White background: colour-table entry 0 is white.
    EXPECT_EQ(bitmap.substr(54, 3), std::string("\xFF\xFF\xFF"));

    // Clears the reported file name, so `out` then holds only the PNG bytes written for "-".
    out.str({});
    ASSERT_EQ(run(instrument, {"-"}), CliCommands::kOk)
        << testing::PrintToString(context.ui.messageTexts());
    // With "-" as the name, the PNG goes to standard output. Decoding its header checks the
    // 640×480 size.
    EXPECT_EQ(pngSize(out.str()), std::make_pair(640u, 480u));
}

TEST_F(CliScreenshotTest, BadArgumentsAreUsageErrors) {
    test::NetworkInstrument instrument;
    // Two output names, and --colour with no name, must each end in kUsage.
    EXPECT_EQ(run(instrument, {"a.png", "b.png"}), CliCommands::kUsage);
    EXPECT_EQ(run(instrument, {"--colour"}), CliCommands::kUsage);
}

}  // namespace
}  // namespace corvix
