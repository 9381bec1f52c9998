// SPDX-License-Identifier: MIT
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "comm/Crc32.h"
#include "comm/InstrumentTransfer.h"
#include "comm/NetworkLink.h"
#include "comm/SerialLink.h"
#include "engine/Engine.h"
#include "engine/Preset.h"
#include "engine/TransferCommands.h"
#include "serial/SerialServer.h"
#include "shell/ProgressWindow.h"
#include "shell/Strings.h"
#include "support/NetworkInstrument.h"
#include "support/TestContext.h"

using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::IsSupersetOf;

namespace corvix {
namespace {

// Deterministic test bytes, each the low eight bits of i * seed + i / 251. The i / 251 term keeps
// the run from repeating every 256 bytes: with seed 7, byte 0 is 0 but byte 256 is (1792 + 1) mod
// 256 = 1. Byte 251 is (1757 + 1) mod 256 = 222.
std::vector<uint8_t> pattern(size_t size, unsigned seed = 7) {
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<uint8_t>(i * seed + i / 251);
    }
    return bytes;
}

// Builds the string from the byte range, so zero bytes and high bytes pass through unchanged.
std::string textOf(const std::vector<uint8_t>& bytes) {
    return {bytes.begin(), bytes.end()};
}

// Frames bytes as a definite-length block: "#9", then the size as nine zero-padded digits, then
// the data. For example, 20000 bytes get the prefix "#9000020000".
std::vector<uint8_t> withBlockHeader(const std::vector<uint8_t>& bytes) {
    char header[16];
    std::snprintf(header, sizeof header, "#9%09zu", bytes.size());
    // Only the first 11 characters of the buffer are taken, so the header is always "#9" plus nine
    // digits.
    std::string framed = std::string(header, 11) + textOf(bytes);
    return {framed.begin(), framed.end()};
}

// Trace images of the test's own making behind the instrument's transfer commands: each
// part of each input has bytes of its own, a memory gives back what it holds, only images of
// an even length may be stored, and every request is remembered.
struct TestImages {
    // Every synthetic image is this long, and the inspect reply below reports the same 6000
    // points.
    static constexpr size_t kSize = 6000;

    static std::vector<uint8_t> image(const std::string& trace, const std::string& part) {
        // The seed mixes the trace name's length and last character with the part's first
        // character. For "C2" and "DESC" it is 2 * 31 + '2' + 'D' = 62 + 50 + 68 = 180. Both
        // strings must be non-empty.
        return pattern(kSize, static_cast<unsigned>(trace.size() * 31 + trace.back() + part[0]));
    }

    // Three callables back the transfer commands: one answers waveform queries, one answers
    // inspect queries, and one decides whether an image may be stored (only even lengths pass).
    sim::WaveformSource source() {
        // A copy of the shared pointer, so the lambda appends to the same vector the tests read
        // through requests, even after source() has returned.
        auto seen = requests;
        return {
            [seen](const sim::Instrument& instrument, const sim::WaveformRequest& request) {
                seen->push_back(request);
                // Names not starting with 'M' are channels and get the synthetic image. "Mn" reads
                // memory n - 1, so "M1" is index 0, and an empty memory answers with no value.
                if (request.trace[0] != 'M') {
                    return std::optional<std::string>(textOf(image(request.trace, request.part)));
                }
                const auto& stored = instrument.memories[request.trace[1] - '1'];
                return stored.empty() ? std::nullopt : std::optional<std::string>(textOf(stored));
            },
            [](const sim::Instrument&, const sim::WaveformRequest&, std::string_view item) {
                // Only WAVE_ARRAY_COUNT is known; any other item has no value, which the channel
                // test expects to come back as an empty string.
                return item == "WAVE_ARRAY_COUNT" ? std::optional<std::string>("6000")
                                                  : std::nullopt;
            },
            [](std::string_view image) { return image.size() % 2 == 0; },
        };
    }

    std::shared_ptr<std::vector<sim::WaveformRequest>> requests =
        std::make_shared<std::vector<sim::WaveformRequest>>();
};

// Transfers over the network link to a simulated instrument. The members depend on declaration
// order: link is built from instrument's address, and transfer holds link.
class NetworkTransferTest : public testing::Test {
protected:
    void SetUp() override {
        // The transfer commands must be installed before any test sends a request, each drawing on
        // this fixture's TestImages.
        for (sim::CommandSpec& entry : sim::TransferCommands::commands(images.source())) {
            instrument.engine.addCommand(std::move(entry));
        }
        link.ident.modelFamily = kFamilyClassic;
        // The 5-second timeout is the value expectSettingsKept checks is restored after each
        // transfer.
        link.SetTimeout(5.0f);
    }

    // Called after a transfer to check it left the instrument and link as they were. The header
    // mode must be back to Short, the byte order back to the given one, and the timeout back to 5.
    // Tests that sent "CORD LO" first pass Low.
    void expectSettingsKept(sim::ByteOrder order = sim::ByteOrder::High) {
        // The restoring commands get no reply: a handshake makes sure they have run.
        EXPECT_EQ(link.WaitForOPC(), 1);
        sim::Instrument state = instrument.engine.snapshot();
        EXPECT_EQ(state.headerMode, sim::HeaderMode::Short);
        EXPECT_EQ(state.byteOrder, order);
        EXPECT_EQ(link.GetTimeout(), 5.0f);
        // A zero sum means every saved header mode and byte order has been popped again.
        EXPECT_EQ(link.savedHeaderModes() + link.savedByteOrders(), 0u);
    }

    test::TestContext context;
    TestImages images;
    test::NetworkInstrument instrument;
    NetworkLink link{instrument.address()};
    InstrumentTransfer transfer{link};
};

TEST_F(NetworkTransferTest, AFileRoundTripsThroughTheInstrumentsMedium) {
    std::vector<uint8_t> content = pattern(10000);
    // 10000 bytes go out with "#9000010008": the block length counts the data plus the 8
    // characters of CRC text appended after it.
    ASSERT_TRUE(transfer.WriteRemoteFile(content, "HDD", "WAVE.BIN"));
    std::string crc = Crc32::text(Crc32::of(content.data(), content.size()));
    EXPECT_THAT(
        instrument.engine.commandLog(),
        Contains("TRANSFER_FILE DISK,HDD,FILE,'WAVE.BIN',#9000010008" + textOf(content) + crc));

    std::vector<uint8_t> back;
    // The lowercase medium and name reach the instrument unchanged, as the logged query shows.
    ASSERT_TRUE(transfer.ReadRemoteFile(back, "hdd", "wave.bin"));
    EXPECT_EQ(back, content);
    EXPECT_THAT(instrument.engine.commandLog(),
                Contains("CHDR OFF;TRANSFER_FILE? DISK,hdd,FILE,'wave.bin'"));
    expectSettingsKept();
}

TEST_F(NetworkTransferTest, AFileTheInstrumentCannotStoreIsReportedAsFailed) {
    // The write fails for this medium; the streamed note gives the reason.
    EXPECT_FALSE(transfer.WriteRemoteFile(pattern(100), "VDISK", "A.BIN"))
        << "this instrument has no virtual disk";
    ASSERT_TRUE(transfer.WriteRemoteFile({}, "CARD", "EMPTY.TXT"));
    // Prefilled with 3 bytes so the test sees that a failed read empties the buffer rather than
    // leaving old data.
    std::vector<uint8_t> back = pattern(3);
    EXPECT_FALSE(transfer.ReadRemoteFile(back, "CARD", "EMPTY.TXT"));
    EXPECT_THAT(back, IsEmpty());
    // Reading a zero-length file fails with exactly one message, FileSizeZero.
    EXPECT_THAT(context.ui.messageTexts(), ElementsAre(text(StringId::FileSizeZero)));
    expectSettingsKept();
}

TEST_F(NetworkTransferTest, APanelRoundTripsAndTheByteOrderSurvives) {
    // Switches the instrument to low byte order first, so restoring must bring back Low rather
    // than the default High.
    ASSERT_TRUE(link.WriteString("CORD LO"));
    std::vector<uint8_t> panel;
    ASSERT_TRUE(transfer.ReadPanel(panel));
    ASSERT_FALSE(panel.empty());
    expectSettingsKept(sim::ByteOrder::Low);

    // A setting changed on the instrument comes back with the panel.
    ASSERT_TRUE(link.WriteString("TDIV 1E-3"));
    std::vector<uint8_t> changed;
    ASSERT_TRUE(transfer.ReadPanel(changed));
    ASSERT_NE(changed, panel);
    // ReadPanel gives the bare panel bytes; WritePanel is handed them framed with a block header.
    ASSERT_TRUE(transfer.WritePanel(withBlockHeader(panel)));
    std::vector<uint8_t> back;
    ASSERT_TRUE(transfer.ReadPanel(back));
    EXPECT_EQ(back, panel);
    expectSettingsKept(sim::ByteOrder::Low);
}

TEST_F(NetworkTransferTest, ATraceSentToAMemoryReadsBackIdentical) {
    std::vector<uint8_t> trace = pattern(20000, 13);
    // 20000 bytes with seed 13, framed, land in memory 0 exactly as sent, and the result text
    // reads "ok".
    ASSERT_TRUE(transfer.WriteWaveform("M1", withBlockHeader(trace)));
    EXPECT_EQ(transfer.resultText(), "ok");
    EXPECT_EQ(instrument.engine.snapshot().memories[0], trace);

    std::vector<uint8_t> back;
    // Going by the channel test below, the arguments after the part are: word data, sparsing,
    // points, first point and segment. All zero here, as the logged "WFSU SP,0,NP,0,FP,0,SN,0"
    // shows.
    ASSERT_TRUE(transfer.ReadWaveform("M1", back, "ALL", false, 0, 0, 0, 0, true));
    EXPECT_EQ(back, trace);

    // Sent with no block header; the instrument refuses it, the result text is "Unhandled", and
    // memory 0 keeps the earlier trace.
    EXPECT_FALSE(transfer.WriteWaveform("M1", pattern(21)));
    EXPECT_EQ(transfer.resultText(), "Unhandled") << "the instrument refuses the image";
    EXPECT_EQ(instrument.engine.snapshot().memories[0], trace);
    EXPECT_THAT(instrument.engine.commandLog(),
                IsSupersetOf({"CHDR OFF;CORD HI;CFMT DEF9,BYTE,BIN", "WFSU SP,0,NP,0,FP,0,SN,0",
                              "M1:WF? ALL"}));
    expectSettingsKept();
}

TEST_F(NetworkTransferTest, AChannelTraceIsReadWithTheRequestedSetup) {
    std::vector<uint8_t> trace;
    // Word data, sparsing 4, 500 points from point 10, segment 2: each shows up in the one request
    // the image source recorded.
    ASSERT_TRUE(transfer.ReadWaveform("c2", trace, "DESC", true, 4, 500, 10, 2, true));
    EXPECT_EQ(trace, TestImages::image("C2", "DESC"));
    ASSERT_EQ(images.requests->size(), 1u);
    const sim::WaveformRequest& request = images.requests->front();
    EXPECT_TRUE(request.wordData);
    EXPECT_EQ(request.byteOrder, sim::ByteOrder::High);
    EXPECT_EQ(request.sparsing, 4);
    EXPECT_EQ(request.points, 500);
    EXPECT_EQ(request.firstPoint, 10);
    EXPECT_EQ(request.segment, 2);
    // Parsed from the "6000" reply of the inspect callable.
    EXPECT_EQ(transfer.WaveArrayCount("C2"), 6000);
    EXPECT_EQ(transfer.InspectTrace("C2", "NO_SUCH_ITEM"), "");
    expectSettingsKept();
}

TEST_F(NetworkTransferTest, AnEmptyMemorySaysItIsEmpty) {
    std::vector<uint8_t> trace = pattern(4);
    // Memory 2 was never written, so the source returns no value and the read fails with the
    // message below.
    EXPECT_FALSE(transfer.ReadWaveform("M2", trace, "ALL", false, 0, 0, 0, 0, true));
    EXPECT_THAT(context.ui.messageTexts(),
                ElementsAre("M2 is empty: the instrument holds no trace there."));
    expectSettingsKept();
}

TEST_F(NetworkTransferTest, ATraceCutOffMidwayLeavesNothingAndRestoresTheSettings) {
    sim::Faults faults;
    // The simulated server closes the connection after 2000 bytes, a third of a 6000-byte channel
    // image.
    faults.closeAfterBytes = 2000;
    instrument.server.setFaults(faults);
    ASSERT_TRUE(link.WriteString("CORD LO"));
    std::vector<uint8_t> trace = pattern(10);
    EXPECT_FALSE(transfer.ReadWaveform("C1", trace, "ALL", false, 0, 0, 0, 0, true));
    // The 10 prefilled bytes are gone: a partial trace is not handed back.
    EXPECT_THAT(trace, IsEmpty());
    expectSettingsKept(sim::ByteOrder::Low);
}

TEST_F(NetworkTransferTest, APanelCutOffMidwayLeavesNothingAndRestoresTheSettings) {
    sim::Faults faults;
    // 200 bytes is enough to cut the panel reply off before it is complete.
    faults.closeAfterBytes = 200;
    instrument.server.setFaults(faults);
    std::vector<uint8_t> panel;
    EXPECT_FALSE(transfer.ReadPanel(panel));
    EXPECT_THAT(panel, IsEmpty());
    expectSettingsKept();
}

TEST_F(NetworkTransferTest, AFirmwareImageIsFlashedWithItsChecksum) {
    // 9000 bytes with seed 3; the block length below is 9008, the data plus 8 CRC characters.
    std::vector<uint8_t> image = pattern(9000, 3);
    ProgressWindow progress(context.ui, "Progress", "Updating", 0, 100, 1, false);
    ASSERT_TRUE(transfer.WriteFlashImage(image, &progress));
    // Runs before the log is read, so its *OPC? handshake is the last logged command.
    expectSettingsKept();
    std::string crc = Crc32::text(Crc32::of(image.data(), image.size()));
    std::vector<std::string> log = instrument.engine.commandLog();
    ASSERT_GE(log.size(), 5u);
    // In order: acquisition stopped, header mode queried and saved, flash block sent with headers
    // off, the saved mode restored as CHDR SHORT, and the handshake.
    EXPECT_THAT(std::vector<std::string>(log.end() - 5, log.end()),
                ElementsAre("TRMD STOP", "CHDR?",
                            "CHDR OFF;$$SY_FLASH BOTH,#9000009008" + textOf(image) + crc,
                            "CHDR SHORT", "*OPC?"));
    // The progress window was moved through at least positions 1 and 2.
    EXPECT_THAT(context.ui.progress.front().positions, IsSupersetOf({1, 2}));
    // Depth 0 means every wait cursor shown during the flash was taken down again.
    EXPECT_EQ(context.ui.waitCursorDepth, 0);
}

// The instrument's RS232 port: binary data travels as hexadecimal text both ways.
class SerialTransferTest : public testing::Test {
protected:
    // The server must be started before the SerialLink opens its device path, which is why the
    // link is created here and not as a member initialiser.
    void SetUp() override {
        for (sim::CommandSpec& entry : sim::TransferCommands::commands(images.source())) {
            engine.addCommand(std::move(entry));
        }
        server.start();
        link = std::make_unique<SerialLink>(server.devicePath(), "");
        link->ident.modelFamily = kFamilyClassic;
        link->SetTimeout(5.0f);
    }

    test::TestContext context;
    TestImages images;
    sim::Engine engine{*sim::Preset::find("classic")};
    // Declared after engine, which it is built from, so the engine exists before the server does.
    sim::SerialServer server{engine};
    std::unique_ptr<SerialLink> link;
};

TEST_F(SerialTransferTest, ATraceSentToAMemoryReadsBackIdenticalAsHex) {
    InstrumentTransfer transfer(*link);
    std::vector<uint8_t> trace = pattern(3000, 11);
    // On failure the result text is printed to show what the instrument answered.
    ASSERT_TRUE(transfer.WriteWaveform("M1", withBlockHeader(trace))) << transfer.resultText();
    EXPECT_EQ(engine.snapshot().memories[0], trace);

    std::vector<uint8_t> back;
    ASSERT_TRUE(transfer.ReadWaveform("M1", back, "ALL", false, 0, 0, 0, 0, true));
    EXPECT_EQ(back, trace);
    // The same setup as on the network except for HEX, the encoding used over the serial port.
    EXPECT_THAT(engine.commandLog(), Contains("CHDR OFF;CORD HI;CFMT DEF9,BYTE,HEX"));
    // The next query gets its own reply, and the restoring commands have run by then.
    EXPECT_EQ(link->WaitForOPC(), 1);
    EXPECT_EQ(engine.snapshot().headerMode, sim::HeaderMode::Short);
    EXPECT_EQ(link->GetTimeout(), 5.0f);
}

TEST_F(SerialTransferTest, AChannelTraceArrivesDecoded) {
    InstrumentTransfer transfer(*link);
    std::vector<uint8_t> trace;
    ASSERT_TRUE(transfer.ReadWaveform("C3", trace, "ALL", true, 0, 0, 0, 0, true));
    EXPECT_EQ(trace, TestImages::image("C3", "ALL"));
    // Word data selects WORD in CFMT; the hex reply still decodes to the exact synthetic image.
    EXPECT_THAT(engine.commandLog(), Contains("CHDR OFF;CORD HI;CFMT DEF9,WORD,HEX"));
}

// The instrument's side of a firmware upload: it wants the acquisition stopped and a block
// whose checksum matches.
TEST(SimFlashTest, TheInstrumentChecksTheUpload) {
    sim::Engine engine(*sim::Preset::find("classic"));
    std::string image = "FIRMWARE";
    auto bytes = std::vector<uint8_t>(image.begin(), image.end());
    // "FIRMWARE" is 8 bytes and its CRC text another 8, giving the block length 16.
    std::string block = "#9000000016" + image + Crc32::text(Crc32::of(bytes.data(), bytes.size()));
    // Every command below uses the same port, so settings made by one carry into the next.
    const sim::Port port = sim::Port::Network;

    // Sent before TRMD STOP: there is no reply.
    EXPECT_EQ(engine.execute("$$SY_FLASH BOTH," + block, port), "");
    // CHDR OFF stays in effect, so the later bare EXR? also answers without a header.
    EXPECT_EQ(engine.execute("CHDR OFF;EXR?", port), "22\n") << "acquisition still running";
    engine.execute("TRMD STOP", port);
    // Acquisition is stopped now, but the checksum field does not match the data, so again there
    // is no reply.
    EXPECT_EQ(engine.execute("$$SY_FLASH BOTH,#9000000016FIRMWARE00000000", port), "");
    EXPECT_EQ(engine.execute("EXR?", port), "25\n") << "checksum does not match";
    // Stopped and with a matching checksum, the flash is accepted and answers "1".
    EXPECT_EQ(engine.execute("$$SY_FLASH BOTH," + block, port), "1\n");
}

}  // namespace
}  // namespace corvix
