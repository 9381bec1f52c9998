// SPDX-License-Identifier: MIT
#include "massstorage/MediumStatus.h"

#include "massstorage/MediaKinds.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace corvix {

namespace {

constexpr std::size_t kShortestReply = 10;

// The text up to the next comma; text then starts after that comma (or is empty).
std::string_view nextField(std::string_view& text) {
    const std::size_t comma = text.find(',');
    const std::string_view field = text.substr(0, comma);
    text.remove_prefix(comma == std::string_view::npos ? text.size() : comma + 1);
    return field;
}

// The integer value of a field, as far as it has digits.
uint64_t numberOf(std::string_view field) {
    while (!field.empty() && std::isspace(static_cast<unsigned char>(field.front()))) {
        field.remove_prefix(1);
    }
    uint64_t value = 0;
    std::from_chars(field.data(), field.data() + field.size(), value);
    return value;
}

bool sameText(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

std::optional<MediumStatus> MediumStatus::parseClassic(std::string_view reply, int kind) {
    if (reply.size() < kShortestReply) {
        return std::nullopt;
    }
    while (!reply.empty() && (reply.back() == '\n' || reply.back() == '\r')) {
        reply.remove_suffix(1);
    }
    // A header ("FCRD ") comes before the first comma; the blank in "No media" does not.
    const std::size_t space = reply.find(' ');
    if (space != std::string_view::npos && reply.substr(0, space).find(',') == std::string::npos) {
        reply.remove_prefix(space + 1);
    }
    MediumStatus status;
    status.statusText = nextField(reply);
    status.accessText = nextField(reply);
    status.freeBytes = numberOf(nextField(reply));
    if (kind == kMemoryCard) {
        status.sizeBytes = numberOf(nextField(reply));
        status.batteryText = reply;
    } else {
        status.sizeBytes = numberOf(reply);
    }
    return status;
}

bool MediumStatus::writeProtected() const {
    return sameText(accessText, "WP");
}

bool MediumStatus::absent() const {
    return sameText(accessText, "No media");
}

}  // namespace corvix
