// SPDX-License-Identifier: MIT
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "comm/ConnectionState.h"
#include "comm/DeviceRegistry.h"
#include "support/NetworkInstrument.h"
#include "support/TestContext.h"

using corvix::test::NetworkInstrument;
using corvix::test::TestContext;
using testing::AllOf;
using testing::HasSubstr;

namespace corvix {
namespace {

using State = ConnectionState::State;

// Each action either talks to the active link and reports the outcome, or stops or starts the
// simulator.
enum class Action {
    Query,            // "*IDN?" and its reply
    ReadNothing,      // a read with nothing asked: the instrument stays silent
    Check,            // the check every capture makes first
    StopInstrument,   // the instrument goes away and its port closes
    StartInstrument,  // it comes back on the same port
};

// With reasonNamesTheAddress true, the reason must contain the host and the port. With it false,
// the reason must be empty.
struct Step {
    Action action;
    State expected;
    bool reasonNamesTheAddress;
};

class ConnectionStateTest : public testing::Test {
protected:
    // run() works on GetActiveDevice, and the tests expect this first added device to be the
    // active one.
    ConnectionStateTest() {
        devices.add(DeviceRegistry::createLink(kBusNetwork, instrument.address(), ""));
    }

    void run(Action action) {
        DeviceLink& link = devices.GetActiveDevice();
        switch (action) {
            case Action::Query: {
                // && short-circuits, so a failed write skips the read and is reported as
                // unanswered.
                bool answered = link.WriteString("*IDN?") && !link.ReadReply(256).empty();
                devices.connection().observe(link, answered, "query");
                break;
            }
            case Action::ReadNothing: {
                // A short timeout lets the silent read give up quickly. It is restored to 3 s so
                // that later queries have time to answer.
                link.SetTimeout(0.2f);
                bool read = !link.ReadReply(256).empty();
                devices.connection().observe(link, read, "read");
                link.SetTimeout(3.0f);
                break;
            }
            case Action::Check:
                // Check goes through the registry rather than calling observe here.
                devices.CheckActiveDevice();
                break;
            case Action::StopInstrument:
                // Stopping or starting the server alone leaves the state as it was. Only the next
                // query notices the change.
                instrument.server.stop();
                break;
            case Action::StartInstrument:
                instrument.server.start();
                break;
        }
    }

    TestContext context;
    NetworkInstrument instrument;
    DeviceRegistry devices;
};

TEST_F(ConnectionStateTest, FollowsTheInstrumentThroughSilenceLossAndReturn) {
    // Steps in order: silence gives NotAnswering, and a query recovers to Connected while the
    // reason still names the address. After the stop, a query gives Lost. Check and another query
    // keep Lost. After the restart, a query gives Reconnected. Silence then a query return to
    // Connected.
    const Step steps[] = {
        {Action::Query, State::Connected, false},  {Action::ReadNothing, State::NotAnswering, true},
        {Action::Query, State::Connected, true},   {Action::StopInstrument, State::Connected, true},
        {Action::Query, State::Lost, true},        {Action::Check, State::Lost, true},
        {Action::Query, State::Lost, true},        {Action::StartInstrument, State::Lost, true},
        {Action::Query, State::Reconnected, true}, {Action::ReadNothing, State::NotAnswering, true},
        {Action::Query, State::Connected, true},
    };
    int number = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE("step " + std::to_string(++number));
        run(step.action);
        const ConnectionState& state = devices.connection();
        // Comparing names makes a failure print readable state names rather than enum numbers.
        EXPECT_STREQ(ConnectionState::name(state.state()), ConnectionState::name(step.expected));
        if (step.reasonNamesTheAddress) {
            // Refused connections say "127.0.0.1 listens on port N", silences "127.0.0.1:N".
            EXPECT_THAT(state.reason(), AllOf(HasSubstr("127.0.0.1"),
                                              HasSubstr(std::to_string(instrument.server.port()))));
        } else {
            EXPECT_EQ(state.reason(), "");
        }
    }
}

TEST_F(ConnectionStateTest, StartsAfreshForAnotherActiveDevice) {
    run(Action::StopInstrument);
    run(Action::Query);
    ASSERT_EQ(devices.connection().state(), State::Lost);
    // Making a second device active resets the state to Unknown with an empty reason, even though
    // the first device was Lost.
    devices.add(DeviceRegistry::createLink(kBusNetwork, "127.0.0.1:1", ""));
    devices.setActiveIndex(1);
    EXPECT_EQ(devices.connection().state(), State::Unknown);
    EXPECT_EQ(devices.connection().reason(), "");
}

// A device made active right after its identification shows what that found.
TEST_F(ConnectionStateTest, AnIdentifiedDeviceStartsFromWhatItsIdentificationFound) {
    NetworkInstrument second;
    devices.add(DeviceRegistry::createLink(kBusNetwork, second.address(), ""));
    devices.add(DeviceRegistry::createLink(kBusNetwork, "127.0.0.1:1", ""));
    devices.at(1)->Identify(false, 1.0f);
    devices.at(2)->Identify(false, 1.0f);
    devices.setActiveIndex(1);
    EXPECT_EQ(devices.connection().state(), State::Connected);
    devices.setActiveIndex(2);
    EXPECT_EQ(devices.connection().state(), State::Lost);
    EXPECT_THAT(devices.connection().reason(), HasSubstr("refused"));
}

}  // namespace
}  // namespace corvix
