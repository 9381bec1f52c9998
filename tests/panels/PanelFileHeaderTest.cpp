// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/PanelImage.h"
#include "engine/Preset.h"
#include "panels/PanelFileHeader.h"
#include "support/TestContext.h"

namespace corvix {
namespace {

// The hex text of a classic set-up's first 30 bytes: the magic, then the version in bytes 16
// and 17.
std::string classicHex(int version, const char* magic = "AAAA5555") {
    // Four hex digits plus the terminator fit in eight chars; for example 920 gives "0398" and
    // 0x1234 gives "1234".
    char versionHex[8];
    std::snprintf(versionHex, sizeof versionHex, "%04X", version);
    // The result is 60 hex digits (30 bytes): the magic in digits 0–7, then 24 fixed digits, the
    // version in digits 32–35 (bytes 16 and 17), then zeros.
    return std::string(magic) + "00010200" + "4B41333534000000" + versionHex + std::string(24, '0');
}

std::string withBlockHeader(const std::string& hex) {
    char header[16];
    // Prefixes "#9" and the hex text's length as nine decimal digits; for a 60-digit body the
    // header is "#9000000060". Eleven chars plus the terminator fit in 16.
    std::snprintf(header, sizeof header, "#9%09zu", hex.size());
    return header + hex;
}

struct Case {
    const char* name;
    std::string bytes;
    std::string version;
};

class PanelVersionText : public testing::TestWithParam<Case> {};

// The same bytes go through the in-memory parser and through a file on disk, and both must give
// the same text.
TEST_P(PanelVersionText, ComesFromTheFilesFirstBytes) {
    const std::string& bytes = GetParam().bytes;
    EXPECT_EQ(
        PanelFileHeader::versionText(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()),
        GetParam().version);
    test::TempFolder folder;
    // The file is written into a fresh temporary folder, so nothing from another case is read.
    EXPECT_EQ(PanelFileHeader::readVersionText(folder.write("panel", bytes)), GetParam().version);
}

// Dereferences the lookup directly, so the "classic" preset has to exist.
const sim::Preset& classicPreset() {
    return *sim::Preset::find("classic");
}

// Versions show as decimal, so 0x1234 reads "4660". A version of 0 reads "Development". A header
// claiming more bytes than follow is still parsed. Only the digits up to the version must be
// present and hex: cutting at 35 digits fails, while cutting at 41 digits or bad digits after 36
// still parse. Scripts take their text from a leading "'" comment before the marker, trimmed of
// tabs and quotes. A one-char text, a text with a full stop, or a marker beyond about 48 chars all
// fail. Each case is named after its name field.
INSTANTIATE_TEST_SUITE_P(
    Panels, PanelVersionText,
    testing::Values(
        Case{"ClassicFile", withBlockHeader(classicHex(920) + std::string(940, '0')), "920"},
        Case{"ClassicWithoutBlockHeader", classicHex(0x1234) + std::string(40, 'F'), "4660"},
        Case{"SimulatorPanel",
             withBlockHeader(sim::PanelImage::writeClassic(sim::PanelSettings::powerOn(4),
                                                           classicPreset())),
             "920"},
        Case{"LowerCaseHex", classicHex(812, "aaaa5555"), "812"},
        Case{"Corrupted", withBlockHeader(classicHex(920, "AAAA5554")), "! Corrupted"},
        Case{"Development", withBlockHeader(classicHex(0)), "Development"},
        Case{"LyingLength", "#9999999999" + classicHex(920), "920"},
        Case{"ShorterThanTheHeader", "#9000000004AAAA5555", "! Corrupted"},
        Case{"OddHexDigitsBeforeTheVersion", classicHex(920).substr(0, 35), "! Corrupted"},
        Case{"OddHexDigitsAfterTheVersion", classicHex(920).substr(0, 41), "920"},
        Case{"NotHex", "AAAA5555" + std::string(52, 'G'), "! Corrupted"},
        Case{"NotHexAfterTheVersion", classicHex(920).substr(0, 36) + std::string(24, 'G'), "920"},
        Case{"Empty", "", "! Corrupted"},
        Case{"ScriptWithComment",
             "' VIREON KE6100A ConfigurationVBScript ...\r\nOn Error Resume Next\r\n",
             "VIREON KE6100A"},
        Case{"ScriptWithTabsAndQuotes", "'\t' KE6100A\t ConfigurationVBScript\n", "KE6100A"},
        Case{"ScriptWithoutComment", "On Error Resume Next\r\nConfigurationVBScript\r\n",
             "! Corrupted"},
        Case{"MarkerTooEarly", "'  ConfigurationVBScript\r\n", "! Corrupted"},
        Case{"ProductOfOneCharacter", "' X ConfigurationVBScript\r\n", "! Corrupted"},
        Case{"LineEndsAtAFullStop", "' KE 6.2 ConfigurationVBScript\r\n", "! Corrupted"},
        Case{"MarkerPastTheLineLimit", "'" + std::string(48, 'x') + " ConfigurationVBScript\r\n",
             "! Corrupted"}),
    [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

// A missing file and a folder path both give "could not read", not "! Corrupted".
TEST(PanelVersionTextTest, AFileThatCannotBeReadSaysSo) {
    test::TempFolder folder;
    EXPECT_EQ(PanelFileHeader::readVersionText(folder.file("missing.PNL")), "could not read");
    EXPECT_EQ(PanelFileHeader::readVersionText(folder.path()), "could not read");
}

}  // namespace
}  // namespace corvix
