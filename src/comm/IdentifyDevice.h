// SPDX-License-Identifier: MIT
#pragma once

namespace corvix {

class DeviceLink;

// Whether identifyDevice tells the person about an instrument that did not answer. The device
// list shows such an entry as "Dead", and a connection test words the outcome its own way.
enum class IfSilent { Tell, SayNothing };

// Asks the instrument behind link who it is, with the short wait of the device list, under the
// wait cursor; what it learns goes into link.ident. True when the instrument answered; the PC's
// own entry always counts as answering.
bool identifyDevice(DeviceLink& link, IfSilent ifSilent = IfSilent::Tell);

}  // namespace corvix
