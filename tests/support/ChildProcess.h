// SPDX-License-Identifier: MIT
#pragma once

#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

namespace corvix::test {

// What a finished program left behind.
struct ProcessResult {
    int exitCode = -1;  // -1: killed by a signal or by the time limit
    std::string out;
    std::string err;
    bool timedOut = false;
    bool signalled = false;  // ended by a signal of its own (a crash), not by the time limit
    long peakKilobytes = 0;  // the largest resident set the program reached
    double seconds = 0;      // from start to exit
};

// Runs a program as a user runs it from a shell: its own process, its own environment
// (the variables given override the test's), the input text on its standard input, killed when
// it outlives the time limit.
ProcessResult runProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const std::map<std::string, std::string>& environment = {},
                         const std::string& input = {}, int timeoutMs = 30000);

// A program left running for the length of a test (the simulator), whose standard output is
// read line by line; killed at the end of the scope.
class BackgroundProgram {
public:
    BackgroundProgram(const std::string& program, const std::vector<std::string>& arguments);
    ~BackgroundProgram();
    BackgroundProgram(const BackgroundProgram&) = delete;
    BackgroundProgram& operator=(const BackgroundProgram&) = delete;

    // The next line of its output; empty when none comes within the time.
    std::string readLine(int timeoutMs = 5000);

private:
    pid_t m_pid = -1;
    int m_output = -1;
};

// corvix-sim on a free loopback port, started as a user starts it.
class SimulatorProgram {
public:
    explicit SimulatorProgram(const std::vector<std::string>& options = {});
    // "net:127.0.0.1:PORT"; empty when the simulator did not start.
    const std::string& resource() const { return m_resource; }

private:
    BackgroundProgram m_program;
    std::string m_resource;
};

}  // namespace corvix::test
