// SPDX-License-Identifier: MIT
#include "comm/InstrumentIdentification.h"

#include <strings.h>

#include <algorithm>
#include <climits>
#include <iterator>
#include <optional>
#include <vector>

#include "comm/DeviceLink.h"
#include "comm/IdentificationRecord.h"

namespace corvix {

namespace {

constexpr int kIdentityCapacity = 255;
constexpr int kOptionsCapacity = 511;
constexpr int kMemoryInfoCapacity = 79;
constexpr int kProbeCapacity = 159;

// A shorter "*idn?" reply cannot hold the four fields; the instrument speaks another language.
constexpr size_t kShortestIdentity = 6;

// The instrument's own answer: makers' names are tested in these spellings only.
constexpr std::string_view kMakerNames[] = {"VIREON", "Vireon"};
// Families that understand no more than "*idn?".
constexpr std::string_view kBasicAnswerFamilies[] = {"KH", "55", "56"};

// Models of the newer generation whose extended identity does not say so.
struct ModelRule {
    std::string_view prefix;
    std::string_view exception;  // a longer prefix that keeps the classic family
};
constexpr ModelRule kNewerGenerationModels[] = {{"KF", {}}, {"QXA", "QXA-"}};

// Newer-generation firmware before this version stores files only from this build on.
constexpr int kFirstMassStorageVersion = 10300;
constexpr int kFirstMassStorageBuild = 37362;

struct TraceCountQuery {
    const char* command;
    int IdentificationRecord::*count;
};
constexpr TraceCountQuery kTraceCountQueries[] = {
    {"VBS? 'return = app.ExecsNameCx'", &IdentificationRecord::channelCount},
    {"VBS? 'return = app.ExecsNameFx'", &IdentificationRecord::functionCount},
    {"VBS? 'return = app.ExecsNamePx'", &IdentificationRecord::parameterCount},
    {"VBS? 'return = app.ExecsNameMx'", &IdentificationRecord::memoryCount},
    {"VBS? 'return = app.ExecsNameQx'", &IdentificationRecord::testCount},
};
// The answers to "$$OP_PRESENT? KF STD" that confirm a newer-generation instrument, in each
// header mode.
constexpr std::string_view kNewerGenerationAnswers[] = {"1", "$$OP_PRE 1", "$$OP_PRESENT 1"};

constexpr int IdentificationRecord::*kMemoryFields[] = {&IdentificationRecord::processorMemory,
                                                        &IdentificationRecord::acquisitionMemory,
                                                        &IdentificationRecord::memoryChannels};

// Other makers' instruments known by their status report ("SF11,QU").
struct OtherInstrument {
    size_t position;  // npos: anywhere in the report
    std::string_view text;
    const char* model;
};
constexpr OtherInstrument kOtherInstruments[] = {
    {2, "2022", "MARC2022"},
    {std::string_view::npos, "MODEL 7001", "7001 Switch"},
};
constexpr const char* kUnknownModel = "Unknown";

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

bool contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

void dropTrailingLineFeed(std::string& text) {
    if (!text.empty() && text.back() == '\n') {
        text.pop_back();
    }
}

std::string trimmedRight(std::string text) {
    while (!text.empty() && isBlank(text.back())) {
        text.pop_back();
    }
    return text;
}

std::string upper(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return text;
}

std::vector<std::string_view> commaFields(std::string_view text) {
    std::vector<std::string_view> fields;
    size_t start = 0;
    for (size_t comma = text.find(','); comma != std::string_view::npos;
         comma = text.find(',', start)) {
        fields.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    fields.push_back(text.substr(start));
    return fields;
}

// A decimal number at pos, after blanks, with an optional sign, as a C conversion reads it;
// pos moves past it. Nothing when there is no digit or the value does not fit an int.
std::optional<int> readNumber(std::string_view text, size_t& pos) {
    size_t at = pos;
    while (at < text.size() && isBlank(text[at])) {
        ++at;
    }
    bool negative = at < text.size() && text[at] == '-';
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) {
        ++at;
    }
    long long value = 0;
    size_t digits = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at, ++digits) {
        value = value * 10 + (text[at] - '0');
        if (value > INT_MAX) {
            return std::nullopt;
        }
    }
    if (digits == 0) {
        return std::nullopt;
    }
    pos = at;
    return static_cast<int>(negative ? -value : value);
}

int numberOrZero(std::string_view text) {
    size_t pos = 0;
    return readNumber(text, pos).value_or(0);
}

// "KB342_XL" and "KB342 XL" are both the model KB342.
std::string modelOf(std::string_view field) {
    field = field.substr(0, field.find('_'));
    return std::string(field.substr(0, field.find(' ')));
}

bool isBasicAnswerFamily(std::string_view model) {
    for (std::string_view family : kBasicAnswerFamilies) {
        if (startsWith(model, family)) {
            return true;
        }
    }
    return false;
}

bool isNewerGenerationModel(std::string_view model) {
    for (const ModelRule& rule : kNewerGenerationModels) {
        if (startsWith(model, rule.prefix) &&
            (rule.exception.empty() || !startsWith(model, rule.exception))) {
            return true;
        }
    }
    return false;
}

bool madeByVireon(std::string_view identity) {
    for (std::string_view name : kMakerNames) {
        if (contains(identity, name)) {
            return true;
        }
    }
    return false;
}

const char* otherInstrumentModel(std::string_view report) {
    for (const OtherInstrument& known : kOtherInstruments) {
        bool found = known.position == std::string_view::npos
                         ? contains(report, known.text)
                         : report.substr(std::min(known.position, report.size()),
                                         known.text.size()) == known.text;
        if (found) {
            return known.model;
        }
    }
    return kUnknownModel;
}

}  // namespace

InstrumentIdentification::InstrumentIdentification(DeviceLink& link)
    : m_link(link), m_record(link.ident) {}

void InstrumentIdentification::identify(bool skipDeviceClear, float timeoutSeconds) {
    clearRecord();
    if (isPcEntry()) {
        identifyPc();
        return;
    }
    if (!skipDeviceClear) {
        m_link.DeviceClear();
    }
    // The probes have their own short wait; the person's timeout comes back afterwards.
    const float found = m_link.GetTimeout();
    m_link.SetTimeout(timeoutSeconds);
    std::string identity = query("*idn?", kIdentityCapacity);
    dropTrailingLineFeed(identity);
    if (identity.size() < kShortestIdentity) {
        probeOtherInstruments();
    } else {
        takeIdentity(identity);
        if (madeByVireon(identity) && !isBasicAnswerFamily(m_record.model)) {
            readCapabilities();
            readExtendedIdentity();
        }
        m_record.alive = true;
    }
    m_link.SetTimeout(found);
}

void InstrumentIdentification::clearRecord() {
    m_record.model.clear();
    m_record.options.clear();
    m_record.version.clear();
    m_record.serialNumber.clear();
    m_record.versionNumber = 0;
    m_record.alive = false;
    m_record.canTest = false;
    m_record.processorMemory = 0;
    m_record.acquisitionMemory = 0;
    m_record.memoryChannels = 0;
}

bool InstrumentIdentification::isPcEntry() const {
    return strcasecmp(m_link.GetAddressString().c_str(), "0") == 0;
}

void InstrumentIdentification::identifyPc() {
    m_record.model = "Windows";
    m_record.modelFamily = kFamilyPc;
    m_record.massStorageCapable = false;
    m_link.SetTimeout(kPcTimeout);
}

void InstrumentIdentification::takeIdentity(const std::string& reply) {
    std::vector<std::string_view> fields = commaFields(reply);
    m_record.model = fields.size() > 1 ? modelOf(fields[1]) : kUnknownModel;
    m_record.serialNumber = fields.size() > 2 ? std::string(fields[2]) : std::string();
    m_record.version = fields.size() > 3 ? std::string(fields[3]) : std::string();
    m_record.versionNumber = versionNumber(m_record.version);
}

void InstrumentIdentification::readCapabilities() {
    m_record.canTest = true;
    readOptions();
    // The newer-generation flag and family are still those of the last identification here;
    // a newer instrument is made colour once its extended identity confirms it.
    m_record.isColor = contains(m_record.options, "VGAC") || m_record.isNova ||
                       m_record.modelFamily == kFamilyNewer;
    readMemoryInformation();
    m_record.modelFamily = kFamilyClassic;
    m_record.buildNumber = -1;
}

// "processor,acquisition,channels"; the numbers after the first one that does not read stay 0.
void InstrumentIdentification::readMemoryInformation() {
    std::string reply = queryWithoutHeader("$$SY_MEMORY_INFO?", kMemoryInfoCapacity);
    size_t pos = 0;
    for (size_t i = 0; i < std::size(kMemoryFields); ++i) {
        if (i > 0 && (pos >= reply.size() || reply[pos++] != ',')) {
            return;
        }
        std::optional<int> value = readNumber(reply, pos);
        if (!value) {
            return;
        }
        m_record.*kMemoryFields[i] = *value;
    }
}

void InstrumentIdentification::readExtendedIdentity() {
    std::string reply = upper(queryWithoutHeader("$$IDN?", kIdentityCapacity));
    applyNewerGeneration(reply);
    size_t build = reply.find(",BUILD ");
    if (build != std::string::npos) {
        size_t pos = build + std::string_view(",BUILD ").size();
        m_record.buildNumber = readNumber(reply, pos).value_or(m_record.buildNumber);
    }
    applyMassStorageRule();
}

void InstrumentIdentification::applyNewerGeneration(const std::string& extendedIdentity) {
    if (contains(extendedIdentity, ",NOVA")) {
        m_record.modelFamily = kFamilyNewer;
        m_record.isNova = readTraceCounts();
        readFirmwareVersion();
    } else if (isNewerGenerationModel(m_record.model)) {
        m_record.modelFamily = kFamilyNewer;
    }
}

void InstrumentIdentification::applyMassStorageRule() {
    m_record.massStorageCapable = true;
    if (m_record.modelFamily != kFamilyNewer) {
        return;
    }
    m_record.isColor = true;
    m_record.massStorageCapable =
        (m_record.versionNumber == 0 && m_record.buildNumber >= kFirstMassStorageBuild) ||
        m_record.versionNumber >= kFirstMassStorageVersion;
}

// The automation bridge gives the full firmware version; "wfwi" starts the version of a part
// the record does not keep. The number stays the one of the "*idn?" version.
void InstrumentIdentification::readFirmwareVersion() {
    std::string reply =
        queryWithoutHeader("VBS? 'return = app.FirmwareVersion'", kIdentityCapacity);
    std::string version = trimmedRight(reply.substr(0, reply.find("wfwi")));
    if (!version.empty()) {
        m_record.version = version;
    }
}

void InstrumentIdentification::probeOtherInstruments() {
    m_link.Remote();
    if (!m_link.WriteString("CLR")) {
        return;
    }
    std::string name = trimmedRight(query("ID?", kProbeCapacity));
    if (!name.empty()) {
        m_record.model = name;
        m_record.alive = true;
        return;
    }
    m_link.Remote();
    m_record.model = kUnknownModel;
    if (!m_link.WriteString("SF11,QU")) {
        return;
    }
    std::string report = trimmedRight(m_link.ReadReply(kProbeCapacity));
    if (!report.empty()) {
        m_record.model = otherInstrumentModel(report);
        m_record.alive = true;
    }
}

bool InstrumentIdentification::readOptions() {
    std::string options = trimmedRight(query("*opt?", kOptionsCapacity));
    constexpr std::string_view kHeader = "*OPT ";
    for (size_t at = options.find(kHeader); at != std::string::npos;
         at = options.find(kHeader, at)) {
        options.erase(at, kHeader.size());
    }
    if (contains(query("$$OP_PRESENT? HW", kIdentityCapacity), "1")) {
        // "0" is how the instrument says it has no other option.
        options = options == "0" ? "HW" : options + ",HW";
    }
    m_record.options = options;
    return !options.empty();
}

bool InstrumentIdentification::readTraceCounts() {
    for (const TraceCountQuery& entry : kTraceCountQueries) {
        std::string names = query(entry.command, kIdentityCapacity);
        dropTrailingLineFeed(names);
        // Two-character names separated by commas.
        m_record.*entry.count = static_cast<int>((names.size() + 1) / 3);
    }
    std::string answer = query("$$OP_PRESENT? KF STD", kIdentityCapacity);
    dropTrailingLineFeed(answer);
    for (std::string_view confirmed : kNewerGenerationAnswers) {
        if (answer == confirmed) {
            return true;
        }
    }
    return false;
}

int InstrumentIdentification::versionNumber(std::string_view version) {
    size_t first = version.find('.');
    if (first == std::string_view::npos) {
        return 0;
    }
    size_t last = version.rfind('.');
    long long value = 10000LL * numberOrZero(version.substr(0, first));
    if (first == last) {
        value += 100LL * numberOrZero(version.substr(first + 1));
    } else {
        value += 100LL * numberOrZero(version.substr(first + 1, last - first - 1)) +
                 numberOrZero(version.substr(last + 1));
    }
    return value >= INT_MIN && value <= INT_MAX ? static_cast<int>(value) : 0;
}

std::string InstrumentIdentification::query(const std::string& command, int capacity) {
    if (!m_link.WriteString(command)) {
        return {};
    }
    return m_link.ReadReply(capacity);
}

std::string InstrumentIdentification::queryWithoutHeader(const std::string& command, int capacity) {
    // A header mode that could not be read pushed nothing: restoring then would send back a
    // mode saved by someone else.
    bool saved = m_link.SaveHeaderMode();
    std::string reply = query("CHDR OFF;" + command, capacity);
    if (saved) {
        m_link.RestoreHeaderMode();
    }
    return reply;
}

}  // namespace corvix
