// SPDX-License-Identifier: MIT
#include "cli/CliSnapshotCommands.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>

#include "cli/CliCommands.h"
#include "comm/DeviceRegistry.h"
#include "shell/AppContext.h"
#include "shell/Strings.h"
#include "shell/UserInterface.h"
#include "snapshot/CSnapshotDoc.h"

namespace corvix {

namespace {

// One title more than the document's columns: the first column holds each row's valueId, the rest
// the row's columns in order.
constexpr std::array<const char*, CSnapshotDoc::kColumns + 1> kTitles = {
    "ID",      "Parameter", "Definition", "Value", "State", "Source1",
    "Source2", "Arg1",      "Arg2",       "Arg3",  "Arg4"};

using Line = std::array<std::string, kTitles.size()>;

}  // namespace

int CliSnapshotCommands::failed(const std::string& what) {
    ui().showMessage(what, MessageIcon::Error);
    return CliCommands::kFailed;
}

int CliSnapshotCommands::usage() {
    ui().showMessage(std::string("usage: corvix-cli ") + kUsage, MessageIcon::Error);
    return CliCommands::kUsage;
}

int CliSnapshotCommands::snapshot(const std::vector<std::string>& arguments) {
    const std::string action = arguments.empty() ? "" : arguments[0];
    if ((action == "list" || action == "eval") && arguments.size() == 1) {
        return list(action == "eval");
    }
    if (action == "add" && arguments.size() >= 2 && arguments.size() <= 4) {
        return add(arguments);
    }
    if (action == "remove" && arguments.size() == 2) {
        return remove(arguments[1]);
    }
    return usage();
}

std::unique_ptr<CSnapshotDoc> CliSnapshotCommands::openDoc(DeviceRegistry* devices) {
    // Without a registry the document is built on m_noDevices, a default-constructed member that
    // lives as long as this object and so outlives the returned document in the callers.
    auto doc = std::make_unique<CSnapshotDoc>(devices ? *devices : m_noDevices);
    return doc->open() ? std::move(doc) : nullptr;
}

int CliSnapshotCommands::list(bool evaluate) {
    // Only eval asks for the instrument; a plain list opens the database with no devices at all.
    DeviceRegistry* devices = evaluate ? m_devices() : nullptr;
    // When eval gets no devices, m_devices has already said why, so the database is not opened.
    std::unique_ptr<CSnapshotDoc> doc = evaluate && !devices ? nullptr : openDoc(devices);
    if (!doc) {
        return CliCommands::kFailed;
    }
    print(*doc, evaluate);
    return CliCommands::kOk;
}

void CliSnapshotCommands::print(CSnapshotDoc& doc, bool evaluate) {
    std::vector<Line> lines;
    Line titles;
    std::copy(kTitles.begin(), kTitles.end(), titles.begin());
    // The titles go in as the first line so they take part in the width calculation below.
    lines.push_back(titles);
    for (const CSnapshotDoc::Row& row : doc.rebuild(evaluate)) {
        Line line;
        line[0] = std::to_string(row.valueId);
        std::copy(row.columns.begin(), row.columns.end(), line.begin() + 1);
        lines.push_back(line);
    }
    // Each column's width ends up as its longest cell over the titles and all rows.
    std::array<size_t, kTitles.size()> widths{};
    for (const Line& line : lines) {
        for (size_t i = 0; i < line.size(); ++i) {
            widths[i] = std::max(widths[i], line[i].size());
        }
    }
    for (const Line& line : lines) {
        std::string text;
        for (size_t i = 0; i < line.size(); ++i) {
            // Every cell is padded to its column width plus two spaces: in a column 5 wide, "12"
            // gets 5 - 2 + 2 = 5 spaces.
            text += line[i] + std::string(widths[i] - line[i].size() + 2, ' ');
        }
        // The padding after the last cell is cut, so no line ends in spaces.
        m_out << text.substr(0, text.find_last_not_of(' ') + 1) << "\n";
    }
}

int CliSnapshotCommands::add(const std::vector<std::string>& arguments) {
    std::unique_ptr<CSnapshotDoc> doc = openDoc(nullptr);
    if (!doc) {
        return CliCommands::kFailed;
    }
    const std::string& name = arguments[1];
    std::optional<CSnapshotDoc::Definition> definition = doc->definitionByName(name);
    if (!definition) {
        return failed(formatText(text(StringId::SnapshotNoSuchParameter), name.c_str()));
    }
    // arguments[0] is "add" and [1] the name, so sources holds zero to two words, as snapshot()
    // allows 2 to 4 arguments.
    std::vector<std::string> sources(arguments.begin() + 2, arguments.end());
    if (static_cast<int>(sources.size()) > definition->sources) {
        return failed(formatText(text(StringId::SnapshotTooManySources), name.c_str(),
                                 definition->sources, static_cast<int>(sources.size())));
    }
    // Sources not named are the first inputs in order: the parameter can be evaluated at once.
    for (size_t i = sources.size(); i < static_cast<size_t>(definition->sources); ++i) {
        sources.push_back("C" + std::to_string(i + 1));
    }
    // Pads with empty strings when fewer than two, and drops any beyond the second; a parameter
    // with no sources thus passes "C1" and "".
    sources.resize(2);
    std::optional<long> added = doc->addParameter(
        definition->parameterId, sources[0].empty() ? "C1" : sources[0], sources[1]);
    if (!added) {
        return CliCommands::kFailed;
    }
    // Prints the new result's id, the number remove takes.
    m_out << *added << "\n";
    return CliCommands::kOk;
}

int CliSnapshotCommands::remove(const std::string& id) {
    char* end = nullptr;
    long valueId = std::strtol(id.c_str(), &end, 10);
    // Only whole decimal text above zero is an id: "12" passes, while "12a", "0", "-3" and "" are
    // usage errors.
    if (id.empty() || *end != '\0' || valueId <= 0) {
        return usage();
    }
    std::unique_ptr<CSnapshotDoc> doc = openDoc(nullptr);
    if (!doc) {
        return CliCommands::kFailed;
    }
    // Looking the id up first gives an unknown id its own message instead of a bare failed
    // removal.
    if (!doc->properties(valueId)) {
        return failed(formatText(text(StringId::SnapshotNoSuchResult), id.c_str()));
    }
    // A database that refuses the change says so itself.
    return doc->removeResults({valueId}) == 1 ? CliCommands::kOk : CliCommands::kFailed;
}

}  // namespace corvix
