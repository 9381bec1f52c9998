// SPDX-License-Identifier: MIT
#include "app/CommandLine.h"

#include "engine/Preset.h"
#include "engine/Text.h"

#include <functional>
#include <limits>

namespace corvix::sim {

namespace {

// One accepted option: takesValue decides whether parse must find a value, after '=' or in the
// next argument, and apply stores it in the options being built.
struct Option {
    std::string_view name;
    bool takesValue;
    // Applies the value; false when it is not acceptable.
    std::function<bool(SimulatorOptions&, std::string_view)> apply;
};

// A whole number from min to max.
template <typename T>
bool readNumber(std::string_view text, T& target, long long min, long long max) {
    // Text that Text::integer cannot read fails the same way as a number out of range; "--port
    // 70000" is refused because 70000 is above 65535.
    const auto value = Text::integer(text);
    if (!value || *value < min || *value > max) {
        return false;
    }
    // The range check comes first, so only values from min to max reach the cast.
    target = static_cast<T>(*value);
    return true;
}

const std::vector<Option>& options() {
    constexpr long long kIntMax = std::numeric_limits<int>::max();
    constexpr long long kLongMax = std::numeric_limits<long>::max();
    // Built once on first use. The bounds are constexpr locals passed by value, so the lambdas can
    // use them without capturing anything.
    static const std::vector<Option> table = {
        {"--port", true,
         [](SimulatorOptions& o, std::string_view v) {
             return readNumber(v, o.network.port, 0, 65535);
         }},
        {"--bind", true,
         [](SimulatorOptions& o, std::string_view v) {
             o.network.bindAddress = v;
             return !v.empty();
         }},
        {"--preset", true,
         [](SimulatorOptions& o, std::string_view v) {
             // The name is stored before it is checked, but on failure parse returns nullopt and
             // the half-filled options are dropped.
             o.preset = v;
             return Preset::find(v) != nullptr;
         }},
        {"--seed", true,
         [](SimulatorOptions& o, std::string_view v) {
             // Seeds above the largest long are refused, although the field holds an unsigned
             // 64-bit value.
             return readNumber(v, o.seed, 0, kLongMax);
         }},
        {"--serial", false, [](SimulatorOptions& o, std::string_view) { return o.serial = true; }},
        {"--log", false, [](SimulatorOptions& o, std::string_view) { return o.log = true; }},
        {"--no-bmpcomp", false,
         [](SimulatorOptions& o, std::string_view) {
             // The field defaults to true, so returning the assigned false would make parse reject
             // the flag; hence the explicit true.
             o.compressedHardCopy = false;
             return true;
         }},
        {"--unnumbered", false,
         [](SimulatorOptions& o, std::string_view) {
             // Returning the assigned false would make parse reject the flag, so true is returned
             // explicitly.
             o.network.numberedReplies = false;
             return true;
         }},
        {"--close-after", true,
         [](SimulatorOptions& o, std::string_view v) {
             // Counts and sizes with a lower bound of 1 reject 0 as a bad value.
             return readNumber(v, o.network.faults.closeAfterBytes, 1, kLongMax);
         }},
        {"--delay-ms", true,
         [](SimulatorOptions& o, std::string_view v) {
             // Of the two millisecond options only this one accepts 0; --trickle-ms needs at least
             // 1.
             return readNumber(v, o.network.faults.replyDelayMs, 0, kIntMax);
         }},
        {"--stale-replies", false,
         [](SimulatorOptions& o, std::string_view) {
             // The assignment's value, true, is the result, so this flag always succeeds.
             return o.network.faults.staleReplies = true;
         }},
        {"--invalid-header", true,
         [](SimulatorOptions& o, std::string_view v) {
             return readNumber(v, o.network.faults.invalidHeaders, 1, kIntMax);
         }},
        {"--srq-blocks", false,
         [](SimulatorOptions& o, std::string_view) {
             return o.network.faults.serviceRequestBlocks = true;
         }},
        {"--cut-replies", true,
         [](SimulatorOptions& o, std::string_view v) {
             return readNumber(v, o.network.faults.cutReplies, 1, kIntMax);
         }},
        {"--trickle-ms", true,
         [](SimulatorOptions& o, std::string_view v) {
             return readNumber(v, o.network.faults.trickleMs, 1, kIntMax);
         }},
        {"--screen-bytes", true,
         [](SimulatorOptions& o, std::string_view v) {
             return readNumber(v, o.screenDumpBytes, 1, kLongMax);
         }},
        {"--write-protect", true,
         [](SimulatorOptions& o, std::string_view v) {
             // Each use appends, so the option can repeat; an empty name is still appended, but
             // parse then fails.
             o.writeProtected.emplace_back(v);
             return !v.empty();
         }},
        {"--no-medium", true,
         [](SimulatorOptions& o, std::string_view v) {
             o.absentMedia.emplace_back(v);
             return !v.empty();
         }},
        {"--damaged", true,
         [](SimulatorOptions& o, std::string_view v) {
             o.damagedMedia.emplace_back(v);
             return !v.empty();
         }},
        {"--hostile-names", false,
         [](SimulatorOptions& o, std::string_view) { return o.hostileNames = true; }},
        {"--help", false, [](SimulatorOptions& o, std::string_view) { return o.help = true; }},
    };
    return table;
}

// Exact match only: a prefix such as "--po" finds nothing.
const Option* findOption(std::string_view name) {
    for (const Option& option : options()) {
        if (option.name == name) {
            return &option;
        }
    }
    return nullptr;
}

}  // namespace

std::optional<SimulatorOptions> CommandLine::parse(const std::vector<std::string>& arguments,
                                                   std::string& error) {
    SimulatorOptions result;
    // Options apply in order, so a repeated single-value option keeps its last value: "--port 1
    // --port 2" gives 2.
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        // Both "--port 1861" and "--port=1861" are accepted.
        std::string_view name = arguments[i];
        std::optional<std::string_view> value;
        // Only the first '=' splits, so "--bind=a=b" gives the value "a=b".
        if (const std::size_t equals = name.find('='); equals != std::string_view::npos) {
            value = name.substr(equals + 1);
            name = name.substr(0, equals);
        }
        // An unknown name stops the parse at once; later arguments are not looked at.
        const Option* option = findOption(name);
        if (option == nullptr) {
            error = "unknown option " + arguments[i];
            return std::nullopt;
        }
        // A value given after '=' is used as it is, and the next argument is then not consumed.
        if (option->takesValue && !value) {
            if (i + 1 == arguments.size()) {
                error = std::string(name) + " needs a value";
                return std::nullopt;
            }
            // The next argument is taken whatever it looks like, so "--bind --log" binds to
            // "--log".
            value = arguments[++i];
        }
        // A flag given a value, as in "--log=1", is refused; flags' apply receive an empty view.
        if ((!option->takesValue && value) || !option->apply(result, value.value_or(""))) {
            error = "bad value for " + std::string(name);
            return std::nullopt;
        }
    }
    // Options not named keep the defaults from SimulatorOptions.
    return result;
}

// The preset names here are text only; --preset is checked against Preset::find, not against this
// list.
const char* CommandLine::usage() {
    return "usage: corvix-sim [--port N] [--bind ADDR]\n"
           "                  [--preset classic|57xx|nova|other|legacy|marc2022]\n"
           "                  [--serial] [--seed N] [--log] [--unnumbered] [--no-bmpcomp]\n"
           "                  [--close-after BYTES] [--delay-ms MS] [--stale-replies]\n"
           "                  [--invalid-header COUNT] [--srq-blocks] [--cut-replies COUNT]\n"
           "                  [--trickle-ms MS] [--screen-bytes BYTES]\n"
           "                  [--write-protect MEDIUM] [--no-medium MEDIUM] [--damaged MEDIUM]\n"
           "                  [--hostile-names]\n";
}

}  // namespace corvix::sim
