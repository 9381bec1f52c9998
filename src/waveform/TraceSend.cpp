// SPDX-License-Identifier: MIT
#include "waveform/TraceSend.h"

#include <algorithm>
#include <array>

#include "comm/DeviceLink.h"
#include "comm/InstrumentTransfer.h"
#include "comm/LinkProgressScope.h"
#include "comm/LinkSettingsGuard.h"
#include "shell/AppContext.h"
#include "shell/ByteArrayFiles.h"
#include "shell/Strings.h"
#include "shell/UserInterface.h"
#include "waveform/TraceFetch.h"
#include "waveform/TraceNames.h"

namespace corvix {

namespace {

constexpr float kSendTimeout = 10.0f;

// The steps of a memory write that come after the instrument answered "EXR?" with 0 once the
// whole trace had gone out: only a failure there shows that it took the trace.
constexpr std::array<const char*, 3> kStepsAfterAcceptance = {"Write CMR?", "Read CMR?", "CMR 0"};

// The failed step's text must equal one of the three exactly.
bool acceptedBefore(const std::string& failedStep) {
    return std::find(kStepsAfterAcceptance.begin(), kStepsAfterAcceptance.end(), failedStep) !=
           kStepsAfterAcceptance.end();
}

}  // namespace

bool sendTraceToMemory(DeviceLink& link, const std::vector<uint8_t>& trace,
                       const std::string& memory) {
    InstrumentTransfer transfer(link);
    bool sent = false;
    {
        LinkSettingsGuard settings(link);
        // The current timeout is recorded before it is lengthened, inside a block that closes
        // before the failure is examined.
        settings.saveTimeout();
        link.SetTimeout(kSendTimeout);
        sent = transfer.WriteWaveform(memory, trace);
    }
    if (sent) {
        return true;
    }
    // After a failure, resultText names the step at which the write stopped.
    const std::string& step = transfer.resultText();
    std::string message;
    // An instrument that still completes operations is taken to have refused the trace. One that
    // does not, after a step that follows acceptance, is taken to be busy with it. Any other
    // silence reports the step.
    if (link.WaitForOPC()) {
        message = text(StringId::SendTraceFailed);
    } else if (acceptedBefore(step)) {
        message = text(StringId::ScopeAcceptedTraceBusy);
    } else {
        message = formatText(text(StringId::TraceSendStepFailed), step.c_str());
    }
    // The instrument's own word on why it refused the trace says what to change.
    if (!transfer.instrumentError().none()) {
        message += "\n" + transfer.instrumentError().text();
    }
    ui().showMessage(message, MessageIcon::Warning);
    return false;
}

bool checkMemoryTarget(const std::string& memory) {
    if (isMemoryTraceName(memory)) {
        return true;
    }
    ui().showMessage(text(StringId::OnlySendToMemories), MessageIcon::Warning);
    return false;
}

bool sendTraceFileToMemory(DeviceLink& link, const std::string& path, const std::string& memory) {
    // The target is checked before the file is read, so a wrong name loads nothing.
    if (!checkMemoryTarget(memory)) {
        return false;
    }
    std::vector<uint8_t> bytes;
    if (!ImportByteArray(path, &bytes, false, TraceFetch::kTraceExtension,
                         text(StringId::TraceFileFilter))) {
        ui().showMessage(text(StringId::CouldNotReadTraceFromDisk), MessageIcon::Warning);
        return false;
    }
    // The progress scope covers the whole send, until the function returns.
    LinkProgressScope progress(link, StringId::SendingTrace, StringId::SendingTraceSerial);
    return sendTraceToMemory(link, bytes, memory);
}

}  // namespace corvix
