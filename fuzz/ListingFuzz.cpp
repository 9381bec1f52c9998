// SPDX-License-Identifier: MIT
// Arbitrary bytes as the instrument's directory listing, in either format and cut into reads
// at any points, and as drive information and medium status replies: every parse ends, reads
// nothing outside its input, and keeps the entries it read before a fault.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "massstorage/DirectoryListing.h"
#include "massstorage/DriveInformation.h"
#include "massstorage/ListingLineReader.h"
#include "massstorage/MediumStatus.h"

namespace {

// The first byte picks the format, the flags, whether reads lose their line ends and the
// largest read; the rest is the reply.
struct Setup {
    bool nova;
    int flags;
    bool serial;
    std::size_t largestRead;
};

Setup setupFrom(uint8_t byte) {
    return {(byte & 1) != 0, ((byte >> 1) & 3), (byte & 8) != 0,
            static_cast<std::size_t>(1 + ((byte >> 4) * 11))};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    const Setup setup = setupFrom(data[0]);
    const std::string_view reply(reinterpret_cast<const char*>(data + 1), size - 1);
    // Read lengths follow the bytes themselves, so the cuts fall anywhere, empty reads too.
    std::size_t at = 0;
    corvix::ListingLineReader lines(
        [&]() -> std::optional<std::string> {
            if (at >= reply.size()) {
                return std::string();
            }
            const std::size_t length =
                static_cast<unsigned char>(reply[at]) % (setup.largestRead + 1);
            const std::string chunk(reply.substr(at, length));
            at += length == 0 ? 1 : length;
            return chunk;
        },
        3, setup.serial);
    corvix::DirectoryListing listing(setup.nova, setup.flags);
    std::size_t kept = 0;
    while (const auto line = lines.next()) {
        if (!listing.takeLine(*line)) {
            break;
        }
        if (listing.entries().size() < kept) {
            __builtin_trap();  // an entry read before was lost
        }
        kept = listing.entries().size();
    }
    corvix::DriveInformation::parse(reply);
    for (int kind = -1; kind <= 4; ++kind) {
        corvix::MediumStatus::parseClassic(reply, kind);
    }
    return 0;
}
