// SPDX-License-Identifier: MIT
// Whole screen captures of the simulated classic instrument over loopback, as the display
// window's refresh does them: the hard-copy exchange with its set-up and restore, decoding and
// the displayed image, with the instrument sending the compressed or the plain bitmap. Both
// report captures_per_second; the time column is one capture's wall-clock time. Auto-refresh
// runs a capture on the window's own thread every half second at the fastest, so one capture
// should stay well below 500 ms.
#include <benchmark/benchmark.h>

#include <string>

#include "comm/BusKind.h"
#include "comm/DeviceRegistry.h"
#include "display/ScreenCapture.h"
#include "display/ScreenImages.h"
#include "engine/Engine.h"
#include "engine/Preset.h"
#include "net/NetworkServer.h"

namespace {

using corvix::DeviceRegistry;
using corvix::ScreenCapture;
using corvix::ScreenCaptureHost;
using corvix::ScreenImages;

void BM_ScreenCapture(benchmark::State& state) {
    const bool compressed = state.range(0) != 0;
    corvix::sim::Engine engine(*corvix::sim::Preset::find("classic"));
    engine.withInstrument([compressed](corvix::sim::Instrument& scope) {
        scope.hardCopy.compressionAvailable = compressed;
    });
    corvix::sim::NetworkOptions options;
    options.port = 0;
    corvix::sim::NetworkServer server(engine, options);
    server.start();

    DeviceRegistry devices;
    devices.add(DeviceRegistry::createLink(corvix::kBusNetwork,
                                           "127.0.0.1:" + std::to_string(server.port()), ""));
    devices.setActiveIndex(0);
    ScreenImages images;
    ScreenCaptureHost host;
    ScreenCapture screen(devices, images, host);

    size_t bytes = 0;
    for (auto _ : state) {
        screen.ReadNewImage(false);
        // A failed capture empties the captured image but keeps the last picture on show.
        if (images.captured().empty()) {
            state.SkipWithError("the capture brought no picture");
            return;
        }
        bytes = images.displayed().size();
    }
    state.counters["captures_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["picture_bytes"] = static_cast<double>(bytes);
    state.SetLabel(compressed ? "compressed" : "plain");
}

BENCHMARK(BM_ScreenCapture)->Arg(1)->Arg(0)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
