// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

namespace corvix {

class DeviceLink;
struct IdentificationRecord;

// Asks the instrument behind a link who it is and fills the link's identification record:
// model, serial number, firmware, options, memory, generation, trace counts and whether it
// can store files. Nothing here reports an error: an instrument that does not answer is left
// not alive, a reply that makes no sense leaves its fields cleared, and the callers decide
// what the person is told.
class InstrumentIdentification {
public:
    // The PC's own entry sends nothing, so nothing should ever wait on it.
    static constexpr float kPcTimeout = 0.001f;

    explicit InstrumentIdentification(DeviceLink& link);

    // skipDeviceClear: the caller is in the middle of its own exchange (a screen capture) and
    // must not lose what the instrument holds. timeoutSeconds applies while identifying.
    void identify(bool skipDeviceClear, float timeoutSeconds);
    // Refreshes the options, with ",HW" for the hardware option; true when there are any.
    bool readOptions();
    // Refreshes the five trace counts of a newer-generation instrument; true when the
    // instrument confirms it is one.
    bool readTraceCounts();

    // The firmware version as one number: "9.2" gives 90200, "3.2.1" gives 30201; a text
    // without "." gives 0, a part that is not a number counts 0.
    static int versionNumber(std::string_view version);

private:
    void clearRecord();
    bool isPcEntry() const;
    void identifyPc();
    void takeIdentity(const std::string& reply);
    void readCapabilities();
    void readMemoryInformation();
    void readExtendedIdentity();
    void applyNewerGeneration(const std::string& extendedIdentity);
    void applyMassStorageRule();
    void readFirmwareVersion();
    void probeOtherInstruments();

    // One query and its reply (empty when the command could not be sent or nothing came).
    std::string query(const std::string& command, int capacity);
    // The same with bare replies ("CHDR OFF"), the person's header mode put back afterwards.
    std::string queryWithoutHeader(const std::string& command, int capacity);

    DeviceLink& m_link;
    IdentificationRecord& m_record;
};

}  // namespace corvix
