// SPDX-License-Identifier: MIT
#include "comm/SerialSettings.h"

#include <charconv>
#include <vector>

#include "shell/Strings.h"

namespace corvix {

namespace {

// Turns the comma-separated settings text into SerialSettings and back into canonical text. Each
// field is cut out, stripped of surrounding spaces, and read by its own helper. A missing or
// unreadable field keeps the struct's default, except parity and stop bits, which fall back to
// none and one.
std::string_view trimmed(std::string_view field) {
    while (!field.empty() && field.front() == ' ') {
        field.remove_prefix(1);
    }
    while (!field.empty() && field.back() == ' ') {
        field.remove_suffix(1);
    }
    return field;
}

std::vector<std::string_view> fieldsOf(std::string_view text) {
    std::vector<std::string_view> fields;
    size_t start = 0;
    // The test uses <= so a trailing comma still yields an empty last field: "9600," gives "9600"
    // and "". Empty text gives one empty field.
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        size_t end = comma == std::string_view::npos ? text.size() : comma;
        fields.push_back(trimmed(text.substr(start, end - start)));
        start = end + 1;
    }
    return fields;
}

int numberOr(std::string_view field, int fallback) {
    int value = 0;
    auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    // Reads only a leading number: "7x" gives 7, while "abc", an empty field or an out-of-range
    // value give the fallback.
    return error == std::errc() && end != field.data() ? value : fallback;
}

int parityOf(std::string_view field) {
    // Only the first letter counts, so "Even" and "e" both mean even, and any other letter means
    // no parity.
    char first = field.empty() ? ' ' : field.front();
    if (first == 'E' || first == 'e') {
        return SerialSettings::kEvenParity;
    }
    if (first == 'O' || first == 'o') {
        return SerialSettings::kOddParity;
    }
    return SerialSettings::kNoParity;
}

int stopBitsOf(std::string_view field) {
    // The field must match exactly after trimming: "2.0" gives one stop bit.
    if (field == "2") {
        return SerialSettings::kTwoStopBits;
    }
    if (field == "1.5") {
        return SerialSettings::kOneAndHalfStopBits;
    }
    return SerialSettings::kOneStopBit;
}

}  // namespace

SerialSettings SerialSettings::parse(std::string_view text) {
    std::vector<std::string_view> fields = fieldsOf(text);
    auto field = [&](size_t index) {
        return index < fields.size() ? fields[index] : std::string_view();
    };
    SerialSettings settings;
    settings.baudRate = numberOr(field(0), settings.baudRate);
    settings.dataBits = numberOr(field(1), settings.dataBits);
    settings.parity = parityOf(field(2));
    settings.stopBits = stopBitsOf(field(3));
    // An x anywhere in the whole text turns on XON/XOFF, whatever field it is in.
    settings.xonXoff = text.find_first_of("xX") != std::string_view::npos;
    return settings;
}

std::string SerialSettings::text() const {
    // The tables are indexed by the enum values 0 to 2. Values outside them print as "N," and "1".
    // For example, 9600, 7 data bits, even parity, 1.5 stop bits and XON/XOFF print as
    // "9600,7,E,1.5,x".
    static constexpr const char* kParity[] = {"N,", "O,", "E,"};
    static constexpr const char* kStopBits[] = {"1", "1.5", "2"};
    bool knownParity = parity == kOddParity || parity == kEvenParity;
    bool knownStopBits = stopBits == kOneAndHalfStopBits || stopBits == kTwoStopBits;
    return formatText("%d,%d,", baudRate, dataBits) + kParity[knownParity ? parity : 0] +
           kStopBits[knownStopBits ? stopBits : 0] + (xonXoff ? ",x" : "");
}

}  // namespace corvix
