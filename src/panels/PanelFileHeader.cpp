// SPDX-License-Identifier: MIT
#include "panels/PanelFileHeader.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <string_view>

namespace corvix {

namespace {

constexpr size_t kBlockHeaderSize = 11;  // "#9" and nine digits
constexpr size_t kDecodedBytes = 30;
constexpr uint8_t kMagic[] = {0xAA, 0xAA, 0x55, 0x55};
constexpr size_t kVersionHigh = 16;
constexpr size_t kVersionLow = 17;
// The bytes the version is read from; a block header leaves room for fewer than thirty.
constexpr size_t kNeededBytes = kVersionLow + 1;
constexpr size_t kFirstLineLimit = 49;
constexpr std::string_view kScriptMarker = "ConfigurationVBScript";
// The marker counts only past the comment's opening characters.
constexpr size_t kLeastMarkerPosition = 3;

int hexDigit(uint8_t c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

bool isBlankOrTab(char c) {
    return c == ' ' || c == '\t';
}

}  // namespace

std::string PanelFileHeader::versionText(const uint8_t* bytes, size_t size) {
    size = std::min(size, kHeaderBytes);
    std::string version = headerVersion(bytes, size);
    std::string product = commentVersion(bytes, size);
    return product.empty() ? version : product;
}

// Decodes the hex text up to thirty bytes, never past the bytes read: after a block header only
// 24 fit in the sixty. A header whose hex text ends, or holds another character, before the
// version bytes reads as corrupted.
std::string PanelFileHeader::headerVersion(const uint8_t* bytes, size_t size) {
    const size_t start = size > 0 && bytes[0] == '#' ? kBlockHeaderSize : 0;
    std::array<uint8_t, kDecodedBytes> decoded{};
    size_t count = 0;
    for (; count < kDecodedBytes; ++count) {
        const size_t at = start + 2 * count;
        const int high = at + 1 < size ? hexDigit(bytes[at]) : -1;
        const int low = at + 1 < size ? hexDigit(bytes[at + 1]) : -1;
        if (high < 0 || low < 0) {
            break;
        }
        decoded[count] = static_cast<uint8_t>(high << 4 | low);
    }
    if (count < kNeededBytes ||
        !std::equal(std::begin(kMagic), std::end(kMagic), decoded.begin())) {
        return kCorrupted;
    }
    const int version = decoded[kVersionHigh] << 8 | decoded[kVersionLow];
    return version == 0 ? kDevelopment : std::to_string(version);
}

// "' VIREON KE6100A ConfigurationVBScript ..." names the product that saved the script.
std::string PanelFileHeader::commentVersion(const uint8_t* bytes, size_t size) {
    if (size == 0 || bytes[0] != '\'') {
        return {};
    }
    std::string line;
    for (size_t i = 0; i < size && line.size() < kFirstLineLimit; ++i) {
        const char c = static_cast<char>(bytes[i]);
        if (c == '\r' || c == '\n' || c == '.') {
            break;
        }
        line += c;
    }
    const size_t marker = line.find(kScriptMarker);
    if (marker == std::string::npos || marker < kLeastMarkerPosition) {
        return {};
    }
    std::string_view product(line.data(), marker);
    while (!product.empty() && isBlankOrTab(product.back())) {
        product.remove_suffix(1);
    }
    while (!product.empty() && (isBlankOrTab(product.front()) || product.front() == '\'')) {
        product.remove_prefix(1);
    }
    return product.size() > 1 ? std::string(product) : std::string();
}

std::string PanelFileHeader::readVersionText(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return kUnreadable;
    }
    std::array<uint8_t, kHeaderBytes> header{};
    size_t filled = 0;
    while (filled < header.size()) {
        const ssize_t got = ::read(fd, header.data() + filled, header.size() - filled);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            ::close(fd);
            return kUnreadable;
        }
        if (got == 0) {
            break;
        }
        filled += static_cast<size_t>(got);
    }
    ::close(fd);
    return versionText(header.data(), filled);
}

}  // namespace corvix
