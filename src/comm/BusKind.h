// SPDX-License-Identifier: MIT
#pragma once

namespace corvix {

// How an instrument is reached; stored in the profile as "DeviceBus".
enum BusKind : int {
    kBusInvalid = 0,
    kBusGpib0 = 1,  // GPIB boards 0 to 3 are bus kinds 1 to 4
    kBusGpib1 = 2,
    kBusGpib2 = 3,
    kBusGpib3 = 4,
    kBusRs232 = 5,
    kBusNetwork = 6,
};

constexpr bool isGpibBus(int bus) {
    return bus >= kBusGpib0 && bus <= kBusGpib3;
}
constexpr int gpibBoardOf(int bus) {
    return bus - kBusGpib0;
}

}  // namespace corvix
