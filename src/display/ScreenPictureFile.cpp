// SPDX-License-Identifier: MIT
#include "display/ScreenPictureFile.h"

#include <fcntl.h>

#include <cctype>
#include <cerrno>
#include <cstring>

#include "display/PngEncoder.h"
#include "display/ScreenPixels.h"
#include "shell/PartialFile.h"
#include "shell/PosixFile.h"
#include "shell/Strings.h"

namespace corvix {

namespace {

// Read and write for everyone the user's umask allows, as for any file a program saves.
constexpr int kFileMode = 0666;

// The extension of the file name at the end of path, in lower case; empty without one.
std::string extensionOf(const std::string& path) {
    // The last dot counts only if it comes after the last slash, so "shots.d/picture" has no
    // extension; a name ending in a dot gives an empty extension, which writesFormatOf accepts as
    // PNG.
    const size_t dot = path.rfind('.');
    const size_t slash = path.rfind('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
        return {};
    }
    std::string extension = path.substr(dot + 1);
    for (char& c : extension) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return extension;
}

// Always returns false so callers can return its result directly; error gets the path and the
// reason in the DisplayFileWriteFailed text.
bool refuse(const std::string& path, const std::string& reason, std::string& error) {
    error = formatText(text(StringId::DisplayFileWriteFailed), path.c_str(), reason.c_str());
    return false;
}

// Through a partial file, so a failed write never leaves a picture that looks whole nor
// spoils the one that was there.
bool writeWhole(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error) {
    // The bytes go to partial.path(), not to path; the file under path changes only when commit()
    // succeeds.
    PartialFile partial(path);
    PosixFile file(partial.path(), O_WRONLY | O_CREAT | O_TRUNC, kFileMode);
    // Open, write and close are checked together, so a failure reported by close also refuses the
    // save, with the file's own error number as the reason.
    if (!file.isOpen() || !file.writeAll(bytes.data(), bytes.size()) || !file.close()) {
        return refuse(path, std::strerror(file.error()), error);
    }
    // The reason after a failed commit is taken from errno.
    if (!partial.commit()) {
        return refuse(path, std::strerror(errno), error);
    }
    return true;
}

}  // namespace

std::string ScreenPictureFile::hostOf(const std::string& address) {
    const size_t colon = address.rfind(':');
    std::string host =
        colon == std::string::npos || colon == 0 ? address : address.substr(0, colon);
    for (char& c : host) {
        // Only letters, digits, '.' and '-' are kept; "my scope" becomes "my-scope".
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-') {
            c = '-';
        }
    }
    // An empty address still yields a usable name part.
    return host.empty() ? "scope" : host;
}

std::string ScreenPictureFile::defaultName(const std::string& host, std::time_t when) {
    std::tm local{};
    // The stamp is in the machine's local time; its 15 characters fit the 32-byte buffer.
    localtime_r(&when, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d_%H%M%S", &local);
    return "screenshot_" + hostOf(host) + "_" + stamp + ".png";
}

bool ScreenPictureFile::writesFormatOf(const std::string& path) {
    const std::string extension = extensionOf(path);
    // The extension is compared in lower case, so "SHOT.PNG" and "shot.Bmp" are both accepted.
    return extension.empty() || extension == "bmp" || extension == "png";
}

bool ScreenPictureFile::save(const std::vector<uint8_t>& bitmap, const std::string& path,
                             std::string& error) {
    if (!writesFormatOf(path)) {
        return refuse(path, text(StringId::ScreenPictureFormats), error);
    }
    // Filled only by png() on the PNG path.
    std::string reason;
    // The bitmap is written unchanged, but only after ScreenPixels has parsed it, so a damaged
    // bitmap is refused rather than saved.
    if (extensionOf(path) == "bmp") {
        const ScreenPixels pixels(bitmap);
        return pixels.valid() ? writeWhole(path, bitmap, error)
                              : refuse(path, pixels.reason(), error);
    }
    // Every other accepted name, ".png" or none, gets PNG bytes.
    const std::vector<uint8_t> picture = png(bitmap, reason);
    return picture.empty() ? refuse(path, reason, error) : writeWhole(path, picture, error);
}

std::vector<uint8_t> ScreenPictureFile::png(const std::vector<uint8_t>& bitmap,
                                            std::string& error) {
    const ScreenPixels pixels(bitmap);
    std::vector<uint8_t> picture = PngEncoder::encode(pixels);
    if (picture.empty()) {
        // An unparsable bitmap reports the parse reason; otherwise the encoder itself failed and a
        // generic text is used.
        error = pixels.valid() ? text(StringId::ScreenPicturePngFailed) : pixels.reason();
    }
    return picture;
}

}  // namespace corvix
