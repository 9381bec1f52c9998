// SPDX-License-Identifier: MIT
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "cli/CliOptions.h"
#include "comm/BusKind.h"

using testing::ElementsAre;

namespace corvix {
namespace {

// The program name is put in front as argv[0], so tests list only the arguments while argc still
// counts it. The strings are literals and stay valid through the call.
CliOptions parse(std::vector<const char*> args) {
    args.insert(args.begin(), "corvix-cli");
    return CliOptions::parse(static_cast<int>(args.size()), args.data());
}

// Both the "kind:" forms, whose kind is matched in any case, and the '::'-separated forms ending
// in INSTR are covered. A serial text is split at its first comma, so "2,19200,8,N,1" gives
// address "2" and aux settings "19200,8,N,1". gpib:N picks board N's bus.
TEST(DeviceResourceTest, EveryFormNamesItsBusAndAddress) {
    struct Case {
        const char* text;
        int bus;
        const char* address;
        const char* aux;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"net:127.0.0.1:18610", kBusNetwork, "127.0.0.1:18610", ""},
             {"NET:scope.lab", kBusNetwork, "scope.lab", ""},
             {"serial:2,19200,8,N,1", kBusRs232, "2", "19200,8,N,1"},
             {"serial:/dev/ttyUSB0", kBusRs232, "/dev/ttyUSB0", ""},
             {"gpib:0:5", kBusGpib0, "5", ""},
             {"gpib:3:30", kBusGpib3, "30", ""},
             {"TCPIP0::10.0.0.7::INSTR", kBusNetwork, "10.0.0.7", ""},
             {"TCPIP::scope::inst0::INSTR", kBusNetwork, "scope", ""},
             {"GPIB0::7::INSTR", kBusGpib0, "7", ""},
             {"GPIB2::7::INSTR", kBusGpib2, "7", ""},
             {"ASRL/dev/ttyUSB0::INSTR", kBusRs232, "/dev/ttyUSB0", ""},
             {"asrl1::instr", kBusRs232, "1", ""},
         }) {
        std::string error;
        std::optional<DeviceResource> resource = DeviceResource::parse(c.text, error);
        ASSERT_TRUE(resource) << c.text << ": " << error;
        EXPECT_EQ(resource->busKind, c.bus) << c.text;
        EXPECT_EQ(resource->address, c.address) << c.text;
        EXPECT_EQ(resource->auxSettings, c.aux) << c.text;
        EXPECT_FALSE(resource->active);
    }
    std::string error;
    // "active" parses to a resource with active set, while every form above leaves it false.
    EXPECT_TRUE(DeviceResource::parse("active", error)->active);
}

// Each bad text must fail and leave a non-empty error. Board 4, addresses 0 and 32, port 99999 and
// port 0 are refused, while board 0, addresses 5 and 30 and port 18610 above are accepted.
TEST(DeviceResourceTest, MalformedResourcesSayWhy) {
    for (const char* bad : {"", "net:", "serial:", "gpib:4:5", "gpib:0:0", "gpib:0:32", "gpib:0",
                            "gpib:a:5", "usb:1", "GPIB0::x::INSTR", "FOO::1::INSTR", "net:host:abc",
                            "net:127.0.0.1:99999", "net:host:0", "net:host:", "net::1861"}) {
        std::string error;
        EXPECT_FALSE(DeviceResource::parse(bad, error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
}

// Options are read only up to the first non-option word. "--raw" after "query" is kept in command
// untouched. "--timeout=2.5" checks the '=' form beside the separate-value form of "--device".
TEST(CliOptionsTest, OptionsComeBeforeTheCommandAndItsArguments) {
    CliOptions options =
        parse({"--device", "gpib:0:5", "--timeout=2.5", "-y", "query", "--raw", "*IDN?"});
    ASSERT_TRUE(options.error.empty()) << options.error;
    EXPECT_EQ(options.device->busKind, kBusGpib0);
    EXPECT_EQ(options.timeout, 2.5);
    EXPECT_TRUE(options.assumeYes);
    EXPECT_THAT(options.command, ElementsAre("query", "--raw", "*IDN?"));
}

// A missing value, an unknown device text, a zero or NaN timeout and an unknown option must each
// set an error.
TEST(CliOptionsTest, UsageErrorsAreReported) {
    for (std::vector<const char*> args : std::vector<std::vector<const char*>>{
             {"--device"},
             {"--device", "bogus", "identify"},
             {"--timeout", "0", "identify"},
             {"--timeout", "nan", "identify"},
             {"--timeout"},
             {"--frobnicate"},
         }) {
        // args[0] names the failing row in the message.
        EXPECT_FALSE(parse(args).error.empty()) << args[0];
    }
    EXPECT_TRUE(parse({"--version"}).version);
    EXPECT_TRUE(parse({"-h"}).help);
    // Without --device, device stays empty rather than being given a default resource.
    EXPECT_FALSE(parse({}).device.has_value());
}

}  // namespace
}  // namespace corvix
