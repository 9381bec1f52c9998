// SPDX-License-Identifier: MIT
#pragma once

#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace corvix::test {

// Sets (or, with nothing, removes) an environment variable for the life of the object.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, std::optional<std::string> value) : m_name(name) {
        if (const char* old = std::getenv(name)) {
            m_old = old;
        }
        apply(value);
    }
    ~ScopedEnvironment() { apply(m_old); }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    void apply(const std::optional<std::string>& value) {
        if (value) {
            setenv(m_name, value->c_str(), 1);
        } else {
            unsetenv(m_name);
        }
    }

    const char* m_name;
    std::optional<std::string> m_old;
};

// The stand-in driver, opened by the test as well to reach its arranging calls; both opens
// share one copy of the library.
class StandIn {
public:
    StandIn() : m_handle(dlopen(CORVIX_GPIBSIM_PATH, RTLD_NOW | RTLD_LOCAL)) {}
    ~StandIn() {
        if (m_handle) {
            dlclose(m_handle);
        }
    }
    StandIn(const StandIn&) = delete;
    StandIn& operator=(const StandIn&) = delete;

    bool loaded() const { return m_handle != nullptr; }
    int configure(const char* placements) {
        return hook<int (*)(const char*)>("corvix_gpibsim_configure")(placements);
    }
    void setReplyDelay(int milliseconds) {
        hook<void (*)(int)>("corvix_gpibsim_set_reply_delay")(milliseconds);
    }
    void raiseEvent(int board, int address, unsigned bits) {
        hook<int (*)(int, int, unsigned)>("corvix_gpibsim_raise_event")(board, address, bits);
    }
    // 1 remote, 0 local, -1 no instrument there.
    int isRemote(int board, int address) {
        return hook<int (*)(int, int)>("corvix_gpibsim_is_remote")(board, address);
    }
    // The messages the instrument received, oldest first.
    std::vector<std::string> log(int board, int address) {
        auto read = hook<long (*)(int, int, char*, long)>("corvix_gpibsim_command_log");
        std::string text(static_cast<size_t>(std::max(read(board, address, nullptr, 0), 0L)) + 1,
                         '\0');
        read(board, address, text.data(), static_cast<long>(text.size()));
        text.pop_back();
        std::vector<std::string> messages;
        for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos;
             start = end + 1) {
            messages.push_back(text.substr(start, end - start));
        }
        return messages;
    }

private:
    template <typename Function>
    Function hook(const char* name) {
        return reinterpret_cast<Function>(dlsym(m_handle, name));
    }

    void* m_handle;
};

}  // namespace corvix::test
