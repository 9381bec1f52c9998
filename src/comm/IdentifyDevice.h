// SPDX-License-Identifier: MIT
#pragma once

namespace corvix {

class DeviceLink;

// Whether identifyDevice tells the person about an instrument that did not answer. The device
// list shows such an entry as "Dead", and a connection test words the outcome its own way.
enum class IfSilent { Tell, SayNothing };

// An instrument that is there answers "*idn?" well within this; a longer wait only keeps the
// person waiting for one that is not.
constexpr float kIdentifyTimeout = 1.0f;

// Asks the instrument behind link who it is, waiting seconds for each answer (the short wait
// of the device list unless the person chose another), under the wait cursor; what it learns
// goes into link.ident. True when the instrument answered; the PC's own entry always counts as
// answering.
bool identifyDevice(DeviceLink& link, IfSilent ifSilent = IfSilent::Tell,
                    float seconds = kIdentifyTimeout);

}  // namespace corvix
