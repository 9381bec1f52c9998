// SPDX-License-Identifier: MIT
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "comm/DeviceRegistry.h"
#include "comm/GpibLibrary.h"
#include "comm/NetworkLink.h"
#include "serial/SerialServer.h"
#include "support/GpibStandIn.h"
#include "support/NetworkInstrument.h"
#include "support/TestContext.h"

using corvix::test::NetworkInstrument;
using corvix::test::ScopedEnvironment;
using corvix::test::StandIn;
using corvix::test::TestContext;
using testing::ElementsAre;

namespace corvix {
namespace {

class DeviceRegistryTest : public testing::Test {
protected:
    DeviceRegistryTest() { GpibLibrary::instance().unbind(); }
    ~DeviceRegistryTest() override { GpibLibrary::instance().unbind(); }

    // Writes only the bus and the address string under Devices/Device<index>, leaving every other
    // key of that entry to its default.
    void storeEntry(int index, int bus, const std::string& address) {
        std::string section = "Devices/Device" + std::to_string(index);
        context.profile.setInt(section, "DeviceBus", bus);
        context.profile.setString(section, "DeviceAddressString", address);
    }

    TestContext context;
    // No GPIB driver unless a test names one.
    ScopedEnvironment noDriver{GpibLibrary::kEnvironmentName, "libcorvix-no-such-driver.so"};
};

// NumDevices 3 yields three entries. ActiveDevice 5 is out of range and falls back to 0. The
// loaded defaults differ from a bare link's: family 0 instead of -1, and no mass storage. The
// damaged channel count falls back to 4.
TEST_F(DeviceRegistryTest, LoadingAppliesTheDefaultsAndTheIndexRule) {
    context.profile.setInt("Devices", "NumDevices", 3);
    context.profile.setInt("Devices", "ActiveDevice", 5);
    storeEntry(0, kBusNetwork, "10.0.0.9");
    storeEntry(1, 9, "3");  // not a bus kind: read as 0
    context.profile.setInt("Devices/Device2", "DeviceBus", kBusNetwork);
    // Entry 2 has only the numeric address, which loads as dotted text with the low byte first:
    // 0x0401A8C0 reads C0.A8.01.04, that is 192.168.1.4.
    context.profile.setString("Devices/Device2", "DeviceAddress", "67217600");  // 0x0401A8C0
    context.profile.setString("Devices/Device0", "Model", "KA354");
    context.profile.setString("Devices/Device0", "NbChannels", "two");  // damaged

    DeviceRegistry devices;
    devices.load(context.profile);
    ASSERT_EQ(devices.size(), 3);
    EXPECT_EQ(devices.activeIndex(), 0);
    const IdentificationRecord& first = devices.at(0)->ident;
    EXPECT_EQ(first.model, "KA354");
    EXPECT_EQ(first.channelCount, 4);
    EXPECT_EQ(first.modelFamily, 0);
    EXPECT_EQ(first.buildNumber, -1);
    EXPECT_TRUE(first.alive);
    EXPECT_TRUE(first.canTest);
    EXPECT_FALSE(first.massStorageCapable);
    EXPECT_EQ(devices.at(1)->busKind, kBusInvalid);
    EXPECT_EQ(devices.at(2)->GetAddressString(), "192.168.1.4");
    // The entry's bus kind decides the link class it is created as.
    EXPECT_NE(dynamic_cast<NetworkLink*>(devices.at(2)), nullptr);
}

// Saving rewrites exactly the current entries: the stale Device4 section is removed and the old
// numeric DeviceAddress key is not written. A reload gives back the active index, bus, model and
// isNova flag.
TEST_F(DeviceRegistryTest, SavingWritesEveryEntryAndDropsOldOnes) {
    DeviceRegistry devices;
    devices.add(DeviceRegistry::createLink(kBusNetwork, "scope.lab", ""));
    devices.add(DeviceRegistry::createLink(kBusGpib1, "7", ""));
    devices.at(1)->ident.model = "KE6100A";
    devices.at(1)->ident.isNova = true;
    devices.setActiveIndex(1);
    storeEntry(4, kBusNetwork, "stale");
    devices.save(context.profile);

    DeviceRegistry loaded;
    loaded.load(context.profile);
    ASSERT_EQ(loaded.size(), 2);
    EXPECT_EQ(loaded.activeIndex(), 1);
    EXPECT_EQ(loaded.at(0)->GetAddressString(), "scope.lab");
    EXPECT_EQ(loaded.at(1)->busKind, kBusGpib1);
    EXPECT_EQ(loaded.at(1)->ident.model, "KE6100A");
    EXPECT_TRUE(loaded.at(1)->ident.isNova);
    EXPECT_THAT(context.profile.childSections("Devices"), ElementsAre("Device0", "Device1"));
    EXPECT_FALSE(context.profile.contains("Devices/Device0", "DeviceAddress"));
}

// With no entries, GetActiveDevice returns one network fallback object for the whole run, whose
// description has an empty model and address and whose writes fail with 0. An invalid bus kind
// describes as "Unknown or no Device", and a bus number outside the known kinds is named
// "Invalid!".
TEST_F(DeviceRegistryTest, TheActiveDeviceIsNeverMissing) {
    DeviceRegistry devices;
    DeviceLink& fallback = devices.GetActiveDevice();
    EXPECT_EQ(fallback.busKind, kBusNetwork);
    EXPECT_EQ(&devices.GetActiveDevice(), &fallback) << "one fallback for the whole run";
    EXPECT_EQ(devices.DeviceDescription(), " on ");
    EXPECT_EQ(fallback.WriteString("*IDN?"), 0);

    devices.add(DeviceRegistry::createLink(kBusGpib0, "5", ""));
    devices.at(0)->ident.model = "KA354";
    EXPECT_EQ(devices.DeviceDescription(), "KA354 at GPIB1 addr 5");
    devices.add(DeviceRegistry::createLink(kBusInvalid, "5", ""));
    devices.setActiveIndex(1);
    EXPECT_EQ(devices.DeviceDescription(), "Unknown or no Device");
    EXPECT_EQ(DeviceRegistry::busName(kBusGpib0), "GPIB0");
    EXPECT_EQ(DeviceRegistry::busName(7), "Invalid!");
}

// CheckActiveDevice changes the link's time-out for its own query and puts the caller's 7.5 s
// back. Success shows nothing; failure returns false and shows the not-responding message.
TEST_F(DeviceRegistryTest, CheckActiveDeviceAsksTheInstrument) {
    NetworkInstrument instrument;
    DeviceRegistry devices;
    devices.add(DeviceRegistry::createLink(kBusNetwork, instrument.address(), ""));
    devices.GetActiveDevice().SetTimeout(7.5f);
    EXPECT_TRUE(devices.CheckActiveDevice());
    EXPECT_EQ(devices.GetActiveDevice().GetTimeout(), 7.5f) << "its own short wait is undone";
    EXPECT_TRUE(context.ui.messages.empty());
    instrument.server.stop();
    EXPECT_FALSE(devices.CheckActiveDevice());
    EXPECT_THAT(context.ui.messageTexts(),
                ElementsAre(testing::StartsWith("Scope is not responding to remote control")));
}

// The search keeps the network entry, drops the stale GPIB2 entry, and lists what it found as GPIB
// by board, then RS232 with the COM port number as address. The serial instrument reports model
// 5754. The search saves the list (NumDevices 4) and reports at least three progress steps.
TEST_F(DeviceRegistryTest, ASearchFindsGpibAndSerialInstrumentsAndKeepsNetworkEntries) {
    ScopedEnvironment driver{GpibLibrary::kEnvironmentName, CORVIX_GPIBSIM_PATH};
    StandIn standIn;
    ASSERT_EQ(standIn.configure("0:5=classic,1:9=nova"), 2);
    sim::Engine serialEngine(*sim::Preset::find("57xx"));
    sim::SerialServer serial(serialEngine);
    serial.start();
    for (int port = 1; port <= 4; ++port) {
        context.profile.setString("Ports", "COM" + std::to_string(port),
                                  port == 3 ? serial.devicePath() : "/nonexistent/tty");
    }
    DeviceRegistry devices;
    devices.add(DeviceRegistry::createLink(kBusNetwork, "kept.example", ""));
    devices.add(DeviceRegistry::createLink(kBusGpib2, "12", ""));  // replaced by the search
    devices.FindDevices(context.profile);

    std::vector<std::string> found;
    for (int i = 0; i < devices.size(); ++i) {
        const DeviceLink& link = *devices.at(i);
        found.push_back(DeviceRegistry::busName(link.busKind) + " " + link.GetAddressString() +
                        " " + DeviceRegistry::statusName(link));
    }
    EXPECT_THAT(found, ElementsAre("Net kept.example Dead", "GPIB0 5 Alive", "GPIB1 9 Alive",
                                   "RS232 3 Alive"));
    EXPECT_EQ(devices.at(3)->ident.model, "5754");
    EXPECT_EQ(context.profile.getInt("Devices", "NumDevices", 0), 4) << "the search saves";
    ASSERT_GE(context.ui.progress.size(), 3u);
    EXPECT_EQ(context.ui.progress[0].caption, "Scope Wizard");
    EXPECT_EQ(context.ui.progress[0].text, "Searching for GPIB devices on board GPIB3");
    EXPECT_TRUE(context.ui.messages.empty());
}

TEST_F(DeviceRegistryTest, ACancelledSearchKeepsWhatItFound) {
    ScopedEnvironment driver{GpibLibrary::kEnvironmentName, CORVIX_GPIBSIM_PATH};
    StandIn standIn;
    ASSERT_EQ(standIn.configure("0:5=classic,2:7=classic"), 2);
    // The UI reports cancel after 12 progress pumps, which falls after 0:5 was found and before
    // board 2 is searched. The entry already found stays and the abort message is shown.
    context.ui.cancelAfterPumps = 12;  // within board 0, after address 5
    DeviceRegistry devices;
    devices.FindDevices(context.profile);
    ASSERT_EQ(devices.size(), 1);
    EXPECT_EQ(devices.at(0)->GetAddressString(), "5");
    EXPECT_THAT(context.ui.messageTexts(), ElementsAre("Device search aborted by user !"));
}

}  // namespace
}  // namespace corvix
