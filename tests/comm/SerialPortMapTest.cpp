// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "comm/SerialPortMap.h"
#include "support/TestContext.h"

namespace corvix {
namespace {

// Port n defaults to /dev/ttyS(n-1). setDevice stores the choice under Ports/COMn in the profile,
// and port 1 keeps its default.
TEST(SerialPortMapTest, PortsStandForTheirDevicesAndKeepAChoice) {
    test::TestContext context;
    SerialPortMap ports(context.profile);
    EXPECT_EQ(ports.device(1), "/dev/ttyS0");
    EXPECT_EQ(ports.device(4), "/dev/ttyS3");
    ports.setDevice(2, "/dev/ttyUSB0");
    EXPECT_EQ(ports.device(2), "/dev/ttyUSB0");
    EXPECT_EQ(context.profile.getString("Ports", "COM2", ""), "/dev/ttyUSB0");
    EXPECT_EQ(ports.device(1), "/dev/ttyS0");
}

// Only ttyS, ttyUSB and ttyACM names ending in digits are listed; ttySX, ttyS1x, ttyUSB, tty0 and
// console are left out. Order goes by family, then by number, so ttyS2 precedes ttyS10. A missing
// folder gives an empty list.
TEST(SerialPortMapTest, TheMachinesSerialDevicesAreListedInNaturalOrder) {
    test::TestContext context;
    for (const char* name : {"ttyS10", "ttyACM1", "ttyS2", "ttyUSB0", "tty0", "ttySX", "console",
                             "ttyUSB", "ttyS1x", "ttyACM0"}) {
        context.data.write(std::string("dev/") + name, "");
    }
    std::string folder = context.data.file("dev");
    EXPECT_EQ(SerialPortMap::serialDevices(folder),
              (std::vector<std::string>{folder + "/ttyS2", folder + "/ttyS10", folder + "/ttyUSB0",
                                        folder + "/ttyACM0", folder + "/ttyACM1"}));
    EXPECT_TRUE(SerialPortMap::serialDevices(context.data.file("none")).empty());
}

}  // namespace
}  // namespace corvix
