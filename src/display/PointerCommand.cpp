// SPDX-License-Identifier: MIT
#include "display/PointerCommand.h"

#include "comm/CommandFormat.h"

namespace corvix {

namespace {

const char* eventName(PointerCommand::Action action) {
    switch (action) {
        case PointerCommand::Action::Press:
            return "LBUTTONDOWN";
        case PointerCommand::Action::Release:
            return "LBUTTONUP";
        case PointerCommand::Action::DoubleClick:
            return "LBUTTONDBLCLKE";
    }
    // Reached only when action holds a value outside the three enumerators; such a value is sent
    // as a press.
    return "LBUTTONDOWN";
}

}  // namespace

std::string PointerCommand::text(Action action, double xFraction, double yFraction) {
    // The event name comes first, then x and y as the fractions passed in; nothing here clamps
    // them.
    return formatCommand("$$SY_XY %s,%f,%f", eventName(action), xFraction, yFraction);
}

}  // namespace corvix
