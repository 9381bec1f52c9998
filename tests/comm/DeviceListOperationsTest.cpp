// SPDX-License-Identifier: MIT
// The device list's operations as the Scope Selector and corvix-cli start them: search, add,
// test, identify, against simulated instruments.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>

#include "comm/AddDevice.h"
#include "comm/DeviceRegistry.h"
#include "comm/DeviceResource.h"
#include "comm/FindDevices.h"
#include "comm/GpibLibrary.h"
#include "comm/IdentifyDevice.h"
#include "comm/TestConnection.h"
#include "shell/Strings.h"
#include "support/GpibStandIn.h"
#include "support/NetworkInstrument.h"
#include "support/TestContext.h"

using corvix::test::NetworkInstrument;
using corvix::test::ScopedEnvironment;
using corvix::test::StandIn;
using corvix::test::TestContext;
using testing::ElementsAre;
using testing::IsEmpty;

namespace corvix {
namespace {

// The address of an instrument that was there and is gone: nothing listens on its port.
std::string goneAddress() {
    // The instrument is destroyed when the function returns, after its address has been copied
    // out, so the port it held is left with no listener.
    NetworkInstrument gone;
    return gone.address();
}

// The search finds nothing on the RS232 ports of the machine the tests run on.
void withoutSerialPorts(Profile& profile) {
    // COM1 to COM4 all point at a path that does not exist, so the serial part of any search opens
    // nothing.
    for (int port = 1; port <= 4; ++port) {
        profile.setString("Ports", "COM" + std::to_string(port), "/nonexistent/tty");
    }
}

class DeviceListOperationsTest : public testing::Test {
protected:
    // Each test starts and ends with no GPIB library bound; `noDriver` names a library that cannot
    // load unless a test overrides it.
    DeviceListOperationsTest() { GpibLibrary::instance().unbind(); }
    ~DeviceListOperationsTest() override { GpibLibrary::instance().unbind(); }

    // The model saved for entry `index`, or "" when the profile has no such key.
    std::string savedModel(int index) {
        return context.profile.getString("Devices/Device" + std::to_string(index), "Model", "");
    }

    TestContext context;
    // No GPIB driver unless a test names one.
    ScopedEnvironment noDriver{GpibLibrary::kEnvironmentName, "libcorvix-no-such-driver.so"};
};

// One search scenario. `found` is what findDevices returns, and `foundBefore` is the profile flag
// expected after the search.
struct SearchCase {
    const char* name;
    const char* gpibInstruments;  // the stand-in driver's placements; null: no driver
    bool networkEntry;
    bool found;
    int foundBefore;  // "General"/"FoundDevicesBefore" afterwards
};

TEST_F(DeviceListOperationsTest, ASearchThatAddsNoGpibOrSerialEntryFoundNothing) {
    // A network entry kept from before still sets FoundDevicesBefore to 1 but does not make the
    // search a success. Only a new GPIB (or serial) entry does, and only then is NoDevicesFound
    // not shown.
    const SearchCase cases[] = {
        {"nothing anywhere", nullptr, false, false, 0},
        {"only the network entry from before", nullptr, true, false, 1},
        {"an instrument on GPIB", "0:5=classic", true, true, 1},
    };
    for (const SearchCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh context per case keeps profile keys and UI messages from leaking between cases,
        // and unbinding lets this case's environment decide which driver loads.
        TestContext fresh;
        withoutSerialPorts(fresh.profile);
        GpibLibrary::instance().unbind();
        std::optional<ScopedEnvironment> driver;
        std::optional<StandIn> standIn;
        if (c.gpibInstruments) {
            driver.emplace(GpibLibrary::kEnvironmentName, CORVIX_GPIBSIM_PATH);
            standIn.emplace();
            ASSERT_EQ(standIn->configure(c.gpibInstruments), 1);
        }
        DeviceRegistry devices;
        if (c.networkEntry) {
            devices.add(DeviceRegistry::createLink(kBusNetwork, "kept.example", ""));
        }
        EXPECT_EQ(findDevices(devices, fresh.profile), c.found);
        // The expected size counts the kept network entry plus the one GPIB instrument, when
        // found.
        EXPECT_EQ(devices.size(), (c.networkEntry ? 1 : 0) + (c.found ? 1 : 0));
        EXPECT_EQ(fresh.profile.getInt("General", "FoundDevicesBefore", 0), c.foundBefore);
        if (c.found) {
            EXPECT_THAT(fresh.ui.messageTexts(), IsEmpty());
        } else {
            EXPECT_THAT(fresh.ui.messageTexts(), ElementsAre(text(StringId::NoDevicesFound)));
        }
    }
}

// addDevice returns the index of the entry it used: 1 here, after the GPIB entry at 0. It asks the
// instrument, saves the learned model under Devices/Device1, and raises NumDevices to 2.
TEST_F(DeviceListOperationsTest, AnAddedDeviceIsIdentifiedSavedAndListedOnce) {
    NetworkInstrument instrument;
    std::string error;
    std::optional<DeviceResource> resource =
        DeviceResource::parse("net:" + instrument.address(), error);
    ASSERT_TRUE(resource) << error;
    DeviceRegistry devices;
    devices.add(DeviceRegistry::createLink(kBusGpib0, "5", ""));
    EXPECT_EQ(addDevice(devices, context.profile, *resource), 1);
    EXPECT_EQ(devices.at(1)->ident.model, "KA354");
    EXPECT_EQ(savedModel(1), "KA354");
    EXPECT_EQ(context.profile.getInt("Devices", "NumDevices", 0), 2);
    EXPECT_EQ(context.profile.getInt("General", "FoundDevicesBefore", 0), 1);

    // The same instrument again: its entry is asked anew, not listed twice.
    EXPECT_EQ(addDevice(devices, context.profile, *resource), 1);
    // Adding the same resource again reuses entry 1. The instrument sees a second device clear,
    // one for each time it was asked.
    EXPECT_EQ(devices.size(), 2);
    EXPECT_EQ(instrument.engine.snapshot().deviceClears, 2);

    // One that does not answer is listed all the same; the list shows it dead.
    resource->address = goneAddress();
    // A new, unreachable address becomes entry 2 marked Dead and is still saved (NumDevices 3),
    // with no message shown.
    EXPECT_EQ(addDevice(devices, context.profile, *resource), 2);
    EXPECT_STREQ(DeviceRegistry::statusName(*devices.at(2)), "Dead");
    EXPECT_EQ(context.profile.getInt("Devices", "NumDevices", 0), 3);
    EXPECT_THAT(context.ui.messageTexts(), IsEmpty());
}

TEST_F(DeviceListOperationsTest, ATestSaysWhetherTheInstrumentAnsweredAndSavesWhatItLearned) {
    NetworkInstrument instrument;
    DeviceRegistry devices;
    devices.add(DeviceRegistry::createLink(kBusNetwork, instrument.address(), ""));
    // On success the learned model and Alive=true are saved and an information message is shown.
    // After the server stops, Alive is saved as false and a warning follows, so exactly two
    // messages accumulate.
    EXPECT_TRUE(testConnection(devices, context.profile, 0));
    EXPECT_EQ(savedModel(0), "KA354");
    EXPECT_TRUE(context.profile.getBool("Devices/Device0", "Alive", false));
    instrument.server.stop();
    EXPECT_FALSE(testConnection(devices, context.profile, 0));
    EXPECT_FALSE(context.profile.getBool("Devices/Device0", "Alive", true));
    ASSERT_EQ(context.ui.messages.size(), 2u);
    EXPECT_EQ(context.ui.messages[0].text, text(StringId::ConnectionOk));
    EXPECT_EQ(context.ui.messages[0].icon, MessageIcon::Information);
    EXPECT_EQ(context.ui.messages[1].text, text(StringId::CannotCommunicate));
    EXPECT_EQ(context.ui.messages[1].icon, MessageIcon::Warning);
}

// One identification scenario. `answered` is identifyDevice's result and `told` says whether the
// failure message must appear.
struct IdentifyCase {
    const char* name;
    bool there;
    const char* address;  // null: the simulated instrument's, or one that is gone
    IfSilent ifSilent;
    bool answered;
    bool told;
};

TEST_F(DeviceListOperationsTest, IdentifyingSaysWhenTheInstrumentDidNotAnswer) {
    NetworkInstrument instrument;
    const std::string gone = goneAddress();
    // A message appears only when the instrument is silent and ifSilent is Tell. The address "0"
    // counts as answered although nothing listens behind it. The wait cursor is back at depth 0 in
    // every case.
    const IdentifyCase cases[] = {
        {"there", true, nullptr, IfSilent::Tell, true, false},
        {"gone", false, nullptr, IfSilent::Tell, false, true},
        {"gone, asked quietly", false, nullptr, IfSilent::SayNothing, false, false},
        {"the PC's own entry", false, "0", IfSilent::Tell, true, false},
    };
    for (const IdentifyCase& c : cases) {
        SCOPED_TRACE(c.name);
        context.ui.messages.clear();
        // A given address wins; otherwise the live instrument's address or the one with no
        // listener is used.
        std::string address = c.address ? c.address : c.there ? instrument.address() : gone;
        std::unique_ptr<DeviceLink> link = DeviceRegistry::createLink(kBusNetwork, address, "");
        EXPECT_EQ(identifyDevice(*link, c.ifSilent), c.answered);
        EXPECT_EQ(context.ui.waitCursorDepth, 0);
        if (c.told) {
            EXPECT_THAT(context.ui.messageTexts(),
                        ElementsAre("The instrument at " + address +
                                    " did not answer: the connection was refused: nothing at "
                                    "127.0.0.1 listens on port " +
                                    address.substr(address.find(':') + 1)));
        } else {
            EXPECT_THAT(context.ui.messageTexts(), IsEmpty());
        }
    }
}

}  // namespace
}  // namespace corvix
