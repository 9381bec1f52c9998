// SPDX-License-Identifier: MIT
#pragma once

namespace corvix {

// Command ids of the main window's menus; windows that handle a command look it up by id.
namespace cmd {
constexpr int kNewTerminal = 32773;
constexpr int kNewDisplay = 32774;
constexpr int kNewPanelList = 32812;
constexpr int kNewTraceList = 32821;
constexpr int kNewSnapshot = 32916;
constexpr int kNewFrontPanel = 32845;
constexpr int kNewMassStorage = 32865;
constexpr int kScopeFinder = 32771;
constexpr int kSetClock = 32914;
constexpr int kFirmwareFromFile = 32844;
constexpr int kFirmwareWizard = 32856;
constexpr int kConvertWaveform = 32862;
constexpr int kBatchConversion = 32864;
constexpr int kWhatsNew = 32860;
constexpr int kAbout = 57664;
constexpr int kExit = 57665;
constexpr int kCascade = 57650;
constexpr int kTile = 57651;
constexpr int kCloseAll = 57652;
}  // namespace cmd

}  // namespace corvix
