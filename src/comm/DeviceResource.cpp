// SPDX-License-Identifier: MIT
#include "comm/DeviceResource.h"

#include <strings.h>

#include <cctype>
#include <vector>

#include "comm/BusKind.h"

namespace corvix {

namespace {

bool startsWithNoCase(const std::string& text, const char* prefix) {
    // A text shorter than the prefix fails at once, so strncasecmp never reads past its end.
    size_t n = std::char_traits<char>::length(prefix);
    return text.size() >= n && strncasecmp(text.c_str(), prefix, n) == 0;
}

bool endsWithNoCase(const std::string& text, const char* suffix) {
    size_t n = std::char_traits<char>::length(suffix);
    // Compares only the last n characters; "gpib0::5::instr" matches "::INSTR".
    return text.size() >= n && strcasecmp(text.c_str() + text.size() - n, suffix) == 0;
}

// A whole decimal number within [low, high]; -1 otherwise.
int numberIn(const std::string& text, int low, int high) {
    // At most six digits keeps value * 10 within an int. Leading zeros are accepted, so "007"
    // gives 7, while "+7" and " 7" give -1.
    if (text.empty() || text.size() > 6) {
        return -1;
    }
    int value = 0;
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c))) {
            return -1;
        }
        value = value * 10 + (c - '0');
    }
    return value >= low && value <= high ? value : -1;
}

std::vector<std::string> splitOn(const std::string& text, const std::string& separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    // "a::b::c" split on "::" gives "a", "b" and "c". Text without the separator gives one part,
    // and a trailing separator gives an empty last part.
    for (size_t at; (at = text.find(separator, start)) != std::string::npos;
         start = at + separator.size()) {
        parts.push_back(text.substr(start, at - start));
    }
    parts.push_back(text.substr(start));
    return parts;
}

std::optional<DeviceResource> gpib(const std::string& boardText, const std::string& addressText,
                                   std::string& error) {
    // Board 0 to 3 maps to kBusGpib0 plus the board. The address is rebuilt from its number, so
    // "05" is stored as "5".
    int board = numberIn(boardText, 0, 3);
    int address = numberIn(addressText, 1, 31);
    if (board < 0 || address < 0) {
        error = "a GPIB resource needs a board from 0 to 3 and an address from 1 to 31";
        return std::nullopt;
    }
    return DeviceResource{false, kBusGpib0 + board, std::to_string(address), {}};
}

std::optional<DeviceResource> network(const std::string& host, std::string& error) {
    if (host.empty()) {
        error = "a network resource needs a host name or address";
        return std::nullopt;
    }
    // One colon separates a port; more than one is an address of the newer protocol.
    size_t colon = host.find(':');
    // "scope:5025" passes; ":5025", "scope:" and "scope:0" fail. "fe80::1" has two colons and
    // passes unchanged.
    if (colon != std::string::npos && colon == host.rfind(':') &&
        (colon == 0 || numberIn(host.substr(colon + 1), 1, 65535) < 0)) {
        error = "'" + host + "' is not HOST[:PORT] with a port from 1 to 65535";
        return std::nullopt;
    }
    return DeviceResource{false, kBusNetwork, host, {}};
}

std::optional<DeviceResource> serial(const std::string& port, const std::string& settings,
                                     std::string& error) {
    if (port.empty()) {
        error = "a serial resource needs a port (1 to 4, or a device path)";
        return std::nullopt;
    }
    // Settings may be empty, and are then handed on empty.
    return DeviceResource{false, kBusRs232, port, settings};
}

std::optional<DeviceResource> parseVisa(const std::string& text, std::string& error) {
    // The caller checked the "::INSTR" suffix, so 7 characters exist to drop. Splitting always
    // yields at least one part, so parts[0] exists.
    std::vector<std::string> parts = splitOn(text.substr(0, text.size() - 7), "::");
    const std::string& head = parts[0];
    // Extra fields are allowed, as in "TCPIP0::host::inst0::INSTR"; only the host field is used.
    if (startsWithNoCase(head, "TCPIP") && parts.size() >= 2) {
        return network(parts[1], error);
    }
    if (startsWithNoCase(head, "GPIB") && parts.size() == 2) {
        // "GPIB::7::INSTR" reads as board 0, and "GPIB2::7::INSTR" as board 2.
        return gpib(head.size() == 4 ? "0" : head.substr(4), parts[1], error);
    }
    if (startsWithNoCase(head, "ASRL") && parts.size() == 1) {
        // "ASRL/dev/ttyUSB0::INSTR" gives port "/dev/ttyUSB0", and "ASRL3::INSTR" gives port "3".
        return serial(head.substr(4), {}, error);
    }
    error = "unknown VISA resource '" + text + "'";
    return std::nullopt;
}

}  // namespace

std::optional<DeviceResource> DeviceResource::parse(const std::string& text, std::string& error) {
    // The match ignores case, so "ACTIVE" also selects the active device.
    if (strcasecmp(text.c_str(), "active") == 0) {
        return DeviceResource{true, 0, {}, {}};
    }
    // The VISA form is tested first, so its "::" separators never reach the colon handling of the
    // prefixed forms below.
    if (endsWithNoCase(text, "::INSTR")) {
        return parseVisa(text, error);
    }
    if (startsWithNoCase(text, "net:")) {
        return network(text.substr(4), error);
    }
    if (startsWithNoCase(text, "serial:")) {
        std::string rest = text.substr(7);
        // "serial:3,9600,8,N,1" gives port "3" with settings "9600,8,N,1"; without a comma the
        // settings are empty.
        size_t comma = rest.find(',');
        return serial(rest.substr(0, comma),
                      comma == std::string::npos ? std::string() : rest.substr(comma + 1), error);
    }
    if (startsWithNoCase(text, "gpib:")) {
        // "gpib:0:12" gives two parts; "gpib:0" and "gpib:0:12:1" are refused.
        std::vector<std::string> parts = splitOn(text.substr(5), ":");
        if (parts.size() == 2) {
            return gpib(parts[0], parts[1], error);
        }
        error = "a GPIB resource is gpib:BOARD:ADDRESS";
        return std::nullopt;
    }
    error = "unknown device resource '" + text +
            "' (net:HOST[:PORT], serial:PORT[,SETTINGS], gpib:BOARD:ADDRESS or active)";
    return std::nullopt;
}

}  // namespace corvix
