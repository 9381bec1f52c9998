// SPDX-License-Identifier: MIT
#include "sim/PtyClient.h"
#include "sim/RawTcpClient.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <regex>
#include <string>
#include <vector>

// Runs the built corvix-sim program as a child with posix_spawn, reads its standard output through
// a pipe, and talks to the endpoints it announces over TCP and a pseudo-terminal. SimProcess owns
// the child and the pipe's read end: readLine reads that end one byte at a time under a poll
// timeout, and stop or the destructor reaps the child. The tests check the startup lines, one
// request on each channel, exit code 2 for bad options, and that fault options given on the
// command line reach the server.
extern char** environ;

namespace {

using corvix::sim::test::PtyClient;
using corvix::sim::test::RawTcpClient;

// corvix-sim started as a user starts it, its standard output read line by line.
class SimProcess {
public:
    explicit SimProcess(std::vector<std::string> arguments) {
        // The program path becomes argv[0] and is also the path passed to posix_spawn.
        arguments.insert(arguments.begin(), CORVIX_SIM_PROGRAM);
        std::vector<char*> argv;
        for (std::string& argument : arguments) {
            // These pointers point into arguments, which must stay alive and unchanged until
            // posix_spawn has copied them.
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        int pipeFds[2];
        EXPECT_EQ(pipe(pipeFds), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The child's standard output becomes the pipe's write end, and the child closes its copy
        // of the read end.
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
        EXPECT_EQ(posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        // The parent closes its write end, so once the child exits a read sees end of file instead
        // of blocking.
        close(pipeFds[1]);
        output_ = pipeFds[0];
    }
    ~SimProcess() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        close(output_);
    }

    // The next line of output, empty when none comes within the time.
    std::string readLine(int timeoutMs = 5000) {
        std::string line;
        char c = 0;
        while (true) {
            pollfd entry{output_, POLLIN, 0};
            // Returns the text gathered so far on timeout, end of file, read error or newline,
            // leaving out the newline. Reading one byte at a time consumes nothing past the line.
            if (poll(&entry, 1, timeoutMs) <= 0 || ::read(output_, &c, 1) != 1 || c == '\n') {
                return line;
            }
            line += c;
        }
    }

    // Sends the signal and returns the exit status.
    int stop(int signal) {
        kill(pid_, signal);
        int status = 0;
        waitpid(pid_, &status, 0);
        // Resetting pid_ stops the destructor from killing or waiting on a child that has already
        // been reaped.
        pid_ = -1;
        // A child ended by a signal yields -1, so 0 means the program caught the signal and exited
        // normally.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid_ = -1;
    int output_ = -1;
};

TEST(SimProgram, ServesNetworkAndSerialUntilTerminated) {
    // Port 0 lets the program choose a port. It prints the listening line and then the serial
    // line, and --log echoes each command as "> " plus its text.
    SimProcess sim({"--port", "0", "--serial", "--log", "--preset", "nova"});
    std::smatch match;
    const std::string listening = sim.readLine();
    ASSERT_TRUE(
        std::regex_match(listening, match, std::regex("listening on 127\\.0\\.0\\.1:(\\d+)")))
        << listening;
    const auto port = static_cast<std::uint16_t>(std::stoi(match[1]));
    const std::string serial = sim.readLine();
    ASSERT_TRUE(std::regex_match(serial, match, std::regex("serial on (/dev/pts/\\d+)"))) << serial;

    RawTcpClient client(port);
    client.sendMessage(1, "*IDN?");
    const auto reply = client.readBlock();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->data, "*IDN VIREON,KE6100A,KE610A00321,6.2.0\n");
    EXPECT_EQ(sim.readLine(), "> *IDN?");

    // match now holds the result of the serial regex, so match[1] is the /dev/pts path.
    PtyClient line(match[1]);
    line.write(
        "\x1B[\x1B"
        "C\x1B]A\x1B[Z\x1B]B\x1B[Y\x1B]C\x1B[X");
    EXPECT_EQ(line.read(3), "ABC");

    EXPECT_EQ(sim.stop(SIGTERM), 0);
}

TEST(SimProgram, RefusesBadOptions) {
    for (const char* option : {"--preset=warp", "--port=70000", "--frobnicate", "--port"}) {
        // Signal 0 sends nothing, so stop() just waits for the program to reject the option and
        // exit, with code 2 in each case.
        SimProcess sim({option});
        EXPECT_EQ(sim.stop(0), 2) << option;
    }
}

TEST(SimProgram, FaultOptionsReachTheServer) {
    SimProcess sim({"--port", "0", "--unnumbered", "--stale-replies", "--close-after=20"});
    std::smatch match;
    const std::string listening = sim.readLine();
    ASSERT_TRUE(std::regex_match(listening, match, std::regex("listening on .*:(\\d+)")));
    RawTcpClient client(static_cast<std::uint16_t>(std::stoi(match[1])));
    client.sendMessage(4, "*IDN?");
    const std::string bytes = client.readBytes(100);
    ASSERT_EQ(bytes.size(), 20u);
    // Byte 2 is the reply sequence. It is 0 because replies are unnumbered, and the 20 bytes end
    // at the --close-after limit.
    EXPECT_EQ(bytes[2], 0) << "unnumbered: no stale block either";
    EXPECT_EQ(sim.stop(SIGINT), 0);
}

}  // namespace
