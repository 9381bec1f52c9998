// SPDX-License-Identifier: MIT
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace corvix::sim {

class CommandContext;

using CommandHandler = std::function<void(CommandContext&)>;

// Whether a command is written with '?', without it, or both ways.
enum class CommandForm { Set, Query, Both };

// One remote command the instrument understands.
struct CommandSpec {
    std::string shortName;  // "CHDR"; replies use it while the header mode is SHORT
    std::string longName;   // "COMM_HEADER"; empty when the command has one name only
    CommandForm form = CommandForm::Both;
    unsigned requiredFeatures = 0;  // Feature bits the preset must have
    CommandHandler handler;
};

// The command set, keyed by both names. New command groups add themselves here.
class CommandTable {
public:
    // A command of the same name is replaced.
    void add(CommandSpec entry);
    const CommandSpec* find(std::string_view header) const;

private:
    std::deque<CommandSpec> entries_;  // a deque keeps the entries in place as it grows
    std::map<std::string, const CommandSpec*, std::less<>> byName_;
};

}  // namespace corvix::sim
