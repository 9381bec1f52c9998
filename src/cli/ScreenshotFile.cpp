// SPDX-License-Identifier: MIT
#include "cli/ScreenshotFile.h"

#include <QBuffer>
#include <QByteArray>
#include <QFileInfo>
#include <QImage>
#include <cctype>
#include <fstream>

#include "display/ui/DisplayBitmap.h"

namespace corvix {

namespace {

constexpr const char* kStandardOutput = "-";

bool isBitmapName(const std::string& path) {
    return QFileInfo(QString::fromStdString(path)).suffix().compare("bmp", Qt::CaseInsensitive) ==
           0;
}

}  // namespace

std::string ScreenshotFile::hostOf(const std::string& address) {
    const size_t colon = address.rfind(':');
    std::string host =
        colon == std::string::npos || colon == 0 ? address : address.substr(0, colon);
    for (char& c : host) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-') {
            c = '-';
        }
    }
    return host.empty() ? "scope" : host;
}

std::string ScreenshotFile::defaultName(const std::string& host, std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d_%H%M%S", &local);
    return "screenshot_" + hostOf(host) + "_" + stamp + ".png";
}

bool ScreenshotFile::write(const std::vector<uint8_t>& bitmap, const std::string& path,
                           std::ostream& out, std::string& error) {
    if (path != kStandardOutput && isBitmapName(path)) {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(bitmap.data()),
                   static_cast<std::streamsize>(bitmap.size()));
        if (!file.flush()) {
            error = "cannot write " + path;
            return false;
        }
        return true;
    }
    const QImage picture = DisplayBitmap::toImage(bitmap);
    if (picture.isNull()) {
        error = "the instrument sent a picture that cannot be converted to PNG";
        return false;
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer, "PNG")) {
        error = "PNG encoding failed";
        return false;
    }
    if (path == kStandardOutput) {
        out.write(png.constData(), png.size());
        out.flush();
        return static_cast<bool>(out);
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(png.constData(), png.size());
    if (!file.flush()) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace corvix
