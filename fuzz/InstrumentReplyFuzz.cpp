// SPDX-License-Identifier: MIT
// Arbitrary bytes as an instrument's replies to one of the exchanges that read from it. The
// first byte chooses the exchange, the second its settings (binary or hexadecimal link, model,
// block name, ...); the rest is what the instrument answers, line by line for text replies
// and byte by byte for blocks. Whatever it answers, the exchange ends without reading outside
// its arrays, allocating beyond what the replies justify, or taking a broken reply for data.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "MemoryFile.h"
#include "QuietContext.h"
#include "ReplyLink.h"
#include "comm/IdentificationRecord.h"
#include "comm/InstrumentTransfer.h"
#include "display/ScreenImages.h"
#include "waveform/OtherMakerTrace.h"

namespace {

using corvix::fuzz::ReplyLink;

struct Settings {
    uint8_t bits;
    bool flag(int bit) const { return (bits >> bit & 1) != 0; }
};

// Models whose names steer the exchanges down their different paths.
constexpr const char* kModels[] = {"9354", "KA354", "5754", "5804", "KE6100A", "TDS-KX200"};

void describeInstrument(ReplyLink& link, Settings settings) {
    link.ident.model = kModels[(settings.bits >> 4) % std::size(kModels)];
    link.ident.modelFamily = settings.flag(3) ? corvix::kFamilyNewer : corvix::kFamilyClassic;
}

void identify(ReplyLink& link, Settings settings) {
    link.Identify(settings.flag(1), 1.0f);
    link.ReadOptions();
    link.ReadTraceCounts();
}

void readWaveform(ReplyLink& link, Settings settings) {
    describeInstrument(link, settings);
    std::vector<uint8_t> waveform;
    corvix::InstrumentTransfer(link).ReadWaveform("C1", waveform, settings.flag(1) ? "DESC" : "ALL",
                                                  settings.flag(2), 0, 0, 0, 0, true);
}

void captureScreen(ReplyLink& link, Settings settings) {
    describeInstrument(link, settings);
    corvix::InstrumentTransfer transfer(link);
    std::string deviceSetup = "HCSU DEV,BMP";
    if (transfer.SupportsCompressedBmp()) {
        deviceSetup += "COMP";
    }
    corvix::ScreenImages images;
    corvix::ProgressCallback cancelQuery = [&](int, int) { return settings.flag(2) ? 1 : 0; };
    if (transfer.CaptureScreen(images.captured(), deviceSetup, settings.bits % 3, cancelQuery)) {
        images.DecodeCompressedBMP();
        images.BuildDisplayImage();
        images.ExpandMonochromeImage();
    }
}

void exportOtherMakerTrace(ReplyLink& link, Settings settings) {
    std::optional<corvix::OtherMakerPreamble> preamble =
        corvix::OtherMakerPreamble::query(link, "CH1");
    if (preamble) {
        std::vector<uint8_t> samples(link.rest().begin(), link.rest().end());
        corvix::writeOtherMakerAscii(samples, *preamble, corvix::fuzz::memoryFilePath(),
                                     settings.flag(1), ',');
    }
}

void transferRemoteFile(ReplyLink& link, Settings settings) {
    corvix::InstrumentTransfer transfer(link);
    if (settings.flag(1)) {
        transfer.WriteRemoteFile(std::vector<uint8_t>(16, 'x'), "HDD", "A.TXT");
        return;
    }
    std::vector<uint8_t> content;
    transfer.ReadRemoteFile(content, settings.flag(2) ? "FLPY" : "HDD", "A.TXT");
}

void transferPanel(ReplyLink& link, Settings settings) {
    corvix::InstrumentTransfer transfer(link);
    if (settings.flag(1)) {
        transfer.WritePanel(std::vector<uint8_t>(16, 'p'));
        return;
    }
    std::vector<uint8_t> panel;
    transfer.ReadPanel(panel);
}

void inspect(ReplyLink& link, Settings) {
    corvix::InstrumentTransfer transfer(link);
    transfer.InspectTrace("C1", "VERTICAL_GAIN");
    transfer.WaveArrayCount("C1");
}

void writeWaveform(ReplyLink& link, Settings) {
    corvix::InstrumentTransfer(link).WriteWaveform("M1", std::vector<uint8_t>(32, 'w'));
}

using Exchange = void (*)(ReplyLink&, Settings);
constexpr Exchange kExchanges[] = {
    identify,           readWaveform,  captureScreen, exportOtherMakerTrace,
    transferRemoteFile, transferPanel, inspect,       writeWaveform};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (corvix::fuzz::installQuietContext(), true);
    (void)quiet;
    if (size < 2) {
        return 0;
    }
    Settings settings{data[1]};
    std::string_view replies(reinterpret_cast<const char*>(data) + 2, size - 2);
    ReplyLink link(replies, settings.flag(0));
    kExchanges[data[0] % std::size(kExchanges)](link, settings);
    return 0;
}
