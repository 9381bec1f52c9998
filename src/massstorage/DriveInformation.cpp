// SPDX-License-Identifier: MIT
#include "massstorage/DriveInformation.h"

#include "massstorage/MediaKinds.h"

#include <charconv>

namespace corvix {

namespace {

// A reply shorter than this cannot hold the quoted fields and is refused at once.
constexpr std::size_t kShortestReply = 11;
constexpr std::string_view kFieldBreak = "\",\"";

// An unsigned decimal number at the start of text, which then starts after it.
bool readNumber(std::string_view& text, uint64_t& value) {
    // from_chars fails when no digit starts the text or the value overflows 64 bits. On success
    // text is advanced past the digits.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc()) {
        return false;
    }
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    return true;
}

// The reply is read field by field: the opening quote, the type name, a second field that is
// skipped, the label, the free size, the total size and an optional access field. For
// "Local","FAT","DATA",1000,2000,"RW" it gives label DATA, free 1000, size 2000 and access RW.
bool parseInto(std::string_view reply, DriveInformation& info) {
    if (reply.size() < kShortestReply || reply.front() != '"') {
        return false;
    }
    std::string_view rest = reply.substr(1);
    const std::size_t typeEnd = rest.find(kFieldBreak);
    if (typeEnd == std::string_view::npos) {
        return false;
    }
    info.driveType = MediaKinds::driveTypeFromName(rest.substr(0, typeEnd));
    rest.remove_prefix(typeEnd + kFieldBreak.size());
    const std::size_t secondEnd = rest.find(kFieldBreak);
    // An unrecognised type name fails the whole parse, even if the other fields are well formed.
    if (info.driveType == kDriveUnknown || secondEnd == std::string_view::npos) {
        return false;
    }
    rest.remove_prefix(secondEnd + kFieldBreak.size());
    const std::size_t labelEnd = rest.find("\",");
    if (labelEnd == std::string_view::npos) {
        return false;
    }
    info.volumeLabel = rest.substr(0, labelEnd);
    rest.remove_prefix(labelEnd + 2);
    if (!readNumber(rest, info.freeBytes) || rest.empty() || rest.front() != ',') {
        return false;
    }
    rest.remove_prefix(1);
    if (!readNumber(rest, info.sizeBytes)) {
        return false;
    }
    const std::size_t accessStart = rest.find(",\"");
    // The access field is optional; without it the parse still succeeds with empty accessText.
    if (accessStart != std::string_view::npos) {
        rest.remove_prefix(accessStart + 2);
        info.accessText = rest.substr(0, rest.find('"'));
    }
    return true;
}

}  // namespace

DriveInformation DriveInformation::parse(std::string_view reply) {
    DriveInformation info;
    if (!parseInto(reply, info)) {
        // On failure the partly filled info is thrown away, so a half-read reply never yields a
        // label or sizes.
        return DriveInformation{};
    }
    return info;
}

}  // namespace corvix
