// SPDX-License-Identifier: MIT
#include "engine/SetupCommands.h"

#include "engine/CommandContext.h"
#include "engine/PanelImage.h"

namespace corvix::sim {

namespace {

// The panel is made from the instrument's settings each time it is asked for, so a setting
// changed by command shows in the next panel, and a panel sent back changes the settings.
void panelSetup(CommandContext& context) {
    Instrument& instrument = context.instrument();
    if (context.command().query) {
        return context.replyBlock(PanelImage::write(instrument.settings, instrument.preset()));
    }
    const auto& block = context.command().block;
    if (!block) {
        return context.commandError(CommandError::MissingArgument);
    }
    auto settings = PanelImage::read(*block, instrument.preset());
    if (!settings) {
        return context.executionError(ExecutionError::ParameterError);
    }
    instrument.settings = std::move(*settings);
}

}  // namespace

void SetupCommands::install(CommandTable& table) {
    table.add({"PNSU", "PANEL_SETUP", CommandForm::Both, kVendorCommands, panelSetup});
}

}  // namespace corvix::sim
