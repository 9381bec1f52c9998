// SPDX-License-Identifier: MIT
#include "engine/Engine.h"
#include "engine/StorageCommands.h"

#include <gtest/gtest.h>

#include <string>

namespace corvix::sim {
namespace {

// Checks the Engine's mass-storage commands by running messages straight through execute, with no
// server, and reading EXR? afterwards. Each table case builds a fresh Engine from a preset with
// seed 5 and lets mark set the state of one medium. It then checks that the reply contains a
// fragment and that the execution error matches. Further tests pin the columns of classic
// directory entries, show that the seed alone decides the generated tree, check that a written
// file appears in its directory, and check the digit grouping of sizes.
std::string run(Engine& engine, std::string_view message) {
    return engine.execute(message, Port::Network);
}

// An empty replyPart is always found at position 0, so for such cases only the execution error is
// checked.
struct StorageCase {
    const char* preset;
    const char* media;  // "W": write-protect, "A": absent, "D": damaged the medium after ':'
    const char* message;
    const char* replyPart;  // found in the reply
    int executionError;     // "EXR?" after the message
};

// Strings shorter than 3 characters, such as "", leave the media unchanged. For "W:CARD" the
// letter is 'W' and the medium name starts at index 2. Each letter sets its own flag and clears
// the others, and any other letter leaves the medium present, writable and undamaged.
void mark(Engine& engine, std::string_view media) {
    if (media.size() < 3) {
        return;
    }
    engine.withInstrument([&](Instrument& instrument) {
        // The lookup result is used unchecked, so the named medium must exist in the chosen
        // preset.
        StoredMedium* medium = instrument.media.find(media.substr(2));
        medium->writeProtected = media[0] == 'W';
        medium->present = media[0] != 'A';
        medium->damaged = media[0] == 'D';
    });
}

TEST(SimStorage, MediaAnswerAsTheirKindAndState) {
    const StorageCase cases[] = {
        {"classic", "", "FCRD?", "FCRD OK,RW,", 0},
        {"classic", "", "CHDR OFF;FHDD?", "OK,RW,", 0},
        {"classic", "W:CARD", "FCRD?", "OK,WP,", 0},
        {"classic", "A:FLPY", "FFLP?", "FFLP NONE,No media,0,0", 0},
        {"classic", "", "FVDISK?", "", 0},  // the classic preset has no virtual disk
        {"classic", "", "CHDR OFF;DIR? DISK,CARD", "Directory VIREON_1.DIR ", 0},
        {"classic", "", "CHDR OFF;DIR? DISK,CARD,'\\'", "Root Directory of CARD:\r\nVIREON_1 DIR",
         0},
        {"classic", "", "CHDR OFF;DIR? DISK,CARD,'VIREON_1.DIR'", "PANEL1   PNL ", 0},
        {"classic", "", "CHDR OFF;DIR? DISK,HDD,'VIREON_2.DIR'", " File(s)", 0},
        {"classic", "", "DIRECTORY DISK,CARD,ACTION,SWITCH,'NONE.DIR'", "", 22},
        {"classic", "", "DELETE_FILE DISK,CARD,FILE,'PANEL1.PNL'", "", 0},
        {"classic", "", "DELETE_FILE DISK,CARD,FILE,'MISSING.PNL'", "", 22},
        {"classic", "W:CARD", "DELETE_FILE DISK,CARD,FILE,'PANEL1.PNL'", "", 53},
        {"classic", "", "FORMAT_CARD", "", 0},
        {"classic", "W:CARD", "FORMAT_CARD", "", 53},
        {"classic", "A:CARD", "FORMAT_CARD", "", 50},
        {"classic", "D:FLPY", "FORMAT_FLOPPY HD", "", 54},
        {"classic", "", "FORMAT_FLOPPY XX", "", 0},
        {"classic", "", "FORMAT_VDISK", "", 23},
        {"nova", "", "CHDR OFF;DIR? DISK,C,INFOS", "\"Local\",\"VFAT\",\"SYSTEM\",", 0},
        {"nova", "W:D", "CHDR OFF;DIR? DISK,D,INFOS", "\"WP\"", 0},
        {"nova", "A:D", "CHDR OFF;DIR? DISK,D,INFOS", "\"Unknown\",\"\",\"\",0,0,\"No media\"", 0},
        {"nova", "", "CHDR OFF;DIR? DISK,C,'\\'", "           <DIR>      Traces\r\n", 0},
        {"nova", "", "CHDR OFF;DIR? DISK,C,'\\Traces\\'", "  readme.txt\r\n", 0},
        {"nova", "", "DIR DISK,C,ACTION,CREATE,'C:\\\\New'", "", 0},
        {"nova", "", "DIR DISK,C,ACTION,DELETE,\"C:\\Traces\"", "", 22},  // not empty
        {"nova", "", "DIR DISK,C,ACTION,DELETE,\"C:\\Panels\"", "", 0},
        {"nova", "", "DELETE_FILE DISK,HDD,FILE,'C:\\Traces\\readme.txt'", "", 0},
        {"nova", "", "CHDR OFF;DIR? DISK,HDD,FILE,\"C:\\readme.txt\"", ",", 0},
        {"nova", "", "FORMAT_FLOPPY QUICK", "", 0},
        {"nova", "A:A", "FORMAT_FLOPPY FULL", "", 50},
        {"classic", "", "RECALL_PANEL DISK,CARD,FILE,'PANEL1.PNL';ALST?", "ALST STB,", 0},
        {"classic", "", "RECALL_PANEL DISK,CARD,FILE,'NONE.PNL';ALST?", ",EXR,22", 0},
        {"classic", "", "M1:RECALL DISK,CARD,FILE,'SC1.001'", "", 0},
        {"classic", "", "EXECUTE DISK,CARD,FILE,'MISSING.DSO'", "", 22},
        {"nova", "", "C2:RECALL DISK,HDD,FILE,'C:\\readme.txt'", "", 0},
        {"nova", "", "$$SY_MENU_TEXT?", "\"MASS STORAGE\"", 0},
    };
    for (const StorageCase& c : cases) {
        // SCOPED_TRACE adds the preset, media and message to any failure inside this iteration.
        SCOPED_TRACE(std::string(c.preset) + " " + c.media + " " + c.message);
        // A fresh engine per case keeps deletions, formats and directory changes from carrying
        // into the next case.
        Engine engine(*Preset::find(c.preset), 5);
        mark(engine, c.media);
        EXPECT_NE(run(engine, c.message).find(c.replyPart), std::string::npos);
        // CHDR OFF strips the header so the reply is the bare error number and a newline.
        EXPECT_EQ(run(engine, "CHDR OFF;EXR?"), std::to_string(c.executionError) + "\n");
    }
}

TEST(SimStorage, ClassicEntryLinesKeepTheirColumns) {
    Engine engine(*Preset::find("classic"), 5);
    const std::string listing = run(engine, "CHDR OFF;DIR? DISK,CARD,'VIREON_1.DIR'");
    const std::size_t line = listing.find("PANEL1   PNL ");
    ASSERT_NE(line, std::string::npos);
    // The entry runs from the file name up to the next "\r\n".
    const std::string entry = listing.substr(line, listing.find("\r\n", line) - line);
    // Size from column 13, then an eleven-character date and an eight-character time.
    EXPECT_EQ(entry.size(), 13u + 10 + 1 + 11 + 1 + 8) << entry;
    // Column 8 ends the padded name and column 12 follows the three-letter extension.
    EXPECT_EQ(entry[8], ' ');
    EXPECT_EQ(entry[12], ' ');
}

TEST(SimStorage, SeedGivesTheSameTreeAndAnotherSeedAnother) {
    const char* listing = "CHDR OFF;DIR? DISK,CARD,'VIREON_1.DIR'";
    Engine first(*Preset::find("classic"), 7);
    Engine again(*Preset::find("classic"), 7);
    Engine other(*Preset::find("classic"), 8);
    // Two engines with seed 7 list the same tree, and seed 8 lists a different one.
    EXPECT_EQ(run(first, listing), run(again, listing));
    EXPECT_NE(run(first, listing), run(other, listing));
}

TEST(SimStorage, WrittenFilesAreListedInTheCurrentDirectory) {
    Engine engine(*Preset::find("nova"), 1);
    run(engine, "DIRECTORY DISK,C,ACTION,SWITCH,'\\Traces\\'");
    run(engine, "TRANSFER_FILE DISK,HDD,FILE,'C:\\Traces\\new.txt',#9000000011abc352441c2");
    EXPECT_EQ(run(engine, "CHDR OFF;EXR?"), "0\n");
    // The new file's size, 3, is listed right-aligned before its name.
    EXPECT_NE(
        run(engine, "CHDR OFF;DIR? DISK,C,'\\Traces\\'").find("                   3  new.txt"),
        std::string::npos);
}

TEST(SimStorage, GroupedSizes) {
    EXPECT_EQ(StorageCommands::groupedSize(0), "0");
    EXPECT_EQ(StorageCommands::groupedSize(999), "999");
    // Groups of three digits are separated by an apostrophe, so 1234567 becomes "1'234'567", while
    // values below 1000 are unchanged.
    EXPECT_EQ(StorageCommands::groupedSize(1234567), "1'234'567");
}

}  // namespace
}  // namespace corvix::sim
