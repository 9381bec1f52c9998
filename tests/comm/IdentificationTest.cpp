// SPDX-License-Identifier: MIT
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "comm/InstrumentIdentification.h"
#include "support/ScriptedLink.h"

using testing::ElementsAre;
using testing::IsEmpty;

namespace corvix {
namespace {

// A scripted link that answers each command it knows with a fixed reply; a command it does
// not know gets no reply, as from an instrument that stays silent.
class AnsweringLink : public test::ScriptedLink {
public:
    // Keyed by the exact command text, case and spacing included; a command missing from the map
    // is still written but never answered.
    std::map<std::string, std::string> answers;

    int WriteString(const std::string& command) override {
        int sent = ScriptedLink::WriteString(command);
        auto found = answers.find(command);
        // A reply is queued only when the scripted write succeeded, so a link set to fail its
        // writes gets no answers either.
        if (sent && found != answers.end()) {
            replies.push_back(found->second);
        }
        return sent;
    }
};

// The answers of a classic instrument with command headers on (the power-on mode).
std::map<std::string, std::string> classicAnswers(const std::string& identity,
                                                  const std::string& extendedIdentity) {
    // Every reply except the two CHDR OFF queries carries a header such as *IDN or *OPT, which
    // identification is expected to strip. CHDR? reports SHORT, the mode written back after each
    // CHDR OFF query.
    return {
        {"*idn?", "*IDN " + identity + "\n"},       {"*opt?", "*OPT VGAC,MC0\n"},
        {"$$OP_PRESENT? HW", "$$OP_PRE 0\n"},       {"CHDR?", "CHDR SHORT\n"},
        {"CHDR OFF;$$SY_MEMORY_INFO?", "32,8,4\n"}, {"CHDR OFF;$$IDN?", extendedIdentity + "\n"},
    };
}

struct VersionCase {
    const char* text;
    int number;
};

class VersionNumberTest : public testing::TestWithParam<VersionCase> {};

TEST_P(VersionNumberTest, ReadsMajorMiddleAndLastPart) {
    EXPECT_EQ(DeviceLink::VersionNumber(GetParam().text), GetParam().number) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(Texts, VersionNumberTest,
                         testing::Values(VersionCase{"9.2", 90200}, VersionCase{"3.2.1", 30201},
                                         VersionCase{"8.1.0", 80100}, VersionCase{"1.07", 10700},
                                         VersionCase{"1.2.3.4", 10204},
                                         VersionCase{"6.2.0wfwi3.4", 60204},
                                         VersionCase{"1.x.3", 10003}, VersionCase{"a.b", 0},
                                         VersionCase{".5", 500}, VersionCase{"10", 0},
                                         VersionCase{"", 0}, VersionCase{"99999999999.1", 100},
                                         VersionCase{"300000.0", 0}));

// A raw *idn? reply, with the fields identification should take from it.
struct IdentityCase {
    const char* reply;
    const char* model;
    const char* serialNumber;
    const char* version;
    int versionNumber;
};

class IdentityFieldsTest : public testing::TestWithParam<IdentityCase> {};

TEST_P(IdentityFieldsTest, TakesModelSerialAndVersionFromTheReply) {
    AnsweringLink link;
    // Only *idn? is answered, so these cases exercise the first query alone.
    link.answers["*idn?"] = GetParam().reply;
    link.Identify(false, 1.0f);
    EXPECT_EQ(link.ident.model, GetParam().model);
    EXPECT_EQ(link.ident.serialNumber, GetParam().serialNumber);
    EXPECT_EQ(link.ident.version, GetParam().version);
    EXPECT_EQ(link.ident.versionNumber, GetParam().versionNumber);
    EXPECT_TRUE(link.ident.alive);
}

// The model stops at an underscore or a space (KB342_XL gives KB342), and a *IDN header and
// trailing newline are dropped. Missing fields stay empty with version number 0, and a reply with
// no comma gives the model Unknown yet still counts as alive.
INSTANTIATE_TEST_SUITE_P(
    Replies, IdentityFieldsTest,
    testing::Values(IdentityCase{"VIREON,KB342_XL,SN123,8.1.0", "KB342", "SN123", "8.1.0", 80100},
                    IdentityCase{"*IDN VIREON,KA354 4GS_X,S1,9.2.0\n", "KA354", "S1", "9.2.0",
                                 90200},
                    IdentityCase{"KESTREL INSTRUMENTS,KX200,KX2000042,1.07", "KX200", "KX2000042",
                                 "1.07", 10700},
                    IdentityCase{"ACME,X", "X", "", "", 0}, IdentityCase{"ACME,,,", "", "", "", 0},
                    IdentityCase{"ACME INSTRUMENTS", "Unknown", "", "", 0}));

TEST(IdentificationTest, TheEntryZeroIsThePcAndSendsNothing) {
    AnsweringLink link;
    // Address 0 is the PC entry: identification fills a fixed PC record without writing any
    // command, overriding the model and alive values set beforehand.
    link.address = "0";
    link.answers["*idn?"] = "VIREON,KA354,S,9.2.0";
    link.ident.model = "KA354";
    link.ident.alive = true;
    link.Identify(false, 1.0f);
    EXPECT_EQ(link.ident.model, "Windows");
    EXPECT_EQ(link.ident.modelFamily, kFamilyPc);
    EXPECT_FALSE(link.ident.massStorageCapable);
    EXPECT_FALSE(link.ident.alive);
    EXPECT_EQ(link.GetTimeout(), InstrumentIdentification::kPcTimeout);
    EXPECT_THAT(link.writes, IsEmpty());
}

TEST(IdentificationTest, ANewerGenerationInstrumentIsAskedEverythingInOrder) {
    // The extended identity differs from the base one only by its nova and build 40000 tail, which
    // are expected to set isNova and the build number.
    AnsweringLink link;
    link.answers = classicAnswers("VIREON,KE6100A,KE610A00321,6.2.0",
                                  "VIREON,KE6100A,KE610A00321,6.2.0,nova,build 40000");
    link.answers["*opt?"] = "*OPT 0\n";
    link.answers["$$OP_PRESENT? HW"] = "$$OP_PRE 1\n";
    // Each trace name query is answered with a list of two-character names, and the number of
    // names becomes the matching count; the empty Qx reply gives testCount 0.
    link.answers["VBS? 'return = app.ExecsNameCx'"] = "C1,C2,C3,C4\n";
    link.answers["VBS? 'return = app.ExecsNameFx'"] = "F1,F2,F3,F4,F5,F6,F7,F8\n";
    link.answers["VBS? 'return = app.ExecsNamePx'"] = "P1,P2,P3,P4,P5,P6\n";
    link.answers["VBS? 'return = app.ExecsNameMx'"] = "M1\n";
    link.answers["VBS? 'return = app.ExecsNameQx'"] = "";
    link.answers["$$OP_PRESENT? KF STD"] = "$$OP_PRE 1\n";
    link.answers["CHDR OFF;VBS? 'return = app.FirmwareVersion'"] = "6.2.1wfwi3.4\n";

    link.Identify(false, 2.5f);

    // Each CHDR OFF query sits between a CHDR? that reads the current header mode and a CHDR SHORT
    // that writes it back. The trace name queries come after the extended identity and before the
    // firmware version query.
    EXPECT_THAT(
        link.written(),
        ElementsAre("*idn?", "*opt?", "$$OP_PRESENT? HW", "CHDR?", "CHDR OFF;$$SY_MEMORY_INFO?",
                    "CHDR SHORT", "CHDR?", "CHDR OFF;$$IDN?", "CHDR SHORT",
                    "VBS? 'return = app.ExecsNameCx'", "VBS? 'return = app.ExecsNameFx'",
                    "VBS? 'return = app.ExecsNamePx'", "VBS? 'return = app.ExecsNameMx'",
                    "VBS? 'return = app.ExecsNameQx'", "$$OP_PRESENT? KF STD", "CHDR?",
                    "CHDR OFF;VBS? 'return = app.FirmwareVersion'", "CHDR SHORT"));
    const IdentificationRecord& id = link.ident;
    EXPECT_EQ(id.model, "KE6100A");
    // The firmware reply 6.2.1wfwi3.4 yields the version text 6.2.1, cut before the letters.
    EXPECT_EQ(id.version, "6.2.1");
    EXPECT_EQ(id.versionNumber, 60200) << "the number stays that of the first version text";
    // *OPT 0 counts as no options, so the hardware option answered with 1 leaves HW alone.
    EXPECT_EQ(id.options, "HW");
    EXPECT_EQ(id.modelFamily, kFamilyNewer);
    EXPECT_EQ(id.buildNumber, 40000);
    EXPECT_TRUE(id.isNova);
    EXPECT_TRUE(id.isColor);
    EXPECT_TRUE(id.canTest);
    EXPECT_TRUE(id.massStorageCapable);
    EXPECT_TRUE(id.alive);
    EXPECT_EQ(id.channelCount, 4);
    EXPECT_EQ(id.functionCount, 8);
    EXPECT_EQ(id.parameterCount, 6);
    EXPECT_EQ(id.memoryCount, 1);
    EXPECT_EQ(id.testCount, 0);
    // The memory figures still come from the classic answers' 32,8,4.
    EXPECT_EQ(id.processorMemory, 32);
    EXPECT_EQ(link.savedHeaderModes(), 0u);
    // The 2.5 passed to Identify does not stay on the link afterwards.
    EXPECT_EQ(link.GetTimeout(), 10.0f);
}

struct FamilyCase {
    const char* model;
    const char* version;
    const char* extendedTail;  // appended to the extended identity
    int family;
    int build;
    bool massStorage;
    bool colour;
};

class FamilyRuleTest : public testing::TestWithParam<FamilyCase> {};

TEST_P(FamilyRuleTest, ModelAndExtendedIdentityDecideFamilyAndMassStorage) {
    const FamilyCase& c = GetParam();
    std::string identity = std::string("VIREON,") + c.model + ",SN1," + c.version;
    AnsweringLink link;
    link.answers = classicAnswers(identity, identity + c.extendedTail);
    // These options lack VGAC: classic models then expect no colour, while newer ones expect
    // colour regardless.
    link.answers["*opt?"] = "*OPT MC0\n";
    // Starting from the opposite of the expected value shows that identification wrote the flag
    // rather than leaving it.
    link.ident.massStorageCapable = !c.massStorage;
    link.Identify(true, 1.0f);
    EXPECT_EQ(link.ident.modelFamily, c.family);
    EXPECT_EQ(link.ident.buildNumber, c.build);
    EXPECT_EQ(link.ident.massStorageCapable, c.massStorage);
    EXPECT_EQ(link.ident.isColor, c.colour);
    EXPECT_FALSE(link.ident.isNova);
}

// QXA-120 counts as classic but QXA5005 as newer, and a BUILD tail that is not a number leaves
// build -1. For KF100, mass storage is expected with version 1.3 but not 1.2. With no version text
// it is expected at build 37362, but not at 37361 or with no build at all.
INSTANTIATE_TEST_SUITE_P(
    Models, FamilyRuleTest,
    testing::Values(FamilyCase{"KA354", "9.2.0", "", kFamilyClassic, -1, true, false},
                    FamilyCase{"KA354", "9.2.0", ",BUILD 812", kFamilyClassic, 812, true, false},
                    FamilyCase{"KA354", "9.2.0", ",BUILD x", kFamilyClassic, -1, true, false},
                    FamilyCase{"QXA-120", "1.0", "", kFamilyClassic, -1, true, false},
                    FamilyCase{"QXA5005", "1.3", "", kFamilyNewer, -1, true, true},
                    FamilyCase{"KF100", "1.2", ",BUILD 40000", kFamilyNewer, 40000, false, true},
                    FamilyCase{"KF100", "1.3", "", kFamilyNewer, -1, true, true},
                    FamilyCase{"KF100", "", ",BUILD 37362", kFamilyNewer, 37362, true, true},
                    FamilyCase{"KF100", "", ",BUILD 37361", kFamilyNewer, 37361, false, true},
                    FamilyCase{"KF100", "", "", kFamilyNewer, -1, false, true}));

TEST(IdentificationTest, BasicAnswerFamiliesAndOtherMakersGetOnlyTheFirstQuery) {
    // Models KH205, 5534 and 5610, another maker, and the maker name in lower case all stop after
    // *idn?, so the maker match depends on case.
    for (const char* identity : {"VIREON,KH205,S,1.0", "VIREON,5534,S,2.1", "VIREON,5610,S,2.1",
                                 "KESTREL INSTRUMENTS,KX200,S,1.07", "vireon,KA354,S,9.2"}) {
        AnsweringLink link;
        link.answers = classicAnswers(identity, identity);
        link.Identify(false, 1.0f);
        EXPECT_THAT(link.written(), ElementsAre("*idn?")) << identity;
        EXPECT_TRUE(link.ident.alive);
        EXPECT_FALSE(link.ident.canTest);
        EXPECT_EQ(link.ident.modelFamily, kFamilyUnknown);
    }
}

struct OptionsCase {
    const char* options;
    const char* hardware;
    const char* expected;
};

class ReadOptionsTest : public testing::TestWithParam<OptionsCase> {};

TEST_P(ReadOptionsTest, AddsTheHardwareOption) {
    AnsweringLink link;
    link.answers["*opt?"] = GetParam().options;
    link.answers["$$OP_PRESENT? HW"] = GetParam().hardware;
    link.ident.options = "stale";
    // The return value is expected to say whether the resulting options text is non-empty.
    EXPECT_EQ(link.ReadOptions(), *GetParam().expected != '\0');
    EXPECT_EQ(link.ident.options, GetParam().expected);
}

// A reply of 0 means no options, and headers (*OPT, even repeated, $$OP_PRE, $$OP_PRESENT) and
// trailing whitespace are dropped. A hardware reply of 1 appends HW after a comma even with
// nothing before it, giving ,HW; an empty hardware reply counts as absent.
INSTANTIATE_TEST_SUITE_P(
    Replies, ReadOptionsTest,
    testing::Values(OptionsCase{"*OPT 0\n", "$$OP_PRE 1\n", "HW"}, OptionsCase{"0", "1", "HW"},
                    OptionsCase{"*OPT VGAC,MC0 \r\n", "$$OP_PRE 0\n", "VGAC,MC0"},
                    OptionsCase{"*OPT VGAC", "$$OP_PRESENT 1", "VGAC,HW"},
                    OptionsCase{"*OPT *OPT FD0", "", "FD0"}, OptionsCase{"", "0", ""},
                    OptionsCase{"", "1", ",HW"}, OptionsCase{" \t\r\n", "1", ",HW"},
                    OptionsCase{" \r\n", "0", ""}));

TEST(IdentificationTest, TraceCountsAreNamesOfTwoCharacters) {
    AnsweringLink link;
    // A two-character name and its comma take three characters, so C1,C2,C3,C4 counts 4 and the
    // 255 characters kept of the Mx reply count 85.
    link.answers["VBS? 'return = app.ExecsNameCx'"] = "C1,C2,C3,C4";
    link.answers["VBS? 'return = app.ExecsNameFx'"] = "F1\n";
    link.answers["VBS? 'return = app.ExecsNamePx'"] = "";
    link.answers["VBS? 'return = app.ExecsNameMx'"] = std::string(255, 'M') + "overflow";
    // The result says whether $$OP_PRESENT? KF STD confirmed the newer generation; the counts are
    // filled even when it did not.
    EXPECT_FALSE(link.ReadTraceCounts()) << "KF STD was not answered";
    EXPECT_EQ(link.ident.channelCount, 4);
    EXPECT_EQ(link.ident.functionCount, 1);
    EXPECT_EQ(link.ident.parameterCount, 0);
    EXPECT_EQ(link.ident.memoryCount, 85) << "the reply is cut at 255 characters";
    EXPECT_EQ(link.ident.testCount, 0) << "no reply counts no trace";
}

TEST(IdentificationTest, OnlyAPlainOneConfirmsTheNewerGeneration) {
    // A header and one trailing newline may surround the 1, but 11, a second newline or an empty
    // reply do not confirm.
    for (auto [answer, confirmed] :
         std::initializer_list<std::pair<const char*, bool>>{{"1", true},
                                                             {"1\n", true},
                                                             {"$$OP_PRE 1", true},
                                                             {"$$OP_PRESENT 1\n", true},
                                                             {"0", false},
                                                             {"11", false},
                                                             {"$$OP_PRE 1\n\n", false},
                                                             {"", false}}) {
        AnsweringLink link;
        link.answers["$$OP_PRESENT? KF STD"] = answer;
        EXPECT_EQ(link.ReadTraceCounts(), confirmed) << answer;
    }
}

struct MemoryCase {
    const char* reply;
    int processor;
    int acquisition;
    int channels;
};

class MemoryInformationTest : public testing::TestWithParam<MemoryCase> {};

TEST_P(MemoryInformationTest, ReadsThreeNumbersUpToTheFirstBadOne) {
    AnsweringLink link;
    link.answers = classicAnswers("VIREON,KA354,S,9.2.0", "VIREON,KA354,S,9.2.0");
    link.answers["CHDR OFF;$$SY_MEMORY_INFO?"] = GetParam().reply;
    link.Identify(false, 1.0f);
    EXPECT_EQ(link.ident.processorMemory, GetParam().processor);
    EXPECT_EQ(link.ident.acquisitionMemory, GetParam().acquisition);
    EXPECT_EQ(link.ident.memoryChannels, GetParam().channels);
}

// Reading stops at the first field that is not a number followed by a comma, and later figures
// stay 0. So 1 ,2,3 stops after 1, while spaces after a comma and a minus sign are read. A first
// figure too large for int leaves all three 0.
INSTANTIATE_TEST_SUITE_P(Replies, MemoryInformationTest,
                         testing::Values(MemoryCase{"32,8,4\n", 32, 8, 4},
                                         MemoryCase{"1, 2, -3", 1, 2, -3},
                                         MemoryCase{"32,x,4", 32, 0, 0},
                                         MemoryCase{"1 ,2,3", 1, 0, 0},
                                         MemoryCase{"32,8", 32, 8, 0}, MemoryCase{"", 0, 0, 0},
                                         MemoryCase{"99999999999,1,1", 0, 0, 0}));

struct ProbeCase {
    const char* name;    // reply to "ID?", null: none
    const char* report;  // reply to "SF11,QU", null: none
    const char* model;
    bool alive;
};

class OtherInstrumentProbeTest : public testing::TestWithParam<ProbeCase> {};

TEST_P(OtherInstrumentProbeTest, NamesTheInstrumentByItsAnswers) {
    AnsweringLink link;
    // ERR is not a usable identity, so identification falls back to CLR and then the ID? and
    // SF11,QU probes.
    link.answers["*idn?"] = "ERR\n";
    if (GetParam().name) {
        link.answers["ID?"] = GetParam().name;
    }
    if (GetParam().report) {
        link.answers["SF11,QU"] = GetParam().report;
    }
    link.Identify(false, 1.0f);
    EXPECT_EQ(link.ident.model, GetParam().model);
    EXPECT_EQ(link.ident.alive, GetParam().alive);
    EXPECT_EQ(link.ident.serialNumber, "");
    EXPECT_EQ(link.ident.versionNumber, 0);
    EXPECT_EQ(link.written().at(1), "CLR");
}

// The ID? reply is kept without trailing whitespace; an empty or missing one passes on to the
// SF11,QU report. There, MA2022 REV 3 and xx2022 give MARC2022, and a report naming model 7001
// gives 7001 Switch. Any non-blank reply counts as alive even when the model stays Unknown, and
// blank replies leave it dead.
INSTANTIATE_TEST_SUITE_P(
    Replies, OtherInstrumentProbeTest,
    testing::Values(ProbeCase{"HALDEN 4410   \n", nullptr, "HALDEN 4410", true},
                    ProbeCase{nullptr, "MA2022 REV 3\n", "MARC2022", true},
                    ProbeCase{"", "xx2022", "MARC2022", true},
                    ProbeCase{nullptr, "KEITH MODEL 7001 SWITCH", "7001 Switch", true},
                    ProbeCase{nullptr, "M2022", "Unknown", true},
                    ProbeCase{nullptr, "MA20", "Unknown", true},
                    ProbeCase{nullptr, "HELLO", "Unknown", true},
                    ProbeCase{" \n", "\n", "Unknown", false},
                    ProbeCase{nullptr, nullptr, "Unknown", false}));

TEST(IdentificationTest, AnInstrumentThatNeverAnswersIsLeftDeadAndCleared) {
    AnsweringLink link;
    link.ident.model = "KA354";
    link.ident.options = "VGAC";
    link.ident.version = "9.2.0";
    link.ident.versionNumber = 90200;
    link.ident.serialNumber = "S";
    link.ident.processorMemory = 32;
    link.ident.alive = true;
    link.ident.canTest = true;
    link.Identify(false, 0.5f);
    // Fields left from an earlier identification are cleared, and the model becomes Unknown.
    EXPECT_THAT(link.written(), ElementsAre("*idn?", "CLR", "ID?", "SF11,QU"));
    EXPECT_EQ(link.ident.model, "Unknown");
    EXPECT_EQ(link.ident.options, "");
    EXPECT_EQ(link.ident.version, "");
    EXPECT_EQ(link.ident.serialNumber, "");
    EXPECT_EQ(link.ident.versionNumber, 0);
    EXPECT_EQ(link.ident.processorMemory, 0);
    EXPECT_FALSE(link.ident.alive);
    EXPECT_FALSE(link.ident.canTest);
    EXPECT_EQ(link.GetTimeout(), 10.0f);
}

TEST(IdentificationTest, ALinkThatCannotSendStopsAtTheFirstProbe) {
    AnsweringLink link;
    link.failWrites = true;
    link.Identify(false, 0.5f);
    // Because the very first write fails, the model stays empty rather than becoming Unknown.
    EXPECT_EQ(link.ident.model, "");
    EXPECT_FALSE(link.ident.alive);
    EXPECT_EQ(link.GetTimeout(), 10.0f);
}

TEST(IdentificationTest, AnUnreadableHeaderModeLeavesTheCallersSavedModeAlone) {
    AnsweringLink link;
    link.answers = classicAnswers("VIREON,KA354,S,9.2.0", "VIREON,KA354,S,9.2.0");
    link.answers["CHDR?"] = "CHDR LONG";
    // The caller's own saved mode, LONG, is pending before identification runs.
    ASSERT_EQ(link.SaveHeaderMode(), 1);
    link.answers["CHDR?"] = "garbled";
    // With the header mode unreadable, identification is expected to add no saved mode of its own
    // and still read the memory figures, leaving the caller's one saved mode for RestoreHeaderMode
    // to write back.
    link.Identify(true, 1.0f);
    EXPECT_EQ(link.savedHeaderModes(), 1u);
    EXPECT_EQ(link.RestoreHeaderMode(), 1);
    EXPECT_EQ(link.written().back(), "CHDR LONG");
    EXPECT_EQ(link.ident.processorMemory, 32);
}

}  // namespace
}  // namespace corvix
