// SPDX-License-Identifier: MIT
#include "engine/SetupCommands.h"

#include "engine/CommandContext.h"
#include "engine/Preset.h"

#include <cstddef>
#include <memory>
#include <string>

namespace corvix::sim {

namespace {

constexpr std::size_t kSetupSize = 1024;
// The largest set-up the instrument takes back; a client never sends more.
constexpr std::size_t kMaxSetupSize = 200000 - 1;

// A set-up as the instrument saves it: a readable title, then binary settings that cover
// every byte value, so a client that mangles binary data is caught.
std::string powerOnSetup(const Preset& preset) {
    std::string setup = "VIREON PANEL ";
    setup += preset.identity;
    setup += '\0';
    for (std::size_t i = 0; setup.size() < kSetupSize; ++i) {
        setup += static_cast<char>((i * 7 + 3) & 0xFF);
    }
    return setup;
}

void panelSetup(CommandContext& context, std::string& stored) {
    if (stored.empty()) {
        stored = powerOnSetup(context.instrument().preset());
    }
    if (context.command().query) {
        return context.replyBlock(stored);
    }
    const auto& block = context.command().block;
    if (!block) {
        return context.commandError(CommandError::MissingArgument);
    }
    if (block->empty() || block->size() > kMaxSetupSize) {
        return context.executionError(ExecutionError::ParameterError);
    }
    stored = *block;
}

}  // namespace

void SetupCommands::install(CommandTable& table) {
    // Each engine installs its own table, so the stored set-up belongs to one instrument; the
    // engine's lock serialises the handlers.
    auto stored = std::make_shared<std::string>();
    table.add({"PNSU", "PANEL_SETUP", CommandForm::Both, kVendorCommands,
               [stored](CommandContext& context) { panelSetup(context, *stored); }});
}

}  // namespace corvix::sim
