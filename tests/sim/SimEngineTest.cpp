// SPDX-License-Identifier: MIT
#include "engine/CommandContext.h"
#include "engine/Engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corvix::sim {
namespace {

// A command of the kind later command groups add: it takes a trace prefix and a block.
void addTestCommands(Engine& engine) {
    // TVAL exists only as a query and always answers 42.
    engine.addCommand(
        {"TVAL", "TEST_VALUE", CommandForm::Query, 0, [](CommandContext& c) { c.reply("42"); }});
    // TBLK accepts both forms. The query replies with a four-byte block; the set form echoes its
    // arguments, a "|" and its block, or "-" when there is no block.
    engine.addCommand({"TBLK", "TEST_BLOCK", CommandForm::Both, 0, [](CommandContext& c) {
                           if (c.command().query) {
                               return c.replyBlock(std::string("\x00\xFF;A", 4));
                           }
                           c.reply(c.command().arguments + "|" + c.command().block.value_or("-"));
                       }});
}

// Messages go through the network port unless a test names another.
std::string run(Engine& engine, std::string_view message, Port port = Port::Network) {
    return engine.execute(message, port);
}

struct HeaderCase {
    const char* mode;
    const char* query;
    const char* reply;
};

TEST(SimEngine, HeaderModeShapesEveryReply) {
    // OFF gives the bare value. SHORT and LONG add a header: the short or the long name, whichever
    // form was sent, and the channel prefix is kept. Lower-case queries get upper-case headers.
    const HeaderCase cases[] = {
        {"OFF", "*OPC?", "1\n"},
        {"SHORT", "*OPC?", "*OPC 1\n"},
        {"LONG", "*OPC?", "*OPC 1\n"},
        {"OFF", "CHDR?", "OFF\n"},
        {"SHORT", "chdr?", "CHDR SHORT\n"},
        {"LONG", "CHDR?", "COMM_HEADER LONG\n"},
        {"OFF", "$$OP_PRESENT? HW", "1\n"},
        {"SHORT", "$$OP_PRESENT? HW", "$$OP_PRE 1\n"},
        {"LONG", "$$OP_PRE? HW", "$$OP_PRESENT 1\n"},
        {"OFF", "c2:tval?", "42\n"},
        {"SHORT", "C2:TVAL?", "C2:TVAL 42\n"},
        {"LONG", "C2:TEST_VALUE?", "C2:TEST_VALUE 42\n"},
        {"SHORT", "CORD LO;CORD?", "CORD LO\n"},
        {"LONG", "COMM_ORDER HI;CORD?", "COMM_ORDER HI\n"},
    };
    for (const HeaderCase& c : cases) {
        // Each case builds a fresh engine so the header mode of one case cannot carry into the
        // next.
        Engine engine(*Preset::find("nova"));
        addTestCommands(engine);
        // Setting the mode is not a query, so it returns an empty reply.
        EXPECT_EQ(run(engine, std::string("CHDR ") + c.mode), "");
        EXPECT_EQ(run(engine, c.query), c.reply) << c.mode << " " << c.query;
    }
}

// With no CHDR sent, both queries come back with short headers.
TEST(SimEngine, PowerOnHeaderModeIsShort) {
    Engine engine(*Preset::find("classic"));
    EXPECT_EQ(run(engine, "CHDR?"), "CHDR SHORT\n");
    EXPECT_EQ(run(engine, "*OPC?"), "*OPC 1\n");
}

TEST(SimEngine, MessageSplitsAtSemicolonsOutsideQuotesAndBlocks) {
    Engine engine(*Preset::find("classic"));
    addTestCommands(engine);
    run(engine, "CHDR OFF");
    // The empty command between the two semicolons is skipped. The replies join with ";" on one
    // line, and the trailing newline only ends the message.
    EXPECT_EQ(run(engine, "*OPC?;;*OPC?\n"), "1;1\n");
    // "#9" is followed by nine length digits, 000000004, then four data bytes "x;\ny", so the
    // semicolon and newline inside the block do not split the message. The quoted 'a;b' also stays
    // whole in the arguments.
    EXPECT_EQ(run(engine, "TBLK 'a;b',#9000000004x;\ny"), "'a;b',|x;\ny\n");
    // A "#0" block runs to the end of the message without its final newline. There are no other
    // arguments, so the reply starts with "|".
    EXPECT_EQ(run(engine, "TBLK #0raw;data\n"), "|raw;data\n");
    // The reply is 16 bytes: "#9", nine digits, four data bytes and a newline. The explicit length
    // keeps the embedded zero byte in the string.
    EXPECT_EQ(run(engine, "TBLK?"), std::string("#9000000004\x00\xFF;A\n", 16));
}

TEST(SimEngine, BinaryRepliesTravelAsHexOnTheSerialPort) {
    Engine engine(*Preset::find("classic"));
    addTestCommands(engine);
    run(engine, "CHDR OFF", Port::Serial);
    // On the serial port the four data bytes become eight hex digits, so the length field reads 8,
    // and the reply ends with CR LF instead of LF.
    EXPECT_EQ(run(engine, "TBLK?", Port::Serial), "#900000000800FF3B41\r\n");
    // An incoming serial block is hex as well: length 4 with "00FF" yields two bytes, which come
    // back raw after "|".
    EXPECT_EQ(run(engine, "TBLK #900000000400FF", Port::Serial), std::string("|\x00\xFF\r\n", 5));
}

struct ErrorCase {
    std::string message;
    int commandError;
};

TEST(SimEngine, BadCommandsAnswerNothingAndSetTheCommandError) {
    // Each row pairs a bad message with the command-error code it must leave. Every row gets a
    // fresh engine, so codes never mix.
    const ErrorCase cases[] = {
        {"NO_SUCH_THING?", 1},
        {"*IDN", 2},
        {"CHDR?X?", 2},
        {"1ABC", 2},
        {"C1!:TVAL?", 2},
        {"\x80\xFE\xFF", 2},
        {"CHDR MAYBE", 5},
        {"CHDR", 8},
        {"*SRE 999", 3},
        {"COMM_RS232 EO,'abc", 6},
        {"TBLK #9000000010abc", 12},
        {"TBLK #9000x", 11},
        {"DATE 31,FEB,2024,1,2,3", 3},
        {"$$SY_FP", 8},
        {"$$SY_XY CLICK,0.5,0.5", 5},
        {"VBS? 'return = app.Nothing'", 1},
    };
    for (const ErrorCase& c : cases) {
        Engine engine(*Preset::find("classic"));
        addTestCommands(engine);
        // A message that fails sends no reply, even when it holds a query.
        EXPECT_EQ(run(engine, c.message), "") << c.message;
        // CHDR OFF makes CMR? answer with the bare number. The code set by the previous message is
        // still held when this one reads it.
        EXPECT_EQ(run(engine, "CHDR OFF;CMR?"), std::to_string(c.commandError) + "\n") << c.message;
        EXPECT_EQ(run(engine, "CMR?"), "0\n") << "reading the register clears it";
    }
}

TEST(SimEngine, ExecutionErrorsAreKeptApart) {
    Engine engine(*Preset::find("nova"));
    // On nova, the bad VBS property and the $$SY_XY call leave the command register at 0 and set
    // the execution register to 25. In the classic rows above, a VBS query set command error 1
    // instead.
    run(engine, "CHDR OFF;VBS? 'return = app.NoSuchProperty';$$SY_XY LBUTTONUP,1.5,0");
    EXPECT_EQ(run(engine, "CMR?;EXR?"), "0;25\n");
}

struct IdentityCase {
    const char* preset;
    const char* message;
    const char* reply;
};

// The answers identification reads, with the header mode it meets them in.
TEST(SimEngine, PresetsAnswerTheIdentificationQueries) {
    // The power-on SHORT mode shows in the headers unless a row starts with CHDR OFF. The "other"
    // preset answers *idn? without a header and gives nothing for $$IDN?. classic answers a VBS
    // query with nothing, while nova lists names.
    const IdentityCase cases[] = {
        {"classic", "*idn?", "*IDN VIREON,KA354,KA35400217,9.2.0\n"},
        {"classic", "*opt?", "*OPT VGAC,MC0,FD0,HD0,CPU\n"},
        {"classic", "$$OP_PRESENT? HW", "$$OP_PRE 0\n"},
        {"classic", "CHDR OFF;$$SY_MEMORY_INFO?", "32,8,4\n"},
        {"classic", "CHDR OFF;$$IDN?", "VIREON,KA354,KA35400217,9.2.0\n"},
        {"classic", "VBS? 'return = app.ExecsNameCx'", ""},
        {"57xx", "*idn?", "*IDN VIREON,5754,57540113,8.1.2\n"},
        {"57xx", "*opt?", "*OPT FD0,CPU\n"},
        {"57xx", "CHDR OFF;$$SY_MEMORY_INFO?", "16,2,4\n"},
        {"nova", "*idn?", "*IDN VIREON,KE6100A,KE610A00321,6.2.0\n"},
        {"nova", "*opt?", "*OPT 0\n"},
        {"nova", "$$OP_PRESENT? HW", "$$OP_PRE 1\n"},
        {"nova", "CHDR OFF;$$IDN?", "VIREON,KE6100A,KE610A00321,6.2.0,NOVA,BUILD 40000\n"},
        {"nova", "VBS? 'return = app.ExecsNameCx'", "C1,C2,C3,C4\n"},
        {"nova", "VBS? 'return = app.ExecsNameFx'", "F1,F2,F3,F4,F5,F6,F7,F8\n"},
        {"nova", "VBS? 'return = app.ExecsNamePx'", "P1,P2,P3,P4,P5,P6\n"},
        {"nova", "VBS? 'return = app.ExecsNameMx'", "M1,M2,M3,M4\n"},
        {"nova", "VBS? 'return = app.ExecsNameQx'", "Q1,Q2\n"},
        {"nova", "$$OP_PRESENT? KF STD", "$$OP_PRE 1\n"},
        {"nova", "CHDR OFF;VBS? 'return = app.FirmwareVersion'", "6.2.0wfwi3.4\n"},
        {"other", "*idn?", "KESTREL INSTRUMENTS,TDS-KX200,KX2000042,1.07\n"},
        {"other", "CHDR OFF;$$IDN?", ""},
        {"other", "*OPC?", "1\n"},
    };
    for (const IdentityCase& c : cases) {
        // Preset::find is dereferenced directly, so every preset named in the rows must exist.
        Engine engine(*Preset::find(c.preset));
        EXPECT_EQ(run(engine, c.message), c.reply) << c.preset << ": " << c.message;
    }
}

TEST(SimEngine, RemembersFrontPanelPointerAndClock) {
    Engine engine(*Preset::find("classic"));
    // Two codes in one message are kept as two entries, in order, followed by the one from the
    // next message.
    run(engine, "$$SY_FP 3,1;$$SY_FP 52,-2");
    run(engine, "$$SY_FP 10");
    run(engine, "$$SY_XY LBUTTONDOWN,0.500000,0.250000");
    run(engine, "DATE 5,MAR,2024,13,45,10");
    const Instrument state = engine.snapshot();
    EXPECT_EQ(state.frontPanelCodes, (std::vector<std::string>{"3,1", "52,-2", "10"}));
    EXPECT_EQ(state.pointerEvents, std::vector<std::string>{"LBUTTONDOWN,0.500000,0.250000"});
    // Only the prefix up to the tens digit of the minutes is checked, so a clock that has run on
    // since it was set still matches.
    EXPECT_TRUE(run(engine, "CHDR OFF;DATE?").starts_with("5,MAR,2024,13,4"));
}

TEST(SimEngine, CommandLogHoldsEachMessageAsReceived) {
    Engine engine(*Preset::find("classic"));
    run(engine, "CHDR OFF;$$IDN?");
    // A message of spaces only does not enter the log. Logged messages stay whole and are not
    // split at semicolons.
    run(engine, "  ");
    run(engine, "*IDN?");
    EXPECT_EQ(engine.commandLog(), (std::vector<std::string>{"CHDR OFF;$$IDN?", "*IDN?"}));
    engine.clearCommandLog();
    EXPECT_TRUE(engine.commandLog().empty());
}

TEST(SimEngine, EnabledEventRequestsServiceUntilPolled) {
    Engine engine(*Preset::find("classic"));
    // Enabling the event alone does not request service; something must raise it.
    run(engine, "*SRE 1;INE 1");
    EXPECT_FALSE(engine.serviceRequested());
    // *TRG raises the enabled event, which turns on the service request.
    run(engine, "*TRG");
    EXPECT_TRUE(engine.serviceRequested());
    EXPECT_TRUE(engine.takeServiceRequest());
    EXPECT_FALSE(engine.takeServiceRequest()) << "announced once";
    // 0x41 and 0x01 differ by 0x40, the bit the first poll clears. Bit 0x01 stays set.
    EXPECT_EQ(engine.serialPoll(), 0x41);
    EXPECT_EQ(engine.serialPoll(), 0x01) << "the poll clears the request bit";
    // Once INR? has been read in the same message, *STB? reports 0.
    EXPECT_EQ(run(engine, "CHDR OFF;INR?;*STB?"), "1;0\n");
}

TEST(SimEngine, RemoteRs232SetUpIsCheckedWhole) {
    Engine engine(*Preset::find("classic"));
    // EI takes a character code (13). EO takes a quoted string whose \n and \r escapes are stored
    // as the real characters.
    run(engine, "COMM_RS232 EI,13,EO,'\\n\\r',SRQ,\"SRQ\"");
    EXPECT_EQ(engine.rs232().outputEnd, "\n\r");
    // The unknown key XX rejects the whole command, including the EI 10 that came before it.
    run(engine, "COMM_RS232 EI,10,XX,1");
    EXPECT_EQ(engine.rs232().inputEnd, '\r') << "a bad pair leaves every setting";
    // CORS? writes the settings back in the form they were given, with the escapes restored.
    EXPECT_EQ(run(engine, "CHDR OFF;CORS?"), "EI,13,EO,'\\n\\r',SRQ,\"SRQ\"\n");
}

TEST(SimEngine, GeneratorsRepeatWithTheSameSeed) {
    const WaveformGenerator a(Waveshape::Noise, 0.0, 0.2, 7);
    const WaveformGenerator b(Waveshape::Noise, 0.0, 0.2, 7);
    const WaveformGenerator c(Waveshape::Noise, 0.0, 0.2, 8);
    // The same shape, parameters and seed give identical samples, and only the seed differs for c.
    EXPECT_EQ(a.sample(100, 50, 1e-6), b.sample(100, 50, 1e-6));
    EXPECT_NE(a.sample(100, 50, 1e-6), c.sample(100, 50, 1e-6));
    // Asking from index 120 gives the same value as the 21st sample of a window starting at 100,
    // so each sample depends on its index, not on the call.
    EXPECT_EQ(a.sample(120, 1, 1e-6).front(), a.sample(100, 50, 1e-6)[20]);
    const WaveformGenerator square(Waveshape::Square, 1000.0, 0.5, 1);
    // Every sample of the square wave has magnitude 0.5, the value given as its second parameter.
    for (double v : square.sample(0, 100, 1e-5)) {
        EXPECT_EQ(std::abs(v), 0.5);
    }
}

}  // namespace
}  // namespace corvix::sim
