// SPDX-License-Identifier: MIT
#include "support/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <regex>

// The process's environment, which is read to build each child's environment.
extern char** environ;

namespace corvix::test {

namespace {

// Keeps every inherited variable whose name is not overridden, then appends the overrides, so a
// name given both ways appears once, with the given value. An entry without '=' is matched by its
// whole text.
std::vector<std::string> mergedEnvironment(const std::map<std::string, std::string>& overrides) {
    std::vector<std::string> merged;
    for (char** entry = environ; *entry; ++entry) {
        std::string text = *entry;
        if (!overrides.contains(text.substr(0, text.find('=')))) {
            merged.push_back(text);
        }
    }
    for (const auto& [name, value] : overrides) {
        merged.push_back(name + "=" + value);
    }
    return merged;
}

// The pointers point into texts, which must neither be destroyed nor resized while they are used;
// the closing null ends the argv and envp lists.
std::vector<char*> pointers(std::vector<std::string>& texts) {
    std::vector<char*> result;
    for (std::string& text : texts) {
        result.push_back(text.data());
    }
    result.push_back(nullptr);
    return result;
}

// Both ends stay -1 when pipe fails.
struct Pipe {
    int read = -1;
    int write = -1;
    Pipe() {
        int fds[2];
        if (::pipe(fds) == 0) {
            read = fds[0];
            write = fds[1];
        }
    }
};

// The program's name goes first as argv[0]; arguments and environment are taken by value, so the
// copies live as long as the pointers into them.
pid_t spawn(const std::string& program, std::vector<std::string> arguments,
            std::vector<std::string> environment, Pipe* in, Pipe& out, Pipe* err) {
    arguments.insert(arguments.begin(), program);
    std::vector<char*> argv = pointers(arguments);
    std::vector<char*> envp = pointers(environment);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // A child without an input pipe reads /dev/null, so it never waits on the terminal.
    if (in) {
        posix_spawn_file_actions_adddup2(&actions, in->read, STDIN_FILENO);
        // The child closes the parent's ends of each pipe, so each side sees end of file once the
        // other side closes.
        posix_spawn_file_actions_addclose(&actions, in->write);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    }
    posix_spawn_file_actions_adddup2(&actions, out.write, STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out.read);
    if (err) {
        posix_spawn_file_actions_adddup2(&actions, err->write, STDERR_FILENO);
        posix_spawn_file_actions_addclose(&actions, err->read);
    }
    pid_t pid = -1;
    // posix_spawn does not search PATH, so program must be a path; on failure pid is -1.
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) {
        pid = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Feeds the input and gathers both outputs until the program closes them or the time is up.
bool exchange(Pipe& in, Pipe& out, Pipe& err, const std::string& input, ProcessResult& result,
              int timeoutMs) {
    using Clock = std::chrono::steady_clock;
    // One deadline covers the whole exchange, so each poll waits only for the time left.
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    size_t written = 0;
    // With nothing to send, closing the input at once lets the child see end of input.
    if (input.empty()) {
        ::close(in.write);
        in.write = -1;
    }
    // The loop ends only when both outputs have reached end of file; poll ignores entries set to
    // -1.
    while (out.read >= 0 || err.read >= 0) {
        int left = static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
        if (left <= 0) {
            return false;
        }
        pollfd fds[3] = {{out.read, POLLIN, 0}, {err.read, POLLIN, 0}, {in.write, POLLOUT, 0}};
        if (::poll(fds, 3, left) < 0) {
            return false;
        }
        // Any event, data or hangup, leads to a read; a read of 0 or an error closes that pipe and
        // takes it out of the loop.
        for (int i = 0; i < 2; ++i) {
            if (fds[i].revents == 0) {
                continue;
            }
            char buffer[65536];
            ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                (i == 0 ? result.out : result.err).append(buffer, static_cast<size_t>(n));
            } else {
                ::close(fds[i].fd);
                (i == 0 ? out : err).read = -1;
            }
        }
        // A failed write counts the whole input as written, which closes the pipe instead of
        // retrying; because SIGPIPE is ignored, a child that stopped reading makes write fail
        // rather than ending the test.
        if (fds[2].revents != 0) {
            ssize_t n = ::write(in.write, input.data() + written, input.size() - written);
            written += n > 0 ? static_cast<size_t>(n) : input.size();
            if (written >= input.size()) {
                ::close(in.write);
                in.write = -1;
            }
        }
    }
    return true;
}

}  // namespace

ProcessResult runProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const std::map<std::string, std::string>& environment,
                         const std::string& input, int timeoutMs) {
    ProcessResult result;
    const auto started = std::chrono::steady_clock::now();
    Pipe in, out, err;
    signal(SIGPIPE, SIG_IGN);
    pid_t pid = spawn(program, arguments, mergedEnvironment(environment), &in, out, &err);
    ::close(in.read);
    ::close(out.write);
    ::close(err.write);
    // A start that failed is reported in err, with exit code -1 and no timeout.
    if (pid < 0) {
        result.err = "cannot start " + program;
        return result;
    }
    // exchange returns false on the deadline and also when poll fails; both count as a timeout.
    result.timedOut = !exchange(in, out, err, input, result, timeoutMs);
    for (int fd : {in.write, out.read, err.read}) {
        if (fd >= 0) {
            ::close(fd);
        }
    }
    // The child is killed only after its pipes are closed, then reaped either way; wait4 also
    // returns its resource usage.
    if (result.timedOut) {
        ::kill(pid, SIGKILL);
    }
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    result.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // ru_maxrss is counted in kilobytes on Linux.
    result.peakKilobytes = usage.ru_maxrss;
    // A child killed on timeout is not reported as signalled, and its exit code stays -1.
    result.signalled = !result.timedOut && WIFSIGNALED(status);
    result.exitCode = !result.timedOut && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

BackgroundProgram::BackgroundProgram(const std::string& program,
                                     const std::vector<std::string>& arguments) {
    Pipe out;
    // The child reads /dev/null and keeps the test's standard error; only its standard output is
    // piped, for readLine.
    m_pid = spawn(program, arguments, mergedEnvironment({}), nullptr, out, nullptr);
    ::close(out.write);
    m_output = out.read;
}

// Killed and reaped here so that no started child outlives the object.
BackgroundProgram::~BackgroundProgram() {
    if (m_pid > 0) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
    ::close(m_output);
}

// Reads one byte at a time so nothing past the newline is taken from the pipe. A timeout, end of
// file or error returns what was read so far, and the limit applies to each byte, not to the whole
// line.
std::string BackgroundProgram::readLine(int timeoutMs) {
    std::string line;
    char c = 0;
    while (true) {
        pollfd entry{m_output, POLLIN, 0};
        if (::poll(&entry, 1, timeoutMs) <= 0 || ::read(m_output, &c, 1) != 1 || c == '\n') {
            return line;
        }
        line += c;
    }
}

SimulatorProgram::SimulatorProgram(const std::vector<std::string>& options)
    : m_program(CORVIX_SIM_PROGRAM, [&] {
          std::vector<std::string> arguments = {"--port", "0"};
          arguments.insert(arguments.end(), options.begin(), options.end());
          return arguments;
      }()) {
    std::smatch match;
    const std::string listening = m_program.readLine();
    // regex_match needs the whole line to match; any other first line leaves the resource empty.
    if (std::regex_match(listening, match, std::regex("listening on (127\\.0\\.0\\.1:\\d+)"))) {
        m_resource = "net:" + match[1].str();
    }
}

}  // namespace corvix::test
