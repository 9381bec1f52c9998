// SPDX-License-Identifier: MIT
#include "cli/ScreenshotFile.h"

#include <QBuffer>
#include <QByteArray>
#include <QFileInfo>
#include <QImage>
#include <cctype>
#include <cstdio>
#include <fstream>

#include "display/ui/DisplayBitmap.h"

namespace corvix {

namespace {

// "-" means standard output for both writesFormatOf and write, so a file literally named "-" can
// never be written.
constexpr const char* kStandardOutput = "-";

// Only the last suffix counts, compared case-insensitively: "shot.BMP" matches, "shot.bmp.png"
// does not.
bool isBitmapName(const std::string& path) {
    return QFileInfo(QString::fromStdString(path)).suffix().compare("bmp", Qt::CaseInsensitive) ==
           0;
}

// The file appears under its name only once all of it is written, so a failed write never
// leaves a partial picture that looks whole.
bool writeWhole(const std::string& path, const char* data, size_t size, std::string& error) {
    // The bytes go to path + ".part" first, truncating any leftover file of that name, and only a
    // successful rename gives them the real name.
    const std::string partial = path + ".part";
    std::ofstream file(partial, std::ios::binary | std::ios::trunc);
    file.write(data, static_cast<std::streamsize>(size));
    file.close();
    // A failed write or close leaves the stream failed; either that or a failed rename deletes the
    // partial file and reports the target path.
    if (!file || std::rename(partial.c_str(), path.c_str()) != 0) {
        std::remove(partial.c_str());
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace

std::string ScreenshotFile::hostOf(const std::string& address) {
    const size_t colon = address.rfind(':');
    std::string host =
        colon == std::string::npos || colon == 0 ? address : address.substr(0, colon);
    // Every character other than a letter, a digit, '.' or '-' becomes '-', so "a/b c" gives
    // "a-b-c".
    for (char& c : host) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-') {
            c = '-';
        }
    }
    // An empty address, or one that was only ":port", leaves nothing, and the name falls back to
    // "scope".
    return host.empty() ? "scope" : host;
}

std::string ScreenshotFile::defaultName(const std::string& host, std::time_t when) {
    std::tm local{};
    // The stamp uses local time, not UTC.
    localtime_r(&when, &local);
    char stamp[32];
    // The stamp is 15 characters plus the terminating NUL, well within the 32-byte buffer.
    std::strftime(stamp, sizeof stamp, "%Y%m%d_%H%M%S", &local);
    return "screenshot_" + hostOf(host) + "_" + stamp + ".png";
}

bool ScreenshotFile::writesFormatOf(const std::string& path) {
    const QString suffix = QFileInfo(QString::fromStdString(path)).suffix();
    // The accepted names are "-", a name with no extension, ".bmp" and ".png"; "shot.jpg" gives
    // false.
    return path == kStandardOutput || suffix.isEmpty() || isBitmapName(path) ||
           suffix.compare("png", Qt::CaseInsensitive) == 0;
}

bool ScreenshotFile::write(const std::vector<uint8_t>& bitmap, const std::string& path,
                           std::ostream& out, std::string& error) {
    // A ".bmp" name receives the captured bytes unchanged, without conversion, so even a bitmap
    // DisplayBitmap cannot decode is saved.
    if (path != kStandardOutput && isBitmapName(path)) {
        return writeWhole(path, reinterpret_cast<const char*>(bitmap.data()), bitmap.size(), error);
    }
    const QImage picture = DisplayBitmap::toImage(bitmap);
    if (picture.isNull()) {
        error = "the instrument sent a picture that cannot be converted to PNG";
        return false;
    }
    QByteArray png;
    // Encoding into memory first means a failed encoding writes nothing to the file or the stream.
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer, "PNG")) {
        error = "PNG encoding failed";
        return false;
    }
    if (path == kStandardOutput) {
        out.write(png.constData(), png.size());
        out.flush();
        // On standard output the stream's state after the flush is the result; error is not set
        // here.
        return static_cast<bool>(out);
    }
    return writeWhole(path, png.constData(), static_cast<size_t>(png.size()), error);
}

}  // namespace corvix
