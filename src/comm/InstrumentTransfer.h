// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "comm/InstrumentError.h"
#include "comm/LinkStatus.h"

namespace corvix {

class DeviceLink;
class DsoMedium;
class ProgressWindow;

// The multi-step exchanges that move whole objects between the PC and the instrument: files
// on its media, firmware images, panels, waveforms and its screen. A window makes one on the
// stack for the active device; the link is borrowed, never owned.
//
// Every operation puts the link's timeout and the instrument's header mode and byte order back
// as they were, on every path. Sizes announced by the instrument are checked before anything is
// allocated for them, and a read empties the caller's array first and fills it only when the
// whole object arrived intact, so a broken transfer is never taken for data.
class InstrumentTransfer {
public:
    explicit InstrumentTransfer(DeviceLink& link) : m_link(link) {}
    InstrumentTransfer(const InstrumentTransfer&) = delete;
    InstrumentTransfer& operator=(const InstrumentTransfer&) = delete;

    // A file of the instrument's medium disk ("HDD", "FLPY", "CARD", a drive letter). The
    // content is checked against the block's checksum.
    bool ReadRemoteFile(std::vector<uint8_t>& content, const std::string& disk,
                        const std::string& file);
    // True once the instrument has finished the write and reports no execution error.
    bool WriteRemoteFile(const std::vector<uint8_t>& content, const std::string& disk,
                         const std::string& file);
    // Deletes a file of the medium's current directory (a bare name) and lists the directory
    // again to see it gone: 0 when it is, else the instrument's execution error, or -1 when
    // the file stays without one. An empty name deletes nothing and gives 0.
    int DeleteRemoteFile(DsoMedium& directory, const std::string& file);
    // Uploads a firmware image; progress (0 to 100, as the program's progress window opens)
    // moves while the instrument programs it. True when the instrument reports success.
    bool WriteFlashImage(const std::vector<uint8_t>& image, ProgressWindow* progress);

    // The instrument's current set-up, without its block header.
    bool ReadPanel(std::vector<uint8_t>& panel);
    // Sends a set-up, with or without the block header of a ".PNL" file; true when the
    // instrument took it without an execution error.
    bool WritePanel(const std::vector<uint8_t>& panel);

    // The value of one descriptor item of a trace, empty when the reply held none.
    std::string InspectTrace(const std::string& trace, const std::string& item);
    long WaveArrayCount(const std::string& trace);
    // Whether this instrument can deliver a trace of that name (any case).
    bool IsValidTraceName(const std::string& trace) const;

    // Reads one part of a trace's image ("ALL", "DESC", ...) as the instrument's own binary
    // form, decoded from hexadecimal text on a link that cannot carry binary data. The four
    // numbers are the instrument's WFSU set-up; showErrors: failures are also shown.
    bool ReadWaveform(const std::string& trace, std::vector<uint8_t>& waveform,
                      const std::string& block, bool wordData, int sparsing, int points,
                      int firstPoint, int segment, bool showErrors);
    // Sends a waveform image, with or without its "#9" block header, into a memory trace.
    // resultText() names the step that failed, or is "ok".
    bool WriteWaveform(const std::string& destination, const std::vector<uint8_t>& waveform);

    // Whether the instrument takes the compressed hard-copy device "BMPCOMP". Asks nothing of a
    // 57xx or 58xx; the hard-copy set-up and the header mode are put back.
    bool SupportsCompressedBmp();
    // Has the instrument print its screen to this link and reads the bitmap file image into
    // image (emptied first; without the reply's terminating byte). deviceSetup is the device
    // clause ("HCSU DEV,BMP" or "HCSU DEV,BMPCOMP"); background 0 leaves it, 1 black, 2 white.
    // cancelQuery is the progress callback the caller installed on the link, asked (-1, -1)
    // after the read whether the person cancelled. Every setting the print touches (hard-copy
    // set-up, header mode, timeout, the newer instruments' hard-copy options, display on/off)
    // is put back on every path. True when at least one byte of bitmap arrived; a failed or
    // cancelled read leaves image empty.
    bool CaptureScreen(std::vector<uint8_t>& image, const std::string& deviceSetup, int background,
                       const ProgressCallback& cancelQuery = {});

    // Empty until WriteWaveform runs.
    const std::string& resultText() const { return m_resultText; }
    // What the instrument's error register said when WriteWaveform found it not 0.
    const InstrumentError& instrumentError() const { return m_instrumentError; }
    // The last ReadWaveform found the trace empty (a memory that holds nothing), and what the
    // person is told then.
    bool traceWasEmpty() const { return m_traceWasEmpty; }
    static std::string emptyTraceText(const std::string& trace);

private:
    struct Step;
    struct HardCopyOptions;

    void wakeScreen();
    HardCopyOptions neutraliseHardCopyOptions();
    void restoreHardCopyOptions(const HardCopyOptions& options);
    // The print's reply into image; false when the read failed or was cancelled.
    bool readScreen(std::vector<uint8_t>& image, const ProgressCallback& cancelQuery);

    bool runSteps(const std::vector<Step>& steps);
    // Sends content in chunks, each checked against the link's byte count; a half-sent
    // message is cleared from the instrument so that it cannot swallow the next command.
    bool sendInChunks(const std::vector<uint8_t>& content);
    // Reads exactly length bytes; otherwise the rest of the reply is cleared away.
    bool readExactly(uint8_t* into, long length);
    // Reads up to length bytes into array, which grows only as they arrive; true when all
    // came. The progress callback sees the whole read's count.
    bool readGrowing(std::vector<uint8_t>& array, long length, bool showErrors);
    bool queryIsZero(const char* query);
    // Whether a register's reply is 0; otherwise keeps the error it names.
    bool noErrorIn(InstrumentError::Register which, const std::string& reply);

    DeviceLink& m_link;
    std::string m_resultText;
    InstrumentError m_instrumentError;
    bool m_traceWasEmpty = false;
};

}  // namespace corvix
