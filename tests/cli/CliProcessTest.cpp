// SPDX-License-Identifier: MIT
// corvix-cli as a user meets it: the program started with --device on corvix-sim, its output,
// messages and exit status read from outside.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <regex>

#include "support/ChildProcess.h"
#include "support/HostilePeer.h"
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

// An instrument slow to answer is identified when the person gives it the time.
TEST_F(CliProcessTest, IdentifyWaitsAsLongAsTimeoutSays) {
    test::SimulatorProgram slow({"--delay-ms", "1200"});
    ASSERT_FALSE(slow.resource().empty());
    test::ProcessResult quick = test::runProgram(
        CORVIX_CLI_PROGRAM, {"--device", slow.resource(), "identify"}, environment(), {});
    EXPECT_EQ(quick.exitCode, 1);
    EXPECT_THAT(quick.err, HasSubstr("did not answer"));
    test::ProcessResult patient = test::runProgram(
        CORVIX_CLI_PROGRAM, {"--device", slow.resource(), "--timeout", "3", "identify"},
        environment(), {});
    EXPECT_EQ(patient.exitCode, 0) << patient.err;
    EXPECT_THAT(patient.out, HasSubstr("Model: KA"));
}

// Each command once, in the order a user would try them; later lines use what earlier ones
// wrote.
TEST_F(CliProcessTest, EveryCommandWorksAsTypedAgainstTheSimulator) {
    struct Step {
        std::vector<std::string> arguments;
        std::string input;
        int exitCode;
        std::string output;        // a regular expression the standard output contains
        std::string message = "";  // one standard error contains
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
        {{"trace", "get", "M2", folder + "/m2.trc"}, "", 1, "^$"},
        {{"convert", folder + "/c1.trc", folder + "/c1.txt"}, "", 0, ""},
        {{"convert", "--batch", folder, folder + "/ascii"}, "", 0, ""},
        {{"screenshot", folder + "/screen.png"}, "", 0, "screen.png"},
        {{"screenshot", folder + "/screen.jpg"}, "", 2, "^$"},
        {{"trace", "--help"}, "", 0, "^usage: corvix-cli .*trace list"},
        {{"devices", "add", sim.resource()}, "", 0, "^\\*0 +KA"},
        {{"devices", "use", "0"}, "", 0, "^\\*0"},
        {{"devices", "test", "0"},
         "",
         0,
         "^\\*0 +KA354 +Alive",
         "^corvix-cli: Connection to device is OK\n$"},
        {{"devices", "list"}, "", 0, "^\\*0 +KA"},
        // No GPIB driver and no instrument on a serial port: the search says it found nothing;
        // the network entry stays.
        {{"devices", "find"},
         "",
         1,
         "^\\*0 +KA",
         "^corvix-cli: No devices found\ncorvix-cli: Check"},
        {{"devices", "remove", "0"}, "", 0, "^$"},
        {{"--timeout", "1", "read"},
         "",
         1,
         "^$",
         "^corvix-cli: read failed \\(status 0x[0-9A-F]{4}, error [0-9]+\\) on 127\\.0\\.0\\.1:"},
    };
    for (const Step& step : steps) {
        test::ProcessResult result = cli(step.arguments, step.input);
        std::string typed =
            step.arguments[0] + (step.arguments.size() > 1 ? " " + step.arguments[1] : "");
        EXPECT_EQ(result.exitCode, step.exitCode) << typed << "\n" << result.err;
        EXPECT_TRUE(std::regex_search(result.out, std::regex(step.output)))
            << typed << " printed:\n"
            << result.out;
        EXPECT_TRUE(std::regex_search(result.err, std::regex(step.message))) << typed << " said:\n"
                                                                             << result.err;
    }
    EXPECT_FALSE(std::filesystem::exists(home.file("screen.jpg")));
    for (const char* file : {"c1.trc", "c2.txt", "c1.txt", "ascii/c1.trc.txt", "screen.png"}) {
        EXPECT_TRUE(isFile(home.file(file))) << file;
    }
}

// The panel commands on a classic and a newer instrument: the set-up fetched into the panel
// folder and into a named file, listed with its version, and sent back.
TEST_F(CliProcessTest, PanelCommandsWorkAsTypedAgainstTheSimulator) {
    struct Case {
        const char* preset;
        const char* extension;
        const char* version;
    };
    for (const Case& c : {Case{"classic", ".pnl", "920"}, Case{"nova", ".vss", "VIREON KE6100A"}}) {
        test::SimulatorProgram instrument({"--preset", c.preset});
        ASSERT_FALSE(instrument.resource().empty());
        auto run = [&](std::vector<std::string> arguments) {
            arguments.insert(arguments.begin(), {"--device", instrument.resource()});
            return test::runProgram(CORVIX_CLI_PROGRAM, arguments, environment(), {});
        };
        const std::string named = home.file(std::string("named") + c.extension);
        test::ProcessResult got = run({"panel", "get"});
        EXPECT_EQ(got.exitCode, 0) << c.preset << "\n" << got.err;
        EXPECT_THAT(got.out, HasSubstr(std::string("/Panels/DSO Panel") + c.extension));
        EXPECT_EQ(run({"panel", "get"}).exitCode, 1) << "an earlier panel is never replaced";
        EXPECT_EQ(run({"panel", "get", named}).exitCode, 0);
        EXPECT_TRUE(isFile(named));
        test::ProcessResult listed = run({"panel", "list"});
        EXPECT_EQ(listed.exitCode, 0) << listed.err;
        EXPECT_THAT(listed.out, ContainsRegex(std::string("^DSO Panel\t[0-9-]+ [0-9:]+\t") +
                                              c.version + "\tDSO Panel" + c.extension));
        EXPECT_EQ(run({"write", "TDIV 5E-3"}).exitCode, 0);
        EXPECT_THAT(run({"panel", "ascii"}).out, HasSubstr("TDIV 5.00E-03 S"));
        test::ProcessResult sent = run({"panel", "send", named});
        EXPECT_EQ(sent.exitCode, 0) << sent.err;
        test::ProcessResult ascii = run({"panel", "ascii"});
        EXPECT_EQ(ascii.exitCode, 0) << ascii.err;
        EXPECT_THAT(ascii.out, HasSubstr("TDIV 2.00E-04 S"));
        EXPECT_EQ(std::count(ascii.out.begin(), ascii.out.end(), '\n'), 15);
        test::ProcessResult refused =
            run({"panel", "send", home.file(std::string("missing") + c.extension)});
        EXPECT_EQ(refused.exitCode, 1);
        EXPECT_THAT(refused.err, HasSubstr("Could not read panel from disk"));
        EXPECT_EQ(run({"panel", "open"}).exitCode, 2);
        if (std::string(c.preset) == "nova") {
            home.write("classic.pnl", "#9000000008AAAA5555");
            test::ProcessResult classic = run({"panel", "send", home.file("classic.pnl")});
            EXPECT_EQ(classic.exitCode, 1);
            EXPECT_THAT(classic.err, HasSubstr("takes only its own (.vss)"));
        }
        std::filesystem::remove_all(home.file("data"));
    }
}

// What a person gets back for an instrument that cannot be reached: the reason, and the
// exit status that tells a script whether to fix the command or the set-up.
TEST_F(CliProcessTest, UnreachableInstrumentsAreExplained) {
    struct Case {
        std::string resource;
        int exitCode;
        std::string message;  // a regular expression stderr contains
    };
    const std::vector<Case> cases = {
        {"net:127.0.0.1:1", 1, "write failed on 127\\.0\\.0\\.1:1: the connection was refused"},
        {"net:no-such-host.invalid", 1, "the host no-such-host\\.invalid was not found"},
        {"serial:" + home.file("no-tty"), 1, "there is no serial device .*no-tty"},
        {"serial:" + home.file("config"), 1, "config cannot be opened"},
        {"gpib:0:5", 1, "the GPIB library \".*no-gpib-library\\.so\" could not be loaded"},
        {"net:127.0.0.1:abc", 2, "^corvix-cli: "},
        {"net:127.0.0.1:99999", 2, "^corvix-cli: "},
    };
    ::mkdir(home.file("config").c_str(), 0755);
    for (const Case& c : cases) {
        test::ProcessResult result = test::runProgram(
            CORVIX_CLI_PROGRAM, {"--device", c.resource, "--timeout", "1", "write", "*CLS"},
            environment(), {});
        EXPECT_EQ(result.exitCode, c.exitCode) << c.resource << "\n" << result.err;
        EXPECT_TRUE(std::regex_search(result.err, std::regex(c.message)))
            << c.resource << " said:\n"
            << result.err;
    }
}

TEST_F(CliProcessTest, SeriesOfCapturesAreNumbered) {
    test::ProcessResult shots = cli(
        {"screenshot", "--count", "3", "--interval", "0.1", "--output", home.file("s-%02d.png")});
    EXPECT_EQ(shots.exitCode, 0) << shots.err;
    test::ProcessResult traces = cli({"trace", "get", "C1", home.file("c1.trc"), "--count", "2"});
    EXPECT_EQ(traces.exitCode, 0) << traces.err;
    for (const char* file : {"s-01.png", "s-02.png", "s-03.png", "c1-0001.trc", "c1-0002.trc"}) {
        EXPECT_TRUE(isFile(home.file(file))) << file;
    }
    EXPECT_FALSE(std::filesystem::exists(home.file("s-04.png")));
}

// A thousand pictures in one process hold no more memory than ten.
TEST_F(CliProcessTest, MemoryStaysFlatOverAThousandScreenshots) {
    auto peak = [this](const char* count) {
        test::ProcessResult result =
            test::runProgram(CORVIX_CLI_PROGRAM,
                             {"--device", sim.resource(), "screenshot", "--count", count,
                              "--output", home.file("soak.png")},
                             environment(), {}, 180000);
        std::cout << count << " captures: " << result.seconds << " s, peak " << result.peakKilobytes
                  << " KiB\n";
        EXPECT_EQ(result.exitCode, 0) << result.err;
        return result.peakKilobytes;
    };
    long few = peak("10");
    long many = peak("1000");
    EXPECT_LE(many, few + 4096) << "peak of 10 captures " << few << " KiB, of 1000 " << many;
}

using Block = test::HostilePeer::Block;
using Rule = test::HostilePeer::Rule;
using After = test::HostilePeer::After;

// The most a run may hold: far above corvix-cli's own needs, far below what a declared length
// or picture size in the table would make it allocate.
constexpr long kPeakLimitKilobytes = 256 * 1024;
constexpr int kImageStart = 15;  // "ALL," and the 11-byte "#9" header before a trace image

Rule replyTo(const char* trigger, std::vector<Block> blocks, After after = After::Answer) {
    return {trigger, [blocks](const std::string&) { return blocks; }, after};
}

// The instrument's own trace reply with one big-endian descriptor field changed.
Rule patchedTrace(size_t offset, std::vector<uint8_t> value) {
    return {":WF?", [offset, value](const std::string& natural) {
                std::string reply = natural;
                for (size_t i = 0; i < value.size(); ++i) {
                    reply.at(kImageStart + offset + i) = static_cast<char>(value[i]);
                }
                return std::vector<Block>{{reply}};
            }};
}

// A screen print: the file and information headers of a bitmap and a few bytes after them.
std::string bitmap(int32_t width, int32_t height, uint16_t bits, uint32_t compression) {
    std::string bytes(54 + 64, '\0');
    auto put = [&bytes](size_t at, uint32_t value, int size) {
        for (int i = 0; i < size; ++i) {
            bytes[at + i] = static_cast<char>(value >> (8 * i));
        }
    };
    bytes[0] = 'B';
    bytes[1] = 'M';
    put(14, 40, 4);
    put(18, static_cast<uint32_t>(width), 4);
    put(22, static_cast<uint32_t>(height), 4);
    put(26, 1, 2);
    put(28, bits, 2);
    put(30, compression, 4);
    return bytes + "\n";
}

// The bitmap header's file-size field set, and the message terminator taken off so that
// more of the print can follow.
std::string declaringSize(std::string print, uint32_t size) {
    for (int i = 0; i < 4; ++i) {
        print[2 + i] = static_cast<char>(size >> (8 * i));
    }
    print.pop_back();
    return print;
}

int occurrences(const std::string& text, const std::string& part) {
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

// One crafted misbehaviour and the corvix-cli run that meets it. FILE in the arguments stands
// for the output file.
struct HostileCase {
    const char* name;
    std::vector<Rule> rules;
    std::vector<std::string> arguments;
    double timeout = 2;         // what bounds the run: --timeout, or the operation's own fixed one
    const char* message = ".";  // a regular expression standard error contains
    const char* preset = "classic";
    bool staleBlocks = false;
    int exitCode = 1;        // 0 where the sound outcome is that the operation works
    std::string input = {};  // standard input
    int replies = 0;         // with input: the identification replies standard output must show
    long peakKilobytes = kPeakLimitKilobytes;
};

std::vector<HostileCase> hostileCases() {
    const std::string longBlock = "ALL,#9000000010" + std::string(5000, 'x') + "\n";
    return {
        {"huge #9 length",
         {replyTo(":WF?", {{"ALL,#9999999998"}})},
         {"trace", "get", "C1", "FILE"}},
        {"huge #9 length, text form",
         {replyTo(":WF?", {{"ALL,#9999999998"}})},
         {"trace", "get", "C1", "FILE", "--ascii"}},
        {"negative #9 length",
         {replyTo(":WF?", {{"ALL,#9-00000002"}})},
         {"trace", "get", "C1", "FILE"}},
        {"block longer than declared",
         {replyTo(":WF?", {{longBlock}})},
         {"trace", "get", "C1", "FILE"},
         2,
         "Could not get trace C1"},
        {"block shorter than declared",
         {replyTo(":WF?", {{"ALL,#9000005000" + std::string(10, 'x') + "\n"}})},
         {"trace", "get", "C1", "FILE", "--ascii"}},
        {"block declaring 4 GiB",
         {replyTo("*IDN?", {{"*IDN V", 0xFFFFFFFFL}})},
         {"query", "*IDN?"},
         2,
         "read failed"},
        {"NUL in a reply",
         {replyTo("*IDN?", {{std::string("*IDN V\0IREON\n", 13)}})},
         {"query", "*IDN?"},
         2,
         "NUL"},
        {"endless reply",
         {replyTo("*IDN?", {}, After::Endless)},
         {"query", "*IDN?"},
         2,
         "longer than"},
        {"trickling reply", {replyTo("*IDN?", {}, After::Trickle)}, {"query", "*IDN?"}},
        // Identification asks in lower case.
        {"trickling identification",
         {replyTo("*idn?", {}, After::Trickle)},
         {"identify"},
         1,
         "^corvix-cli: The instrument at 127\\.0\\.0\\.1:[0-9]+ did not answer\n$"},
        {"trickling trace",
         {replyTo(":WF?", {{"ALL,#9000100000", -1, false}}, After::Trickle)},
         {"trace", "get", "C1", "FILE"}},
        {"unknown element type",
         {patchedTrace(32, {0, 7})},
         {"trace", "get", "C1", "FILE", "--ascii"},
         2,
         "element type"},
        {"absurd point count",
         {patchedTrace(96, {0x7F, 0xFF, 0xFF, 0xFF})},
         {"trace", "get", "C1", "FILE", "--ascii", "--time"}},
        {"descriptor longer than the image",
         {patchedTrace(36, {0x7F, 0xFF, 0xFF, 0xF0})},
         {"trace", "get", "C1", "FILE", "--ascii"}},
        {"absurd segment count",
         {patchedTrace(124, {0x7F, 0xFF, 0xFF, 0xFF})},
         {"trace", "get", "C1", "FILE", "--ascii", "--time"}},
        {"compressed screen of 10^12 pixels",
         {replyTo("SCDP", {{bitmap(1000000, 1000000, 8, 1)}})},
         {"screenshot", "FILE"}},
        {"screen of 2^32 colours",
         {replyTo("SCDP", {{bitmap(640, 480, 32, 0)}})},
         {"screenshot", "FILE"}},
        // A print whose header declares a 640 x 480 screen and whose bytes never end: what it
        // may cost is bounded by the size its header declares.
        {"screen that runs on past its header",
         {replyTo("SCDP", {{declaringSize(bitmap(640, 480, 8, 0), 308278), -1, false}},
                  After::Endless)},
         {"screenshot", "FILE"},
         2,
         ".",
         "classic",
         false,
         1,
         {},
         0,
         40 * 1024},
        {"screen taller than the data",
         {replyTo("SCDP", {{bitmap(30000, -30000, 24, 0)}})},
         {"screenshot", "FILE"}},
        {"preamble beyond float range",
         {replyTo("WFMPRE", {{"3.4E+38;3.4E+38;3.4E+38;2147483647\n"}})},
         {"trace", "get", "CH1", "FILE", "--ascii", "--time"},
         2,
         "preamble",
         "other"},
        {"preamble not a number",
         {replyTo("WFMPRE", {{"NAN;INF;1E-9;0\n"}})},
         {"trace", "get", "CH1", "FILE", "--ascii"},
         2,
         "preamble",
         "other"},
        {"stale blocks across the wrap",
         {},
         {"trace", "get", "C1", "FILE-%03d", "--count", "45"},
         30,
         "^$",
         "classic",
         true,
         0},
        // Every reply has a stale block in front of it, numbered one before its question; a
        // macro of 300 questions takes the numbers across the wrap from 255 to 1 and round.
        {"stale blocks before 300 questions",
         {},
         {"macro", "1"},
         20,
         "^$",
         "classic",
         true,
         0,
         {},
         300},
        {"hang-up on the trace data",
         {replyTo(":WF ALL", {}, After::HangUp)},
         {"trace", "send", "TRACE", "M1"},
         10,
         "stopped at the step"},
    };
}

TEST_F(CliProcessTest, AHostileInstrumentNeverCrashesExhaustsStallsOrMisleadsTheProgram) {
    std::string trace = home.file("c1.trc");
    ASSERT_EQ(cli({"trace", "get", "C1", trace}).exitCode, 0);
    home.write("config/Corvix/Corvix.ini", "[Macros]\nMacro1=*IDN?\nMacro1Repeat=300\n");
    const std::vector<HostileCase> rows = hostileCases();
    for (const HostileCase& row : rows) {
        test::HostilePeer peer(row.rules, row.preset, row.staleBlocks);
        std::string file = home.file(std::string("out-") + std::to_string(&row - rows.data()));
        std::vector<std::string> arguments = {"--device", peer.resource(), "--timeout",
                                              std::to_string(row.timeout)};
        for (const std::string& argument : row.arguments) {
            std::string word = std::regex_replace(argument, std::regex("^FILE"), file);
            arguments.push_back(word == "TRACE" ? trace : word);
        }
        test::ProcessResult result =
            test::runProgram(CORVIX_CLI_PROGRAM, arguments, environment(), row.input,
                             static_cast<int>(row.timeout * 1000) + 20000);
        SCOPED_TRACE(row.name);
        EXPECT_FALSE(result.signalled) << "crashed";
        EXPECT_FALSE(result.timedOut) << "still running after " << result.seconds << " s";
        // Identification asks up to three questions of a silent instrument, each waiting
        // --timeout; every other command waits for one answer at a time.
        const double waits = row.arguments.front() == "identify" ? 3 : 1;
        EXPECT_LE(result.seconds, row.timeout * waits + 1);
        EXPECT_LE(result.peakKilobytes, row.peakKilobytes);
        EXPECT_EQ(result.exitCode, row.exitCode) << result.err;
        EXPECT_TRUE(std::regex_search(result.err, std::regex(row.message))) << result.err;
        if (row.exitCode != 0) {
            EXPECT_FALSE(std::filesystem::exists(file)) << "a file was left under its name";
            EXPECT_FALSE(std::filesystem::exists(file + ".part"));
        } else if (row.replies > 0) {
            EXPECT_EQ(occurrences(result.out, "*IDN VIREON,"), row.replies);
            EXPECT_EQ(result.out.find("STALE"), std::string::npos) << "a stale reply was shown";
        } else {
            EXPECT_TRUE(isFile(file + "-045"));
        }
    }
}

// The snapshot commands on a fresh user data folder: the database is made on first use, and
// an evaluation shows what the simulated inputs carry (C1: a 1 kHz sine of 1 V peak).
TEST_F(CliProcessTest, SnapshotCommandsWorkOnAFreshDataFolder) {
    struct Step {
        std::vector<std::string> arguments;
        int exitCode;
        std::string output;        // a regular expression the standard output contains
        std::string message = "";  // one standard error contains
    };
    const std::vector<Step> steps = {
        {{"snapshot", "list"}, 0, "^ID +Parameter +Definition +Value +State(.|\n)*\n6 +DTLEV"},
        {{"snapshot", "eval"},
         0,
         "\n1 +AMPL +Amplitude +1\\.99[0-9]+E\\+00 +OK +C1\n2 +FREQ +Frequency +1\\.0000E\\+03 "
         "+OK"},
        {{"snapshot", "add", "DDLY", "C1", "C4"}, 0, "^7\n$"},
        {{"snapshot", "add", "NOSUCH"}, 1, "^$", "defines no parameter named NOSUCH"},
        {{"snapshot", "remove", "1"}, 0, "^$"},
        {{"snapshot", "remove", "1"}, 1, "^$", "holds no result numbered 1"},
        {{"snapshot", "remove", "x"}, 2, "^$", "usage: corvix-cli snapshot"},
        {{"snapshot", "eval"}, 0, "^ID(.|\n)*\n7 +DDLY +Delay between channels +-9\\.0000E-04 +OK"},
    };
    for (const Step& step : steps) {
        test::ProcessResult result = cli(step.arguments);
        std::string typed = step.arguments[1];
        EXPECT_EQ(result.exitCode, step.exitCode) << typed << "\n" << result.err;
        EXPECT_TRUE(std::regex_search(result.out, std::regex(step.output)))
            << typed << " printed:\n"
            << result.out;
        EXPECT_TRUE(std::regex_search(result.err, std::regex(step.message))) << typed << " said:\n"
                                                                             << result.err;
    }
    EXPECT_TRUE(isFile(home.file("data/Corvix/Snapshot.db")));
}

}  // namespace
}  // namespace corvix

namespace corvix {
namespace {

// "files" on both generations: each command once as a process, and a file fetched and sent
// back arriving byte for byte.
TEST_F(CliProcessTest, FilesCommandsOnAClassicInstrument) {
    const std::string folder = home.file("fetched");
    std::filesystem::create_directory(folder);
    struct Step {
        std::vector<std::string> arguments;
        int exitCode;
        const char* output;
    };
    const Step steps[] = {
        {{"files", "media"}, 0, "CARD\tMemory Card\nFLPY\tFloppy Disk\nHDD\tHard Disk\n"},
        {{"files", "ls"}, 0, "PANEL1.PNL\t"},
        {{"files", "ls", "HDD:\\"}, 0, "VIREON_2.DIR\t<DIR>"},
        {{"files", "get", "VIREON_1.DIR\\SC1.001", folder}, 0, ""},
        {{"files", "put", folder + "/SC1.001", "HDD:VIREON_2.DIR", "--yes"}, 0, "SC1.001\n"},
        {{"files", "get", "HDD:VIREON_2.DIR\\SC1.001", home.path()}, 0, ""},
        {{"files", "rm", "CARD:VIREON_1.DIR\\PANEL2.PNL", "--yes"}, 0, ""},
        {{"files", "props", "CARD"}, 0, ""},
        {{"files", "format", "FLPY", "--density", "low", "--yes"}, 0, ""},
        {{"files", "format", "CARD"}, 1, ""},  // no --yes: the question is answered No
        {{"files", "mkdir", "CARD:NEW"}, 1, ""},
        {{"files", "rmdir", "CARD:VIREON_2.DIR"}, 1, ""},
        {{"files", "copy"}, 2, ""},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::PrintToString(step.arguments));
        const test::ProcessResult result = cli(step.arguments);
        EXPECT_EQ(result.exitCode, step.exitCode) << result.err;
        EXPECT_THAT(result.out, HasSubstr(step.output));
    }
    EXPECT_TRUE(isFile(folder + "/SC1.001"));
    EXPECT_EQ(home.read("fetched/SC1.001"), home.read("SC1.001"));
    EXPECT_THAT(cli({"files", "ls", "CARD:VIREON_1.DIR"}).out, testing::Not(HasSubstr("PANEL2")));
}

TEST_F(CliProcessTest, FilesCommandsOnANewerInstrument) {
    test::SimulatorProgram nova({"--preset", "nova"});
    const auto run = [&](std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), {"--device", nova.resource()});
        return test::runProgram(CORVIX_CLI_PROGRAM, arguments, environment());
    };
    EXPECT_EQ(run({"files", "media"}).out,
              "A\tFloppy Disk (A:)\nC\tSYSTEM (C:)\nD\tUSBSTICK (D:)\n");
    EXPECT_THAT(run({"files", "ls", "C:\\Traces"}).out, ContainsRegex("Old\t<DIR>\t"));
    EXPECT_EQ(run({"files", "mkdir", "C:\\Traces\\New"}).exitCode, 0);
    EXPECT_THAT(run({"files", "ls", "C:\\Traces"}).out, HasSubstr("New\t<DIR>"));
    EXPECT_EQ(run({"files", "rmdir", "C:\\Traces\\New"}).exitCode, 0);
    EXPECT_EQ(run({"files", "rmdir", "C:\\Traces"}).exitCode, 1);  // not empty
    EXPECT_EQ(run({"files", "get", "C:\\Traces\\C1Trace00001.trc", home.path()}).exitCode, 0);
    EXPECT_EQ(run({"files", "put", home.file("C1Trace00001.trc"), "D:\\", "--yes"}).exitCode, 0);
    std::filesystem::create_directory(home.file("back"));
    EXPECT_EQ(run({"files", "get", "D:\\C1Trace00001.trc", home.file("back")}).exitCode, 0);
    EXPECT_EQ(home.read("back/C1Trace00001.trc"), home.read("C1Trace00001.trc"));
    EXPECT_EQ(run({"files", "format", "A", "--quick", "--yes"}).exitCode, 0);
    EXPECT_EQ(run({"files", "props", "C"}).exitCode, 0);
}

}  // namespace
}  // namespace corvix
