// SPDX-License-Identifier: MIT
#include "engine/PanelImage.h"

#include "engine/HexText.h"
#include "engine/Text.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace corvix::sim {

namespace {

// Classic layout, big-endian: magic at 0–3, layout version at 4–5, total size at 6–7, model at
// 8–15, software version at 16–17, channel count at 18, trigger mode at 19, trigger source at 20,
// time per division at 24–31, trigger delay at 32–39, then one 32-byte slot per channel from byte
// 40.
constexpr std::uint8_t kMagic[] = {0xAA, 0xAA, 0x55, 0x55};
constexpr int kLayoutVersion = 1;
constexpr std::size_t kModelBytes = 8;
constexpr std::size_t kChannelsStart = 40;
constexpr std::size_t kChannelBytes = 32;
// readScript refuses a script whose first line does not contain this marker.
constexpr std::string_view kScriptMarker = "ConfigurationVBScript";
// It is written as the last line; on reading it is skipped like the other boilerplate and its
// value is not checked.
constexpr std::string_view kChecksumText = "ffffffff";
// Settings outside these are no instrument's: a panel that holds them is damaged.
constexpr double kLeastTimePerDivision = 1e-10;
constexpr double kMostTimePerDivision = 1e3;
constexpr double kLeastVoltsPerDivision = 1e-3;
constexpr double kMostVoltsPerDivision = 1e2;
constexpr double kMostVolts = 1e3;

// Big-endian fields, the instrument's own byte order.
class BinaryWriter {
public:
    // Only the low 8 bits are kept. An unknown keyword, whose index is -1, is written as 0xFF, and
    // BinaryReader::keyword then rejects it.
    void byte(int value) { bytes_ += static_cast<char>(value & 0xFF); }
    // High byte first: 920 is written as 0x03 0x98.
    void word(int value) {
        byte(value >> 8);
        byte(value);
    }
    // The IEEE bit pattern is written most significant byte first, so 1.0 becomes 3F F0 00 00 00
    // 00 00 00.
    void number(double value) {
        const auto bits = std::bit_cast<std::uint64_t>(value);
        for (int shift = 56; shift >= 0; shift -= 8) {
            byte(static_cast<int>(bits >> shift));
        }
    }
    // The text is cut or zero-padded to exactly width bytes, so the fields after it stay at fixed
    // offsets.
    void text(std::string_view value, std::size_t width) {
        for (std::size_t i = 0; i < width; ++i) {
            byte(i < value.size() ? value[i] : 0);
        }
    }
    void padTo(std::size_t size) {
        // The reserved space holds what the instrument keeps for later; a set-up read back
        // with other reserved bytes is still a valid set-up.
        for (std::size_t i = bytes_.size(); i < size; ++i) {
            // The filler depends only on the offset, so the same settings always give the same
            // text. For example, byte 21 is (21*7+3)&0xFF = 150. When the data already reaches
            // size, nothing is added.
            byte(static_cast<int>((i * 7 + 3) & 0xFF));
        }
    }
    const std::string& bytes() const { return bytes_; }

private:
    std::string bytes_;
};

class BinaryReader {
public:
    // A reader can start at any offset, which lets readClassic open a separate reader at each
    // fixed field position.
    BinaryReader(std::string_view bytes, std::size_t position)
        : bytes_(bytes), position_(position) {}
    int byte() {
        // Reading past the end returns 0 and sets the flag. Later reads carry on harmlessly, so
        // the caller checks failed() once at the end.
        if (position_ >= bytes_.size()) {
            failed_ = true;
            return 0;
        }
        return static_cast<unsigned char>(bytes_[position_++]);
    }
    int word() {
        // The high byte is read in its own statement: with two byte() calls in one expression,
        // which call runs first would be unspecified.
        const int high = byte();
        return high << 8 | byte();
    }
    double number() {
        // This rebuilds the big-endian pattern written by BinaryWriter::number.
        std::uint64_t bits = 0;
        for (int i = 0; i < 8; ++i) {
            bits = bits << 8 | static_cast<std::uint64_t>(byte());
        }
        return std::bit_cast<double>(bits);
    }
    // The keyword stored as its index in words; a stored index outside the list fails.
    template <std::size_t N>
    std::string keyword(const std::array<std::string_view, N>& words) {
        const auto index = static_cast<std::size_t>(byte());
        if (index >= N) {
            failed_ = true;
            return {};
        }
        return std::string(words[index]);
    }
    bool failed() const { return failed_; }

private:
    std::string_view bytes_;
    std::size_t position_;
    bool failed_ = false;
};

// NaN and infinities fail, and both bounds are inclusive.
bool within(double value, double least, double most) {
    return std::isfinite(value) && value >= least && value <= most;
}

// The channel count is not checked here; readClassic and readScript already fix it to the
// preset's. An attenuation below 1, including the 0 left by a failed script value, rejects the
// panel.
bool plausible(const PanelSettings& settings) {
    if (!within(settings.timePerDivision, kLeastTimePerDivision, kMostTimePerDivision) ||
        !within(std::fabs(settings.triggerDelay), 0.0, kMostTimePerDivision * 10)) {
        return false;
    }
    for (const ChannelSettings& channel : settings.channels) {
        if (!within(channel.voltsPerDivision, kLeastVoltsPerDivision, kMostVoltsPerDivision) ||
            !within(std::fabs(channel.offset), 0.0, kMostVolts) ||
            !within(std::fabs(channel.triggerLevel), 0.0, kMostVolts) || channel.attenuation < 1) {
            return false;
        }
    }
    return true;
}

// The fields use 30 of the slot's 32 bytes. The order must match readChannel field for field.
void writeChannel(BinaryWriter& out, const ChannelSettings& channel) {
    out.number(channel.voltsPerDivision);
    out.number(channel.offset);
    out.number(channel.triggerLevel);
    out.byte(keywordIndex(kCouplings, channel.coupling));
    out.byte(channel.attenuation);
    out.byte(keywordIndex(kOnOff, channel.bandwidthLimit));
    // Stored as 0 or 1; readChannel reads it back through kOnOff, where index 0 is "OFF" and 1 is
    // "ON".
    out.byte(channel.displayed ? 1 : 0);
    out.byte(keywordIndex(kSlopes, channel.triggerSlope));
    out.byte(keywordIndex(kTriggerCouplings, channel.triggerCoupling));
}

ChannelSettings readChannel(BinaryReader& in) {
    ChannelSettings channel;
    channel.voltsPerDivision = in.number();
    channel.offset = in.number();
    channel.triggerLevel = in.number();
    channel.coupling = in.keyword(kCouplings);
    channel.attenuation = in.byte();
    channel.bandwidthLimit = in.keyword(kOnOff);
    channel.displayed = in.keyword(kOnOff) == "ON";
    channel.triggerSlope = in.keyword(kSlopes);
    channel.triggerCoupling = in.keyword(kTriggerCouplings);
    return channel;
}

// A number as the instrument writes it in a script: the shortest text that reads back the
// same, whatever locale the host runs in.
std::string numberText(double value) {
    // to_chars writes neither locale separators nor grouping: 2e-4 becomes "2e-04", and
    // parseNumber reads it back exactly.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// The whole text must be a number: "1.5V", " 1.5" and "+1.5" are all refused.
std::optional<double> parseNumber(std::string_view text) {
    double value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// One named setting of the script form, read and written as text.
struct ScriptField {
    std::string key;
    std::function<std::string()> get;
    std::function<bool(std::string_view)> set;
};

// The lambdas hold a reference, so the field is only valid while the settings it was built from
// exist. Text that is not a number leaves the value unchanged and makes set return false.
ScriptField numberField(std::string key, double& value) {
    return {std::move(key), [&value] { return numberText(value); },
            [&value](std::string_view text) {
                const auto parsed = parseNumber(text);
                value = parsed.value_or(value);
                return parsed.has_value();
            }};
}

template <std::size_t N>
ScriptField keywordField(std::string key, std::string& value,
                         const std::array<std::string_view, N>& words) {
    // The value is written in quotes. set accepts only a quoted word from the list, in exact case:
    // "\"NORM\"" passes, while "NORM" and "\"norm\"" fail.
    return {std::move(key), [&value] { return "\"" + value + "\""; },
            [&value, &words](std::string_view text) {
                if (text.size() < 2 || text.front() != '"' || text.back() != '"' ||
                    keywordIndex(words, text.substr(1, text.size() - 2)) < 0) {
                    return false;
                }
                value = std::string(text.substr(1, text.size() - 2));
                return true;
            }};
}

// The order of the fields is the order writeScript writes them in. Each channel c gets keys under
// "Acquisition.C<c+1>.".
std::vector<ScriptField> scriptFields(PanelSettings& settings) {
    std::vector<ScriptField> fields = {
        numberField("Acquisition.Horizontal.HorScale", settings.timePerDivision),
        numberField("Acquisition.Horizontal.HorOffset", settings.triggerDelay),
        keywordField("Acquisition.TriggerMode", settings.triggerMode, kTriggerModes),
        keywordField("Acquisition.Trigger.Source", settings.triggerSource, kTriggerSources),
    };
    for (std::size_t c = 0; c < settings.channels.size(); ++c) {
        ChannelSettings& channel = settings.channels[c];
        const std::string prefix = "Acquisition.C" + std::to_string(c + 1) + ".";
        fields.push_back(numberField(prefix + "VerScale", channel.voltsPerDivision));
        fields.push_back(numberField(prefix + "VerOffset", channel.offset));
        fields.push_back(numberField(prefix + "TriggerLevel", channel.triggerLevel));
        fields.push_back(keywordField(prefix + "Coupling", channel.coupling, kCouplings));
        // A value that is out of range or not a number is still stored (as 0 if not a number), but
        // set returns false, so readScript refuses the whole panel.
        fields.push_back({prefix + "ProbeAttenuation",
                          [&channel] { return std::to_string(channel.attenuation); },
                          [&channel](std::string_view text) {
                              const auto value = Text::integer(text);
                              channel.attenuation = static_cast<int>(value.value_or(0));
                              return value && *value >= 1 && *value <= 1000;
                          }});
        fields.push_back(keywordField(prefix + "BandwidthLimit", channel.bandwidthLimit, kOnOff));
        fields.push_back(keywordField(prefix + "TriggerSlope", channel.triggerSlope, kSlopes));
        fields.push_back(
            keywordField(prefix + "TriggerCoupling", channel.triggerCoupling, kTriggerCouplings));
        // Only exactly "True" or "False" is accepted; "true" is refused.
        fields.push_back({prefix + "View",
                          [&channel] { return channel.displayed ? "True" : "False"; },
                          [&channel](std::string_view text) {
                              channel.displayed = text == "True";
                              return text == "True" || text == "False";
                          }});
    }
    return fields;
}

// "a\r\nb\n" gives "a" and "b". A final newline adds no empty line, but blank lines inside the
// text are kept as empty views.
std::vector<std::string_view> lines(std::string_view text) {
    std::vector<std::string_view> result;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        result.push_back(line);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    }
    return result;
}

// Applies one "app.<key> = <value>" line; false when the line is none of the script's.
bool applyScriptLine(std::vector<ScriptField>& fields, std::string_view line) {
    constexpr std::string_view kObject = "app.";
    // The separator must be " = " with one space on each side. The key lies between "app." and it,
    // and the value is trimmed.
    const std::size_t equals = line.find(" = ");
    if (line.substr(0, kObject.size()) != kObject || equals == std::string_view::npos) {
        return false;
    }
    const std::string_view key = line.substr(kObject.size(), equals - kObject.size());
    for (ScriptField& field : fields) {
        if (field.key == key) {
            // The first field with that key decides, and a rejected value makes the line fail.
            return field.set(Text::trim(line.substr(equals + 3)));
        }
    }
    return false;
}

// Empty lines, lines starting with ', the two fixed header lines and the checksum text are skipped
// wherever they appear.
bool isScriptBoilerplate(std::string_view line) {
    return line.empty() || line.front() == '\'' || line == "On Error Resume Next" ||
           line == "Set app = CreateObject(\"Vireon.Application\")" || line == kChecksumText;
}

// Field 1 is used as the model and field 3 as the software version. A missing field gives an empty
// string.
std::string identityField(const Preset& preset, std::size_t index) {
    const auto fields = Text::fields(preset.identity);
    return index < fields.size() ? fields[index] : std::string();
}

}  // namespace

// Every non-digit is dropped: "9.2.0" gives 920, and an identity without field 3 gives 0.
int PanelImage::softwareVersion(const Preset& preset) {
    int version = 0;
    for (char c : identityField(preset, 3)) {
        if (c >= '0' && c <= '9') {
            version = version * 10 + (c - '0');
        }
    }
    return version;
}

std::string PanelImage::modelName(const Preset& preset) {
    const std::string model = identityField(preset, 1);
    // An empty model field falls back to the preset's own name.
    return model.empty() ? std::string(preset.name) : model;
}

// kScripting chooses both the writer and the reader, so a preset reads only the form it writes.
std::string PanelImage::write(const PanelSettings& settings, const Preset& preset) {
    return preset.has(kScripting) ? writeScript(settings, preset) : writeClassic(settings, preset);
}

std::optional<PanelSettings> PanelImage::read(std::string_view panel, const Preset& preset) {
    return preset.has(kScripting) ? readScript(panel, preset) : readClassic(panel, preset);
}

std::string PanelImage::writeClassic(const PanelSettings& settings, const Preset& preset) {
    BinaryWriter out;
    for (std::uint8_t byte : kMagic) {
        out.byte(byte);
    }
    out.word(kLayoutVersion);
    // The total size is stored so readClassic can check it along with the layout version.
    out.word(static_cast<int>(kClassicBytes));
    out.text(modelName(preset), kModelBytes);
    out.word(softwareVersion(preset));
    // readClassic requires this count to equal the preset's channel count.
    out.byte(static_cast<int>(settings.channels.size()));
    out.byte(keywordIndex(kTriggerModes, settings.triggerMode));
    out.byte(keywordIndex(kTriggerSources, settings.triggerSource));
    out.padTo(24);
    out.number(settings.timePerDivision);
    out.number(settings.triggerDelay);
    for (std::size_t c = 0; c < settings.channels.size(); ++c) {
        // Padding before each channel puts channel c at byte 40 + 32c, e.g. channel 2 at byte 104.
        out.padTo(kChannelsStart + c * kChannelBytes);
        writeChannel(out, settings.channels[c]);
    }
    out.padTo(kClassicBytes);
    return HexText::encode(out.bytes());
}

std::optional<PanelSettings> PanelImage::readClassic(std::string_view hex, const Preset& preset) {
    // The decoded data must be exactly 512 bytes and start with the magic.
    const auto bytes = HexText::decode(hex);
    if (!bytes || bytes->size() != kClassicBytes ||
        std::string_view(*bytes).substr(0, 4) != std::string_view("\xAA\xAA\x55\x55", 4)) {
        return std::nullopt;
    }
    // The second word is read only when the first matches; either way, a mismatch fails the read.
    BinaryReader in(*bytes, 4);
    const bool knownLayout =
        in.word() == kLayoutVersion && in.word() == static_cast<int>(kClassicBytes);
    // The model at 8–15 and the software version at 16–17 are not compared, so a panel saved under
    // another model or version with the same layout is accepted.
    BinaryReader settingsIn(*bytes, 18);
    const bool sameChannels = settingsIn.byte() == preset.channelCount;
    PanelSettings settings;
    settings.triggerMode = settingsIn.keyword(kTriggerModes);
    settings.triggerSource = settingsIn.keyword(kTriggerSources);
    BinaryReader timebase(*bytes, 24);
    settings.timePerDivision = timebase.number();
    settings.triggerDelay = timebase.number();
    // Every check is collected here. Channels are read only while nothing has failed, and exactly
    // preset.channelCount of them.
    bool failed = !knownLayout || !sameChannels || settingsIn.failed() || timebase.failed();
    for (int c = 0; c < preset.channelCount && !failed; ++c) {
        BinaryReader channelIn(*bytes,
                               kChannelsStart + static_cast<std::size_t>(c) * kChannelBytes);
        settings.channels.push_back(readChannel(channelIn));
        failed = channelIn.failed();
    }
    // The settings are range-checked last, so a well-formed but damaged panel is still refused.
    if (failed || !plausible(settings)) {
        return std::nullopt;
    }
    return settings;
}

std::string PanelImage::writeScript(const PanelSettings& settings, const Preset& preset) {
    // scriptFields needs a non-const reference, so it works on a copy; get only reads from it.
    PanelSettings copy = settings;
    // Lines end in CRLF. The checksum text is the last line and has no line end after it.
    std::string script = "' VIREON " + modelName(preset) + " " + std::string(kScriptMarker) +
                         "\r\n' Saved by software " + identityField(preset, 3) +
                         "\r\nOn Error Resume Next\r\nSet app = "
                         "CreateObject(\"Vireon.Application\")\r\n";
    for (const ScriptField& field : scriptFields(copy)) {
        script += "app." + field.key + " = " + field.get() + "\r\n";
    }
    return script + std::string(kChecksumText);
}

std::optional<PanelSettings> PanelImage::readScript(std::string_view script, const Preset& preset) {
    // The first line must be a comment that contains the marker, otherwise nothing is read.
    const auto all = lines(script);
    if (all.empty() || all.front().substr(0, 1) != "'" ||
        all.front().find(kScriptMarker) == std::string_view::npos) {
        return std::nullopt;
    }
    // Parsing starts from power-on settings, so any setting the script omits keeps its power-on
    // value; a script of header lines alone reads as the power-on panel.
    PanelSettings settings = PanelSettings::powerOn(preset.channelCount);
    std::vector<ScriptField> fields = scriptFields(settings);
    for (std::string_view line : all) {
        // One unknown line or rejected value refuses the whole panel. Because the changes are made
        // to a local copy, the instrument is never changed in part.
        if (!isScriptBoilerplate(line) && !applyScriptLine(fields, line)) {
            return std::nullopt;
        }
    }
    if (!plausible(settings)) {
        return std::nullopt;
    }
    return settings;
}

}  // namespace corvix::sim
