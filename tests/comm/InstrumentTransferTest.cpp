// SPDX-License-Identifier: MIT
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "comm/Crc32.h"
#include "comm/InstrumentTransfer.h"
#include "shell/Strings.h"
#include "support/ScriptedLink.h"
#include "support/TestContext.h"

using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::IsEmpty;

namespace corvix {
namespace {

// Copies the string's characters one for one into bytes, with no terminator added, so "abc" gives
// three bytes.
std::vector<uint8_t> bytesOf(const std::string& text) {
    return {text.begin(), text.end()};
}

std::vector<uint8_t> pattern(size_t size) {
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i) {
        // Byte i is i*131 plus i/256, cut to eight bits: i=1 gives 131, i=2 gives 262 & 0xFF = 6,
        // i=256 gives 33537 & 0xFF = 1. Without the i/256 term every run of 256 bytes would
        // repeat, so chunks cut at different offsets could compare equal by chance.
        bytes[i] = static_cast<uint8_t>(i * 131 + i / 256);
    }
    return bytes;
}

// A scripted link that also reports the byte count of its last write, as a real link does,
// and records what the transfers do to it.
class RecordingLink : public test::ScriptedLink {
public:
    // The comma operator counts the call first and then returns whatever initResult holds, so a
    // test sets initResult to 0 to make Init fail.
    int Init() override { return ++inits, initResult; }
    int Remote() override { return 1; }
    int CanSendBinary() override { return canSendBinary ? 1 : 0; }
    void DeviceClear() override { ++clears; }
    // Every value set, by the test or by the transfer, is kept in order; it is then handed on to
    // the base so the link's own timeout, which GetTimeout reports, still changes.
    int SetTimeout(float seconds) override {
        timeouts.push_back(seconds);
        return DeviceLink::SetTimeout(seconds);
    }
    int GetStatus(int& status, int& error, int& count) override {
        status = error = 0;
        // Reports the size of the last write as the count sent, or 0 when nothing was written yet
        // or shortWrites is set, which makes the first chunk of a file look cut off.
        count = writes.empty() || shortWrites ? 0 : static_cast<int>(writes.back().data.size());
        return 1;
    }

    // Value Init returns; 0 makes the waveform write fail at its first step.
    int initResult = 1;
    int inits = 0;
    int clears = 0;
    // When false, the transfer has to use its hexadecimal text forms instead of binary blocks.
    bool canSendBinary = true;
    bool shortWrites = false;
    std::vector<float> timeouts;
};

class InstrumentTransferTest : public testing::Test {
protected:
    test::TestContext context;
    RecordingLink link;
    InstrumentTransfer transfer{link};
};

TEST(Crc32Test, AgreesWithZlib) {
    const std::vector<std::vector<uint8_t>> inputs = {
        {}, bytesOf("abc"), pattern(256), pattern(10000)};
    for (const auto& input : inputs) {
        uLong expected = crc32(crc32(0L, Z_NULL, 0), input.data(), static_cast<uInt>(input.size()));
        EXPECT_EQ(Crc32::of(input.data(), input.size()), expected) << input.size() << " bytes";
    }
    auto abc = bytesOf("abc");
    EXPECT_EQ(Crc32::text(Crc32::of(abc.data(), abc.size())), "352441c2");
    EXPECT_EQ(Crc32::text(0x0000ABCDu), "0000abcd");
}

// 10000 bytes go out as an EXR? check, a 50-character TRANSFER_FILE header, chunks of 4096, 4096
// and 1808 bytes left open, the 8-character checksum that ends the message, then *OPC? and EXR?.
TEST_F(InstrumentTransferTest, AFileGoesOutInCheckedChunksWithItsChecksum) {
    auto content = pattern(10000);
    link.replies = {"EXR 0", "*OPC 1", "EXR 0"};
    // Set before the transfer so the test can check that the 30 s used during the file is put back
    // to 7 s afterwards.
    link.SetTimeout(7.0f);
    ASSERT_TRUE(transfer.WriteRemoteFile(content, "HDD", "WAVE.TRC"));

    std::string crc = Crc32::text(Crc32::of(content.data(), content.size()));
    std::vector<std::pair<size_t, bool>> shape;
    for (const auto& write : link.writes) {
        shape.emplace_back(write.data.size(), write.endOfMessage);
    }
    // The declared length 10008 is the 10000 content bytes plus the 8 checksum characters that
    // follow them in the same block.
    EXPECT_EQ(link.writes[1].data, "TRANSFER_FILE DISK,HDD,FILE,'WAVE.TRC',#9000010008");
    EXPECT_THAT(
        shape,
        ElementsAre(std::pair<size_t, bool>{4, true}, std::pair<size_t, bool>{50, false},
                    std::pair<size_t, bool>{4096, false}, std::pair<size_t, bool>{4096, false},
                    std::pair<size_t, bool>{1808, false}, std::pair<size_t, bool>{8, true},
                    std::pair<size_t, bool>{5, true}, std::pair<size_t, bool>{4, true}));
    EXPECT_EQ(link.writes[5].data, crc);
    // The three chunks put back together must give the content byte for byte, so no byte is
    // dropped or repeated at a chunk edge.
    EXPECT_EQ(link.writes[2].data + link.writes[3].data + link.writes[4].data,
              std::string(content.begin(), content.end()));
    EXPECT_THAT(link.timeouts, ElementsAre(7.0f, 30.0f, 7.0f));
}

// For the "flpy" disk the timeout goes up to 100 s, and afterwards the transfer sets 10 s; the
// nonzero "EXR 22" reply makes the write fail.
TEST_F(InstrumentTransferTest, AFloppyWriteWaitsLongerAndAnExecutionErrorFailsIt) {
    link.replies = {"0", "1", "EXR 22"};
    EXPECT_FALSE(transfer.WriteRemoteFile(bytesOf("x"), "flpy", "A.TXT"));
    EXPECT_THAT(link.timeouts, ElementsAre(100.0f, 10.0f));
}

// With every write reporting zero bytes sent, the transfer must stop after the query, the header
// and the first chunk, and clear the instrument once so the open message is dropped.
TEST_F(InstrumentTransferTest, AShortChunkStopsTheWriteAndClearsTheHalfSentMessage) {
    link.shortWrites = true;
    link.replies = {"0"};
    EXPECT_FALSE(transfer.WriteRemoteFile(pattern(5000), "HDD", "A.BIN"));
    EXPECT_EQ(link.writes.size(), 3u) << "nothing is sent after the chunk that fell short";
    EXPECT_EQ(link.clears, 1);
}

struct FileReplyCase {
    const char* name;
    std::string reply;
    // Holds a StringId as a number so the cases can be listed as plain values; 0 means no message
    // is expected.
    int message;  // StringId, 0 for none
};

class RemoteFileReplyTest : public InstrumentTransferTest,
                            public testing::WithParamInterface<FileReplyCase> {};

// For each bad reply the read must fail and empty the caller's buffer, which held "old", show only
// the expected message, send "CHDR LONG" last to restore the header mode it read, and put the 4 s
// timeout back.
TEST_P(RemoteFileReplyTest, ABadReplyLeavesNothingAndRestoresTheLink) {
    link.replies = {"1", "CHDR LONG"};
    link.binary = GetParam().reply;
    std::vector<uint8_t> content = bytesOf("old");
    link.SetTimeout(4.0f);
    EXPECT_FALSE(transfer.ReadRemoteFile(content, "HDD", "A.TXT"));
    EXPECT_THAT(content, IsEmpty());
    std::vector<std::string> messages = context.ui.messageTexts();
    if (GetParam().message) {
        EXPECT_THAT(messages, ElementsAre(text(static_cast<StringId>(GetParam().message))));
    } else {
        EXPECT_THAT(messages, IsEmpty());
    }
    EXPECT_EQ(link.written().back(), "CHDR LONG");
    EXPECT_EQ(link.GetTimeout(), 4.0f);
    EXPECT_EQ(link.savedHeaderModes(), 0u);
}

// Builds a "#9" block with a nine-digit length that counts content plus checksum, e.g. ("abc",
// "352441c2") gives "#9000000011abc352441c2\n"; the header takes 12 bytes with its terminator, so
// 16 is enough.
std::string fileBlock(const std::string& content, const std::string& checksum) {
    char header[16];
    std::snprintf(header, sizeof header, "#9%09zu", content.size() + checksum.size());
    return header + content + checksum + "\n";
}

// The cases cover a reply that is not a block, a block with only a checksum, a declared size of 5
// that cannot even hold the 8-character checksum, a block that stops after 3 of 100 bytes, and
// "abc" whose checksum differs in its last digit from the 352441c2 checked in Crc32Test.
INSTANTIATE_TEST_SUITE_P(
    Replies, RemoteFileReplyTest,
    testing::Values(FileReplyCase{"NotABlock", "ABCDEFGHIJKLMNOP", 0},
                    FileReplyCase{"EmptyFile", fileBlock("", "00000000"), 10180},
                    FileReplyCase{"SillySize", "#9000000005abcde\n", 172},
                    FileReplyCase{"Truncated", "#9000000100abc", 0},
                    FileReplyCase{"WrongChecksum", fileBlock("abc", "352441c3"), 0}),
    [](const auto& info) { return info.param.name; });

// A good read asks *OPC?, saves the header mode, turns headers off in the same message as the
// query, and then restores "CHDR SHORT" from the reply.
TEST_F(InstrumentTransferTest, AFileIsReadWithItsChecksumChecked) {
    link.replies = {"1", "CHDR SHORT"};
    link.binary = fileBlock("abc", "352441c2");
    std::vector<uint8_t> content;
    ASSERT_TRUE(transfer.ReadRemoteFile(content, "HDD", "A.TXT"));
    EXPECT_EQ(content, bytesOf("abc"));
    EXPECT_THAT(link.written(),
                ElementsAre("*OPC?", "CHDR?", "CHDR OFF;TRANSFER_FILE? DISK,HDD,FILE,'A.TXT'",
                            "CHDR SHORT"));
}

struct PanelSizeCase {
    long count;
    bool accepted;
};

class PanelSizeTest : public InstrumentTransferTest,
                      public testing::WithParamInterface<PanelSizeCase> {};

// The header mode and byte order are read first and restored in reverse order, after the panel
// query, whether or not the size was accepted.
TEST_P(PanelSizeTest, OnlyPanelsBelowTheLimitAreRead) {
    long count = GetParam().count;
    link.replies = {"CHDR SHORT", "CORD LO"};
    char header[16];
    // The nine-digit length comes from the case, and exactly that many bytes follow it, so only
    // the size limit decides the outcome.
    std::snprintf(header, sizeof header, "#9%09ld", count);
    link.binary = header + std::string(static_cast<size_t>(count), 'p') + "\n";
    std::vector<uint8_t> panel;
    EXPECT_EQ(transfer.ReadPanel(panel), GetParam().accepted);
    EXPECT_EQ(panel.size(), GetParam().accepted ? static_cast<size_t>(count) : 0u);
    if (!GetParam().accepted) {
        EXPECT_THAT(context.ui.messageTexts(), ElementsAre(text(StringId::PanelSizeSilly)));
    }
    EXPECT_THAT(link.written(), ElementsAre("CHDR?", "CORD?", "CHDR OFF;CORD HI", "PNSU?",
                                            "CORD LO", "CHDR SHORT"));
}

// 199999 bytes are accepted and 200000 refused, so the limit is below 200000; an empty panel is
// refused too.
INSTANTIATE_TEST_SUITE_P(Limits, PanelSizeTest,
                         testing::Values(PanelSizeCase{1, true}, PanelSizeCase{199999, true},
                                         PanelSizeCase{200000, false}, PanelSizeCase{0, false}));

// The panel bytes already carry their own "#9" header, which goes out after "PNSU " in the
// command, followed by the bare payload as a separate write.
TEST_F(InstrumentTransferTest, APanelFileIsSentWithoutItsOwnBlockHeader) {
    link.replies = {"1", "0", "EXR 0"};
    ASSERT_TRUE(transfer.WritePanel(bytesOf("#9000000003abc")));
    EXPECT_THAT(link.written(), ElementsAre("*OPC?", "EXR?", "PNSU #9000000003", "abc", "EXR?"));
}

struct InspectCase {
    const char* reply;
    const char* value;
};

class InspectTest : public InstrumentTransferTest,
                    public testing::WithParamInterface<InspectCase> {};

TEST_P(InspectTest, TheValueFollowsTheFirstColon) {
    link.replies = {"CHDR SHORT", GetParam().reply};
    EXPECT_EQ(transfer.InspectTrace("C1", "WAVE_ARRAY_COUNT"), GetParam().value);
    EXPECT_THAT(link.written(),
                ElementsAre("CHDR?", "CHDR OFF;C1:INSPECT? 'WAVE_ARRAY_COUNT'", "CHDR SHORT"));
}

// Only the first colon splits name from value, so the time keeps its own colons; spaces, quotes
// and the newline around the value are dropped, and a reply with no colon gives an empty value.
INSTANTIATE_TEST_SUITE_P(
    Replies, InspectTest,
    testing::Values(InspectCase{"\"WAVE_ARRAY_COUNT    : 1000       \"\n", "1000"},
                    InspectCase{"\"TRIGGER_TIME : Date = 1.2.2020, Time = 10:11:12\"",
                                "Date = 1.2.2020, Time = 10:11:12"},
                    InspectCase{"\"VERTICAL_UNIT : V\"", "V"}, InspectCase{"no colon here", ""}));

TEST_F(InstrumentTransferTest, TheArrayCountIsTheInspectedNumber) {
    link.replies = {"CHDR SHORT", "\"WAVE_ARRAY_COUNT : 5002 \""};
    EXPECT_EQ(transfer.WaveArrayCount("M1"), 5002);
}

struct TraceNameCase {
    int family;
    const char* model;
    const char* name;
    bool valid;
};

class TraceNameTest : public InstrumentTransferTest,
                      public testing::WithParamInterface<TraceNameCase> {};

// The counts set below decide the limits for family 1; they are the same for every case, so only
// the family and model change the outcome.
TEST_P(TraceNameTest, NamesFollowTheInstrumentKind) {
    link.ident.modelFamily = GetParam().family;
    link.ident.model = GetParam().model;
    link.ident.channelCount = 2;
    link.ident.functionCount = 8;
    link.ident.memoryCount = 8;  // the memories stay M1 to M4 whatever the count says
    EXPECT_EQ(transfer.IsValidTraceName(GetParam().name), GetParam().valid) << GetParam().name;
}

// Names are compared without regard to case. Family 1 refuses C3 and F9, beyond the two channels
// and eight functions, and stops memories at M4. Family 0 accepts C4 and FF but refuses F1, and
// the last family takes names such as CH1 and math4 but not C1.
INSTANTIATE_TEST_SUITE_P(
    Kinds, TraceNameTest,
    testing::Values(
        TraceNameCase{0, "KA354", "c4", true}, TraceNameCase{0, "KA354", "FF", true},
        TraceNameCase{0, "KA354", "F1", false}, TraceNameCase{0, "KA354", "C5", false},
        TraceNameCase{1, "KE6100A", "C2", true}, TraceNameCase{1, "KE6100A", "C3", false},
        TraceNameCase{1, "KE6100A", "f8", true}, TraceNameCase{1, "KE6100A", "F9", false},
        TraceNameCase{1, "KE6100A", "M4", true}, TraceNameCase{1, "KE6100A", "M5", false},
        TraceNameCase{1, "KE6100A", "m8", false}, TraceNameCase{1, "KE6100A", "TD", true},
        TraceNameCase{1, "KE6100A", "C01", false}, TraceNameCase{-1, "TDS 420", "CH1", true},
        TraceNameCase{-1, "TDS 420", "math4", true}, TraceNameCase{-1, "TDS 420", "C1", false}));

// The reply of "WF?" on a link that carries hexadecimal text.
std::string hexReply(const std::string& hex) {
    // The header is "#9" with the nine-digit text length, e.g. "00FF7A" gives "ALL,#9000000006"
    // followed by "00FF7A\n".
    char header[16];
    std::snprintf(header, sizeof header, "#9%09zu", hex.size());
    return "ALL," + std::string(header) + hex + "\n";
}

struct HexCase {
    const char* hex;
    bool valid;
};

class HexWaveformTest : public InstrumentTransferTest,
                        public testing::WithParamInterface<HexCase> {};

// Without binary support the transfer asks for BYTE,HEX; it accepts only uppercase digit pairs,
// refusing lowercase and an odd count of digits, empties the result and reports the corruption.
TEST_P(HexWaveformTest, HexTextIsDecodedOrRefused) {
    link.canSendBinary = false;
    link.replies = {"CHDR SHORT", "CORD HI"};
    link.binary = hexReply(GetParam().hex);
    std::vector<uint8_t> waveform;
    EXPECT_EQ(transfer.ReadWaveform("C1", waveform, "ALL", false, 0, 0, 0, 0, true),
              GetParam().valid);
    if (GetParam().valid) {
        EXPECT_THAT(waveform, ElementsAre(0x00, 0xFF, 0x7A));
        EXPECT_THAT(context.ui.messageTexts(), IsEmpty());
    } else {
        EXPECT_THAT(waveform, IsEmpty());
        EXPECT_THAT(context.ui.messageTexts(), ElementsAre(text(StringId::WaveformHexCorrupted)));
    }
    EXPECT_THAT(link.written(),
                ElementsAre("CHDR?", "CORD?", "CHDR OFF;CORD HI;CFMT DEF9,BYTE,HEX",
                            "WFSU SP,0,NP,0,FP,0,SN,0", "C1:WF? ALL", "CORD HI", "CHDR SHORT"));
}

INSTANTIATE_TEST_SUITE_P(Texts, HexWaveformTest,
                         testing::Values(HexCase{"00FF7A", true}, HexCase{"00ff7a", false},
                                         HexCase{"00FF7", false}));

// The reply names a DAT1 block where DESC was asked for, so the header is refused; the word flag
// chooses WORD,BIN and the four numbers go into WFSU in order.
TEST_F(InstrumentTransferTest, AWaveformReadChecksTheBlockNameAndSize) {
    link.ident.modelFamily = kFamilyClassic;
    link.replies = {"CHDR SHORT", "CORD HI"};
    link.binary = "DAT1,#9000000000\n";
    std::vector<uint8_t> waveform;
    EXPECT_FALSE(transfer.ReadWaveform("C1", waveform, "DESC", true, 1, 2, 3, 4, true));
    EXPECT_THAT(context.ui.messageTexts(), ElementsAre(text(StringId::InvalidWaveformHeader)));
    EXPECT_EQ(link.written()[2], "CHDR OFF;CORD HI;CFMT DEF9,WORD,BIN");
    EXPECT_EQ(link.written()[3], "WFSU SP,1,NP,2,FP,3,SN,4");

    link.replies = {"CHDR SHORT", "CORD HI"};
    link.binary = "DESC,#9000000000\n";
    // With the show-errors flag false the same failure adds no second message, and afterwards the
    // link holds no saved header mode or byte order.
    EXPECT_FALSE(transfer.ReadWaveform("C1", waveform, "DESC", true, 0, 0, 0, 0, false));
    EXPECT_EQ(context.ui.messages.size(), 1u) << "nothing shown without the show-errors flag";
    EXPECT_EQ(link.savedHeaderModes() + link.savedByteOrders(), 0u);
}

// The largest resident set the process has had, in kilobytes.
long peakKilobytes() {
    // On Linux ru_maxrss is the peak resident set in kilobytes.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Both declared lengths, 999999998 and 999999999, must be refused as silly before any buffer of
// that size is taken; the peak may grow by less than 64 MiB.
TEST_F(InstrumentTransferTest, AHugeDeclaredLengthCostsNoMemoryAndIsRefused) {
    link.ident.modelFamily = kFamilyClassic;
    const long before = peakKilobytes();
    std::vector<uint8_t> waveform;
    std::vector<uint8_t> content;
    link.replies = {"CHDR SHORT", "CORD HI", "1", "CHDR SHORT"};
    // Fifteen bytes that declare almost a gigabyte.
    link.binary = "ALL,#9999999998#9999999999";
    EXPECT_FALSE(transfer.ReadWaveform("C1", waveform, "ALL", false, 0, 0, 0, 0, true));
    EXPECT_FALSE(transfer.ReadRemoteFile(content, "HDD", "A.TRC"));
    EXPECT_THAT(context.ui.messageTexts(),
                ElementsAre(text(StringId::TraceSizeSilly), text(StringId::FileSizeSilly)));
    EXPECT_TRUE(waveform.empty());
    EXPECT_TRUE(content.empty());
    EXPECT_LT(peakKilobytes() - before, 64 * 1024) << "kilobytes taken for bytes never sent";
}

// With the classic family F1 is no known trace, so the read fails before anything is written.
TEST_F(InstrumentTransferTest, AnUnknownTraceIsRefusedBeforeAnythingIsSent) {
    link.ident.modelFamily = kFamilyClassic;
    std::vector<uint8_t> waveform;
    EXPECT_FALSE(transfer.ReadWaveform("F1", waveform, "ALL", false, 0, 0, 0, 0, true));
    EXPECT_THAT(link.writes, IsEmpty());
}

struct WriteStepCase {
    const char* name;
    int initResult;
    std::vector<std::string> replies;
    const char* result;
};

class WriteWaveformStepTest : public InstrumentTransferTest,
                              public testing::WithParamInterface<WriteStepCase> {};

// resultText names the step that failed, and the call succeeds only when it is "ok". The replies
// answer *OPC?, EXR?;CMR?, EXR? and CMR? in turn.
TEST_P(WriteWaveformStepTest, TheResultNamesTheStepThatFailed) {
    link.initResult = GetParam().initResult;
    link.replies = {GetParam().replies.begin(), GetParam().replies.end()};
    bool ok = transfer.WriteWaveform("M1", bytesOf("#9000000004WAVE"));
    EXPECT_EQ(transfer.resultText(), GetParam().result);
    EXPECT_EQ(ok, transfer.resultText() == "ok");
}

// Replies may carry their header names or not. A missing reply, a reply too short for both values,
// and nonzero EXR or CMR values each give their own result text.
INSTANTIATE_TEST_SUITE_P(
    Steps, WriteWaveformStepTest,
    testing::Values(WriteStepCase{"Ok", 1, {"1", "0;0", "0", "0"}, "ok"},
                    WriteStepCase{
                        "HeaderForms", 1, {"*OPC 1", "EXR 0;CMR 0", "EXR 0", "CMR 0"}, "ok"},
                    WriteStepCase{"Init", 0, {}, "Init"},
                    WriteStepCase{"NotReady", 1, {"0"}, "WaitForOPC"},
                    WriteStepCase{"NoErrorReply", 1, {"1"}, "Read EXR?;CMR?"},
                    WriteStepCase{"ShortErrorReply", 1, {"1", "0;"}, "Read EXR?;CMR? buf size"},
                    WriteStepCase{"NoExecutionReply", 1, {"1", "0;0"}, "Read EXR?"},
                    WriteStepCase{"ExecutionError", 1, {"1", "0;0", "EXR 25"}, "Unhandled"},
                    WriteStepCase{"NoCommandReply", 1, {"1", "0;0", "0"}, "Read CMR?"},
                    WriteStepCase{"CommandError", 1, {"1", "0;0", "0", "CMR 11"}, "CMR 0"}),
    [](const auto& info) { return info.param.name; });

// The file's "#9000000004" header goes into the WF command, and only the four payload bytes follow
// as their own write.
TEST_F(InstrumentTransferTest, AWaveformWriteSendsThePayloadWithoutTheFilesHeader) {
    link.replies = {"1", "0;0", "0", "0"};
    ASSERT_TRUE(transfer.WriteWaveform("M2", bytesOf("#9000000004WAVE")));
    EXPECT_THAT(link.written(),
                ElementsAre("*OPC?", "EXR?;CMR?", "M2:WF ALL,#9000000004", "WAVE", "EXR?", "CMR?"));
}

TEST_F(InstrumentTransferTest, OnATextLinkTheWaveformTravelsAsHex) {
    link.canSendBinary = false;
    link.replies = {"1", "0;0", "0", "0"};
    // The two payload bytes 0x01 and 0xAB go out as "01AB", so the declared length becomes 4, two
    // hexadecimal digits per byte, instead of the file's 2.
    ASSERT_TRUE(transfer.WriteWaveform(
        "M3", {'#', '9', '0', '0', '0', '0', '0', '0', '0', '0', '2', 0x01, 0xAB}));
    EXPECT_THAT(link.written(),
                ElementsAre("*OPC?", "EXR?;CMR?", "M3:WF ALL,#9000000004", "01AB", "EXR?", "CMR?"));
}

// A link whose block writes break off.
class BrokenBlockLink : public RecordingLink {
public:
    // Reports that no byte of any block went out.
    int WriteBinary(const uint8_t*, int) override { return 0; }
};

// When the block cannot be written the result names WriteBinary, the instrument is cleared once
// and the 3 s timeout set beforehand is back.
TEST_F(InstrumentTransferTest, AFailedBlockWriteClearsTheInstrument) {
    BrokenBlockLink broken;
    broken.replies = {"1", "0;0"};
    broken.SetTimeout(3.0f);
    InstrumentTransfer sender(broken);
    EXPECT_FALSE(sender.WriteWaveform("M1", bytesOf("WAVE")));
    EXPECT_EQ(sender.resultText(), "WriteBinary");
    EXPECT_EQ(broken.clears, 1);
    EXPECT_EQ(broken.GetTimeout(), 3.0f);
}

}  // namespace
}  // namespace corvix
