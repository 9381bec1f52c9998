// SPDX-License-Identifier: MIT
#include "engine/StorageCommands.h"

#include "engine/CommandContext.h"
#include "engine/Instrument.h"
#include "engine/MediaStore.h"
#include "engine/Preset.h"
#include "engine/Text.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace corvix::sim {

namespace {

// (t.month - 1) % 12 keeps a month above 12 within the table.
constexpr std::string_view kMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                        "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

// This is the drive-information answer for a missing or empty drive. It has the same six fields as
// driveInformation: type, file system, label, free bytes, capacity and a status text.
constexpr std::string_view kNoDrive = "\"Unknown\",\"\",\"\",0,0,\"No media\"";

struct PresenceQuery {
    std::string_view header;
    std::string_view word;
};

constexpr PresenceQuery kPresenceQueries[] = {
    {"FCRD", "CARD"}, {"FFLP", "FLPY"}, {"FHDD", "HDD"}, {"FVDISK", "VDISK"}};

// The format is a two-digit day, a three-letter month, a four-digit year and the time to the
// second, separated as the format string shows.
std::string classicDate(const StoredTime& t) {
    char text[32];
    std::snprintf(text, sizeof text, "%02d-%s-%04d %02d:%02d:%02d", t.day,
                  std::string(kMonths[(t.month - 1) % 12]).c_str(), t.year, t.hour, t.minute,
                  t.second);
    return text;
}

// The newer generation shows dd.mm.yy with a two-digit year (year % 100) and no seconds.
std::string novaTime(const StoredTime& t) {
    char text[32];
    std::snprintf(text, sizeof text, "%02d.%02d.%02d %02d:%02d", t.day, t.month, t.year % 100,
                  t.hour, t.minute);
    return text;
}

// "VIREON_1 DIR" style: eight columns of base name, a blank, three of extension.
std::string classicName(const std::string& name) {
    // rfind takes the last dot, so "A.B.C" splits into "A.B" and "C". A leading dot and ".." have
    // no extension. The precision in %-8.8s and %-3.3s both pads and truncates: "SETUPFILE.DAT"
    // becomes "SETUPFIL DAT".
    const std::size_t dot = name.rfind('.');
    const bool hasExtension = dot != std::string::npos && dot != 0 && name != "..";
    const std::string base = hasExtension ? name.substr(0, dot) : name;
    const std::string extension = hasExtension ? name.substr(dot + 1) : "";
    char text[64];
    std::snprintf(text, sizeof text, "%-8.8s %-3.3s", base.c_str(), extension.c_str());
    return text;
}

std::string classicEntry(const std::string& name, const std::string& size, const StoredTime& t) {
    return classicName(name) + " " + size + " " + classicDate(t) + "\r\n";
}

// The root lists only its subdirectories and counts them; any other folder lists only its files. A
// folder that does not exist still answers a header and "0 File(s)" rather than an error. Every
// listing ends with the medium's free bytes.
std::string classicListing(StoredMedium& medium, const std::string& path) {
    const std::string folder = MediaStore::normalizedPath(path);
    std::string text;
    if (folder == "\\") {
        text = "Root Directory of " + medium.word + ":\r\n";
        const auto children = medium.children(folder);
        for (const StoredDirectory* child : children) {
            text += classicEntry(child->name, "     <DIR>", child->time);
        }
        text += "      " + std::to_string(children.size()) + " Directories\r\n";
    } else {
        const StoredDirectory* directory = medium.directory(folder);
        if (directory == nullptr) {
            return " Directory of " + medium.word + ":" + folder + "\r\n      0 File(s)\r\n";
        }
        text = " Directory of " + medium.word + ":" + folder + "\r\n";
        for (const auto& [key, file] : directory->files) {
            char size[16];
            std::snprintf(size, sizeof size, "%10zu", file.content.size());
            text += classicEntry(file.name, size, file.time);
        }
        text += "      " + std::to_string(directory->files.size()) + " File(s)\r\n";
    }
    return text + "   " + std::to_string(medium.freeBytes()) + " bytes free\r\n";
}

std::string novaEntry(const StoredTime& t, const std::string& size, const std::string& name) {
    char text[64];
    // The time takes 16 columns left-justified and the size 20 right-justified, followed by two
    // blanks. That adds up to 39 columns before the name.
    std::snprintf(text, sizeof text, "%-16s %20s  ", novaTime(t).c_str(), size.c_str());
    // The name goes on after column 39 whatever bytes it holds.
    return text + name + "\r\n";
}

// Subdirectories come first, then files with apostrophe-grouped sizes. A missing folder lists
// nothing and reports 0 files and 0 bytes, without an error.
std::string novaListing(StoredMedium& medium, const std::string& path) {
    const std::string folder = MediaStore::normalizedPath(path);
    std::string text = " Volume in drive " + medium.word + " is " + medium.label + "\r\n" +
                       " Directory of " + medium.word + ":" + folder + "\r\n";
    const StoredDirectory* directory = medium.directory(folder);
    std::size_t files = 0;
    std::uint64_t bytes = 0;
    if (directory != nullptr) {
        for (const StoredDirectory* child : medium.children(folder)) {
            text += novaEntry(child->time, "<DIR>    ", child->name);
        }
        for (const auto& [key, file] : directory->files) {
            text +=
                novaEntry(file.time, StorageCommands::groupedSize(file.content.size()), file.name);
            bytes += file.content.size();
        }
        files = directory->files.size();
    }
    return text + "      " + std::to_string(files) + " File(s) " +
           StorageCommands::groupedSize(bytes) + " bytes\r\n" + "   " +
           StorageCommands::groupedSize(medium.freeBytes()) + " bytes free\r\n";
}

// The medium an instrument of either generation names in "DISK,<word>".
StoredMedium* medium(CommandContext& context, const std::vector<std::string>& fields) {
    // A command whose first field is not DISK, or that has no medium field, is a command error. A
    // medium that cannot be found is an execution error. In both cases the error is already
    // recorded when null is returned.
    if (fields.size() < 2 || Text::upper(fields[0]) != "DISK") {
        context.commandError(CommandError::MissingArgument);
        return nullptr;
    }
    StoredMedium* found = context.instrument().media.find(fields[1]);
    if (found == nullptr) {
        context.executionError(ExecutionError::EnvironmentError);
    }
    return found;
}

// Why the medium cannot be written, or None.
ExecutionError writeRefusal(const StoredMedium& medium) {
    // Absence is checked first, so a medium that is both absent and write-protected reports
    // MediumAbsent.
    if (!medium.present) {
        return ExecutionError::MediumAbsent;
    }
    if (medium.writeProtected) {
        return ExecutionError::WriteProtected;
    }
    return ExecutionError::None;
}

std::string driveInformation(const StoredMedium& medium) {
    if (!medium.present) {
        return std::string(kNoDrive);
    }
    return "\"" + medium.driveType + "\",\"VFAT\",\"" + medium.label + "\"," +
           std::to_string(medium.freeBytes()) + "," + std::to_string(medium.capacity) + ",\"" +
           (medium.writeProtected ? "WP" : "RW") + "\"";
}

// "DIR? DISK,HDD,FILE,\"C:\\NAME\"": the date, time and size of one file.
void fileInformation(CommandContext& context, const std::vector<std::string>& fields) {
    // fields[1] names the medium and fields[3] the path. Files are keyed by their uppercased name,
    // so the lookup ignores case as far as MediaStore::upper folds it. Day, month and hour are not
    // zero-padded, for example "5.3.…,9:07,1024".
    const auto location = context.instrument().media.locate(fields[1], fields[3]);
    if (!location || location->directory == nullptr ||
        location->directory->files.count(MediaStore::upper(location->name)) == 0) {
        return context.executionError(ExecutionError::EnvironmentError);
    }
    const StoredFile& file = location->directory->files.at(MediaStore::upper(location->name));
    char text[64];
    std::snprintf(text, sizeof text, "%d.%d.%d,%d:%02d,%zu", file.time.day, file.time.month,
                  file.time.year, file.time.hour, file.time.minute, file.content.size());
    context.reply(text);
}

// The FILE form is answered first, for either generation. INFOS and CURRENT are answered even for
// an absent medium, because the absence check comes after them. On the classic generation, a bare
// "DISK,<medium>" reports the current directory with its leading backslash dropped, so "\WAVES"
// reads "WAVES" and the root stays "\".
void directoryQuery(CommandContext& context) {
    const auto fields = context.fields();
    if (fields.size() == 4 && Text::upper(fields[2]) == "FILE") {
        return fileInformation(context, fields);
    }
    const bool classic = context.instrument().media.classic();
    // The newer generation answers for every letter; a letter without a drive is "Unknown".
    if (!classic && fields.size() == 3 && Text::upper(fields[2]) == "INFOS" &&
        context.instrument().media.find(fields[1]) == nullptr) {
        return context.reply(kNoDrive);
    }
    StoredMedium* found = medium(context, fields);
    if (found == nullptr) {
        return;
    }
    const std::string argument = fields.size() > 2 ? fields[2] : "";
    const std::string keyword = Text::upper(argument);
    if (!classic && keyword == "INFOS") {
        return context.reply(driveInformation(*found));
    }
    if (!classic && keyword == "CURRENT") {
        return context.reply("\"" + found->word + ":" + found->currentDirectory + "\"");
    }
    if (!found->present) {
        return context.executionError(ExecutionError::MediumAbsent);
    }
    if (classic && fields.size() == 2) {
        const std::string current = found->currentDirectory == "\\"
                                        ? found->currentDirectory
                                        : found->currentDirectory.substr(1);
        return context.reply("Directory " + current + " on " + found->word);
    }
    // An empty path lists the current directory.
    const std::string path = argument.empty() ? found->currentDirectory : argument;
    // Each generation lists the same stored directory in its own layout.
    context.reply(classic ? classicListing(*found, path) : novaListing(*found, path));
}

// Switching is checked before the write refusal in directoryAction, so it works on a
// write-protected medium. A path that does not exist leaves the current directory unchanged.
void switchDirectory(CommandContext& context, StoredMedium& target, const std::string& path) {
    if (target.directory(path) == nullptr) {
        return context.executionError(ExecutionError::EnvironmentError);
    }
    target.currentDirectory = MediaStore::normalizedPath(path);
}

// The root itself (empty name), a missing parent, an existing directory and a file of the same
// name in the parent are all refused. Directories are keyed by their uppercased full path, while
// created.name keeps the case given, and the time comes from the instrument's clock.
void createDirectory(CommandContext& context, StoredMedium& target, const std::string& path) {
    const std::string folder = MediaStore::normalizedPath(path);
    const auto [parent, name] = MediaStore::splitName(folder);
    if (name.empty() || target.directory(parent) == nullptr || target.directory(folder) ||
        target.directory(parent)->files.count(MediaStore::upper(name)) != 0) {
        return context.executionError(ExecutionError::EnvironmentError);
    }
    StoredDirectory& created = target.directories[MediaStore::upper(folder)];
    created.name = name;
    created.time = StoredTime::from(context.instrument().clock());
}

// The root is never deleted, and a directory must hold neither files nor subdirectories. When the
// current directory is deleted, the current directory moves up to its parent.
void deleteDirectory(CommandContext& context, StoredMedium& target, const std::string& path) {
    const std::string folder = MediaStore::normalizedPath(path);
    const StoredDirectory* directory = target.directory(folder);
    if (folder == "\\" || directory == nullptr || !directory->files.empty() ||
        !target.children(folder).empty()) {
        return context.executionError(ExecutionError::EnvironmentError);
    }
    target.directories.erase(MediaStore::upper(folder));
    if (MediaStore::upper(target.currentDirectory) == MediaStore::upper(folder)) {
        target.currentDirectory = MediaStore::splitName(folder).first;
    }
}

// "DIRECTORY DISK,<medium>,ACTION,SWITCH|CREATE|DELETE,'<path>'".
void directoryAction(CommandContext& context) {
    // The medium is resolved before the field count is checked, so a bad medium reports its own
    // error first. Only SWITCH bypasses the write refusal below.
    const auto fields = context.fields();
    StoredMedium* target = medium(context, fields);
    if (target == nullptr) {
        return;
    }
    if (fields.size() != 5 || Text::upper(fields[2]) != "ACTION") {
        return context.commandError(CommandError::MissingArgument);
    }
    const std::string action = Text::upper(fields[3]);
    if (action == "SWITCH") {
        return switchDirectory(context, *target, fields[4]);
    }
    if (const ExecutionError refusal = writeRefusal(*target); refusal != ExecutionError::None) {
        return context.executionError(refusal);
    }
    if (action == "CREATE") {
        return createDirectory(context, *target, fields[4]);
    }
    if (action == "DELETE") {
        return deleteDirectory(context, *target, fields[4]);
    }
    context.commandError(CommandError::UnknownKeyword);
}

void directory(CommandContext& context) {
    if (context.command().query) {
        return directoryQuery(context);
    }
    directoryAction(context);
}

// These headers exist only on the classic generation; on the newer one they answer UnknownHeader
// as if unknown. Only CARD adds a battery field: ",OK" when present and ",NONE" when absent.
void presence(CommandContext& context, std::string_view word) {
    StoredMedium* found = context.instrument().media.find(word);
    if (found == nullptr || !context.instrument().media.classic()) {
        return context.commandError(CommandError::UnknownHeader);
    }
    const std::string battery = found->word == "CARD" ? ",OK" : "";
    if (!found->present) {
        return context.reply("NONE,No media,0,0" +
                             std::string(found->word == "CARD" ? ",NONE" : ""));
    }
    context.reply(std::string("OK,") + (found->writeProtected ? "WP," : "RW,") +
                  std::to_string(found->freeBytes()) + "," + std::to_string(found->capacity) +
                  battery);
}

// The write refusal is checked only once the location resolves. A file that is not in its
// directory is still an EnvironmentError, reported after that check.
void deleteFile(CommandContext& context) {
    const auto fields = context.fields();
    if (fields.size() != 4 || Text::upper(fields[0]) != "DISK" ||
        Text::upper(fields[2]) != "FILE") {
        return context.commandError(CommandError::MissingArgument);
    }
    const auto location = context.instrument().media.locate(fields[1], fields[3]);
    if (!location) {
        return context.executionError(ExecutionError::EnvironmentError);
    }
    if (const ExecutionError refusal = writeRefusal(*location->medium);
        refusal != ExecutionError::None) {
        return context.executionError(refusal);
    }
    if (location->directory == nullptr ||
        location->directory->files.erase(MediaStore::upper(location->name)) == 0) {
        context.executionError(ExecutionError::EnvironmentError);
    }
}

struct FormatCommand {
    std::string_view header;
    std::string_view word;  // the classic medium; empty: the newer generation's floppy drive
    std::vector<std::string_view> choices;
};

// The table is a function-local static, so the references that install's handlers capture stay
// valid for the whole program.
const std::vector<FormatCommand>& formatCommands() {
    static const std::vector<FormatCommand> table = {
        {"FORMAT_CARD", "CARD", {}},
        {"FORMAT_FLOPPY", "FLPY", {"HD", "DD", "QUICK", "FULL"}},
        {"FORMAT_HDD", "HDD", {"QUICK", "FULL"}},
        {"FORMAT_VDISK", "VDISK", {}},
    };
    return table;
}

// A command without choices accepts only an empty argument; otherwise the argument must be one of
// the listed words. The newer generation always formats drive "A", whatever the header. The checks
// run in order (choice, drive, write refusal, damage), and format is given the generation.
void format(CommandContext& context, const FormatCommand& command) {
    MediaStore& media = context.instrument().media;
    const std::string choice = Text::normalized(context.command().arguments);
    const bool choiceTaken = command.choices.empty()
                                 ? choice.empty()
                                 : std::find(command.choices.begin(), command.choices.end(),
                                             choice) != command.choices.end();
    if (!choiceTaken) {
        return context.commandError(CommandError::UnknownKeyword);
    }
    StoredMedium* target = media.find(media.classic() ? command.word : "A");
    if (target == nullptr) {
        return context.executionError(ExecutionError::OptionError);
    }
    if (const ExecutionError refusal = writeRefusal(*target); refusal != ExecutionError::None) {
        return context.executionError(refusal);
    }
    if (target->damaged) {
        return context.executionError(ExecutionError::MediumDamaged);
    }
    target->format(media.classic());
}

// "RECALL_PANEL", "EXECUTE" and "<trace>:RECALL" with "DISK,<disk>,FILE,'<name>'": the file
// must be there; what it holds is not looked at.
void useFile(CommandContext& context) {
    const auto fields = context.fields();
    if (fields.size() != 4 || Text::upper(fields[0]) != "DISK" ||
        Text::upper(fields[2]) != "FILE") {
        return context.commandError(CommandError::MissingArgument);
    }
    const auto location = context.instrument().media.locate(fields[1], fields[3]);
    if (!location || location->directory == nullptr ||
        location->directory->files.count(MediaStore::upper(location->name)) == 0) {
        return context.executionError(ExecutionError::EnvironmentError);
    }
    // A RECALL with no trace prefix reports MissingArgument only after the file was found, so a
    // missing file reports EnvironmentError instead.
    if (context.command().header == "RECALL" && context.command().prefix.empty()) {
        context.commandError(CommandError::MissingArgument);
    }
}

// "ALST?": every status register at once; the error registers are read and cleared.
void allStatus(CommandContext& context) {
    // The status byte is only read, while the four take calls each read and clear their register.
    // The fields appear in the order STB, ESR, INR, CMR, EXR.
    Instrument& instrument = context.instrument();
    char text[160];
    std::snprintf(text, sizeof text, "STB,%u,ESR,%u,INR,%u,CMR,%d,EXR,%d",
                  static_cast<unsigned>(instrument.statusByte()), instrument.takeEventStatus(),
                  instrument.takeInternalState(), instrument.takeCommandError(),
                  instrument.takeExecutionError());
    context.reply(text);
}

}  // namespace

// An apostrophe goes in every three digits from the right. For 1234567, at = 7 inserts at 4
// ("1234'567"), at = 4 inserts at 1 ("1'234'567"), and at = 1 ends the loop. 999 stays unchanged.
std::string StorageCommands::groupedSize(unsigned long long bytes) {
    std::string digits = std::to_string(bytes);
    for (std::size_t at = digits.size(); at > 3; at -= 3) {
        digits.insert(at - 3, "'");
    }
    return digits;
}

// These entries use add rather than addIfAbsent. RECALL_PANEL, EXECUTE and RECALL share one
// handler.
void StorageCommands::install(CommandTable& table) {
    using F = CommandForm;
    table.add({"DIR", "DIRECTORY", F::Both, kVendorCommands, directory});
    table.add({"DELETE_FILE", "", F::Set, kVendorCommands, deleteFile});
    table.add({"RECALL_PANEL", "", F::Set, kVendorCommands, useFile});
    table.add({"EXECUTE", "", F::Set, kVendorCommands, useFile});
    table.add({"RECALL", "", F::Set, kVendorCommands, useFile});
    table.add({"ALST", "ALL_STATUS", F::Query, kVendorCommands, allStatus});
    table.add({"$$SY_MENU_TEXT", "", F::Query, kVendorCommands,
               [](CommandContext& context) { context.replyBare("\"MASS STORAGE\""); }});
    // Each presence handler captures the word of its own table entry, which views a string
    // literal.
    for (const PresenceQuery& query : kPresenceQueries) {
        table.add({std::string(query.header), "", F::Query, kVendorCommands,
                   [word = query.word](CommandContext& context) { presence(context, word); }});
    }
    // command is a reference into the static table from formatCommands, so capturing it by
    // reference stays valid.
    for (const FormatCommand& command : formatCommands()) {
        table.add({std::string(command.header), "", F::Set, kVendorCommands,
                   [&command](CommandContext& context) { format(context, command); }});
    }
}

}  // namespace corvix::sim
