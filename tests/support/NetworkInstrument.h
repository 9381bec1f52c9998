// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "engine/Engine.h"
#include "engine/Preset.h"
#include "net/NetworkServer.h"

namespace corvix::test {

// A simulated instrument listening on a free loopback port for the length of a test.
class NetworkInstrument {
public:
    explicit NetworkInstrument(const char* preset = "classic", sim::NetworkOptions options = {})
        : engine(*sim::Preset::find(preset)), server(engine, withFreePort(std::move(options))) {
        server.start();
    }

    // The link's address text for this instrument.
    std::string address() const { return "127.0.0.1:" + std::to_string(server.port()); }

    sim::Engine engine;
    sim::NetworkServer server;

private:
    static sim::NetworkOptions withFreePort(sim::NetworkOptions options) {
        options.port = 0;
        return options;
    }
};

}  // namespace corvix::test
