// SPDX-License-Identifier: MIT
#include "gpib/GpibBus.h"

#include "engine/Text.h"
#include "gpib/GpibStatus.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace corvix::sim::gpib {

namespace {

// Used when CORVIX_GPIBSIM is unset: one device at board 0, address 5, with the preset found under
// "classic". Each entry has the form board:address=preset.
constexpr std::string_view kDefaultPlacements = "0:5=classic";
// Valid boards are 0..3 and valid device addresses are 1..30. parsePlacement enforces both ranges.
constexpr int kBoardCount = 4;
constexpr int kHighestAddress = 30;

// Durations of the timeout codes 0..17 in microseconds; code 0 waits without limit.
constexpr long long kTimeoutMicroseconds[] = {
    0,      10,     30,      100,     300,      1000,     3000,      10000,     30000,
    100000, 300000, 1000000, 3000000, 10000000, 30000000, 100000000, 300000000, 1000000000};
// There are 18 codes. setTimeout refuses any code at or above this count, which keeps every table
// lookup by timeoutCode in range.
constexpr int kTimeoutCodes = static_cast<int>(std::size(kTimeoutMicroseconds));

// Bus commands sent with attention asserted.
constexpr unsigned char kGoToLocal = 0x01;
constexpr unsigned char kSelectedClear = 0x04;
constexpr unsigned char kGroupTrigger = 0x08;
constexpr unsigned char kLocalLockout = 0x11;
constexpr unsigned char kUniversalClear = 0x14;
constexpr unsigned char kParallelPollUnconfigure = 0x15;
// A listen byte is this base plus an address, so 0x25 adds address 5. The last value, 0x3F, is
// unlisten instead.
constexpr unsigned char kListenBase = 0x20;
constexpr unsigned char kUnlisten = 0x3F;
// A talk byte is this base plus an address, so 0x45 makes address 5 the talker. The last value,
// 0x5F, is untalk instead.
constexpr unsigned char kTalkBase = 0x40;
constexpr unsigned char kUntalk = 0x5F;

struct Placement {
    int board;
    int address;
    const Preset* preset;
};

// The colon must come before the equals sign. For example, "1:12=classic" gives board 1 and
// address 12 when Preset::find knows the trimmed name. An unknown preset, an unparsable number or
// an out-of-range board or address gives null.
std::optional<Placement> parsePlacement(std::string_view entry) {
    const std::size_t colon = entry.find(':');
    const std::size_t equals = entry.find('=');
    if (colon == std::string_view::npos || equals == std::string_view::npos || equals < colon) {
        return std::nullopt;
    }
    const auto board = Text::integer(entry.substr(0, colon));
    const auto address = Text::integer(entry.substr(colon + 1, equals - colon - 1));
    const Preset* preset = Preset::find(Text::trim(entry.substr(equals + 1)));
    if (!board || !address || preset == nullptr || *board < 0 || *board >= kBoardCount ||
        *address < 1 || *address > kHighestAddress) {
        return std::nullopt;
    }
    return Placement{static_cast<int>(*board), static_cast<int>(*address), preset};
}

}  // namespace

// A function-local static, built on the first call. The environment variable is read at that
// moment only; later changes to it need configure.
GpibBus& GpibBus::instance() {
    static GpibBus bus([] {
        const char* text = std::getenv("CORVIX_GPIBSIM");
        return text != nullptr ? std::string_view(text) : kDefaultPlacements;
    }());
    return bus;
}

GpibBus::GpibBus(std::string_view placements) {
    configure(placements);
}

// Under the lock, every board and device is dropped and the list is rebuilt. Bad entries are
// reported on stderr and skipped. A repeated board:address replaces the earlier device. The return
// value counts every accepted entry, repeats included.
int GpibBus::configure(std::string_view placements) {
    std::lock_guard lock(mutex_);
    boards_.clear();
    int placed = 0;
    for (const std::string& entry : Text::fields(placements)) {
        const auto placement = parsePlacement(entry);
        if (!placement) {
            std::fprintf(stderr, "corvix-gpibsim: ignoring \"%s\" in the instrument list\n",
                         entry.c_str());
            continue;
        }
        // operator[] creates a board entry the first time a device is placed on it.
        boards_[placement->board].devices[placement->address] =
            std::make_unique<GpibDevice>(*placement->preset, placement->address);
        ++placed;
    }
    return placed;
}

void GpibBus::setReplyDelay(int milliseconds) {
    std::lock_guard lock(mutex_);
    // Negative values clamp to zero, and zero turns the reply delay in receiveFrom off.
    replyDelayMs_ = std::max(0, milliseconds);
}

// This uses boards_ directly rather than activeBoard, so it also answers for a board that is
// offline.
std::optional<std::vector<std::string>> GpibBus::commandLog(int board, int address) {
    std::lock_guard lock(mutex_);
    const auto it = boards_.find(board);
    GpibDevice* target = it == boards_.end() ? nullptr : device(it->second, address);
    if (target == nullptr) {
        return std::nullopt;
    }
    return target->engine().commandLog();
}

std::optional<bool> GpibBus::isRemote(int board, int address) {
    std::lock_guard lock(mutex_);
    const auto it = boards_.find(board);
    GpibDevice* target = it == boards_.end() ? nullptr : device(it->second, address);
    if (target == nullptr) {
        return std::nullopt;
    }
    return target->engine().snapshot().remote;
}

// After the bits are raised, waiters in waitServiceRequest are woken so they recheck for a service
// request. The result is false when no device is placed at that board and address.
bool GpibBus::raiseInternalEvent(int board, int address, unsigned bits) {
    std::lock_guard lock(mutex_);
    const auto it = boards_.find(board);
    GpibDevice* target = it == boards_.end() ? nullptr : device(it->second, address);
    if (target == nullptr) {
        return false;
    }
    target->engine().raiseInternalEvent(bits);
    serviceRequest_.notify_all();
    return true;
}

// Shared wrapper for controller operations. It takes the bus lock and refuses an unknown or
// offline board, or a board that has not become controller through sendInterfaceClear. Afterwards
// it wakes service-request waiters, since the operation may have changed device status.
template <typename F>
GpibResult GpibBus::onController(int board, F&& operation) {
    std::lock_guard lock(mutex_);
    Board* target = activeBoard(board);
    if (target == nullptr) {
        return failed(kNoBoard);
    }
    if (!target->controller) {
        return failed(kNotController);
    }
    const GpibResult result = operation(*target);
    serviceRequest_.notify_all();
    return result;
}

template <typename F>
GpibResult GpibBus::onDescriptor(int descriptor, F&& operation) {
    std::lock_guard lock(mutex_);
    const auto it = boards_.find(descriptor);
    if (it == boards_.end()) {
        return failed(kNoDescriptor);
    }
    return operation(it->second);
}

// Null for an unknown board or for one taken offline.
GpibBus::Board* GpibBus::activeBoard(int index) {
    const auto it = boards_.find(index);
    return (it == boards_.end() || !it->second.online) ? nullptr : &it->second;
}

// Null for an address with no placed device. It never inserts one.
GpibDevice* GpibBus::device(Board& board, int address) {
    const auto it = board.devices.find(address);
    return it == board.devices.end() ? nullptr : it->second.get();
}

// Adds the controller bit only while the board is controller, and always reports error 0.
GpibResult GpibBus::done(const Board& board, long count, int extraStatus) {
    return {kComplete | (board.controller ? kController : 0) | extraStatus, 0, count};
}

// Unlike done, this never adds the controller bit.
GpibResult GpibBus::failed(int error, long count, int extraStatus) {
    return {kError | extraStatus, error, count};
}

// Runs action on each present address in list order and skips missing ones without stopping. A
// false result lets callers report kNoListener after the present devices have already been acted
// on. A repeated address runs the action twice.
template <typename F>
bool GpibBus::forEach(Board& board, const Addresses& addresses, F&& action) {
    bool allPresent = true;
    for (int address : addresses) {
        GpibDevice* target = device(board, address);
        if (target == nullptr) {
            allPresent = false;
            continue;
        }
        action(*target);
    }
    return allPresent;
}

// The only place a board becomes controller, which every onController call requires. It resets
// addressing but leaves the devices untouched.
GpibResult GpibBus::sendInterfaceClear(int board) {
    std::lock_guard lock(mutex_);
    Board* target = activeBoard(board);
    if (target == nullptr) {
        return failed(kNoBoard);
    }
    target->controller = true;
    target->listeners.clear();
    target->talker = -1;
    return done(*target, 0);
}

// The set drops repeated addresses. Listeners are not checked for presence until data is sent.
GpibResult GpibBus::sendSetup(int board, const Addresses& listeners) {
    return onController(board, [&](Board& b) {
        b.listeners = std::set<int>(listeners.begin(), listeners.end());
        b.talker = -1;
        return done(b, 0);
    });
}

// Goes to the listeners addressed earlier by sendSetup, send or sendCommands.
GpibResult GpibBus::sendDataBytes(int board, std::string_view data, int endMode) {
    return onController(board, [&](Board& b) { return sendData(b, data, endMode); });
}

GpibResult GpibBus::send(int board, const Addresses& listeners, std::string_view data,
                         int endMode) {
    return onController(board, [&](Board& b) {
        b.listeners = std::set<int>(listeners.begin(), listeners.end());
        b.talker = -1;
        return sendData(b, data, endMode);
    });
}

// The end mode is checked before any device sees data. Absent listeners are skipped silently. The
// call fails only when no addressed listener is present, and otherwise reports the full data size
// as sent.
GpibResult GpibBus::sendData(Board& board, std::string_view data, int endMode) {
    if (endMode != kNoEnd && endMode != kNewlineEnd && endMode != kDataEnd) {
        return failed(kBadArgument);
    }
    // With the newline end mode the driver adds the line feed that ends the message; the
    // instrument takes it as the terminator, not as part of the command.
    const bool end = endMode != kNoEnd;
    // Copied into a vector because forEach takes Addresses rather than the board's set.
    const Addresses listeners(board.listeners.begin(), board.listeners.end());
    bool anyone = false;
    forEach(board, listeners, [&](GpibDevice& target) {
        target.listen(data, end);
        anyone = true;
    });
    if (!anyone) {
        return failed(kNoListener);
    }
    return done(board, static_cast<long>(data.size()));
}

// The talker address is not checked here; receiveFrom finds out whether a device is there.
GpibResult GpibBus::receiveSetup(int board, int talker) {
    return onController(board, [&](Board& b) {
        b.listeners.clear();
        b.talker = talker;
        return done(b, 0);
    });
}

GpibResult GpibBus::receiveResponse(int board, char* buffer, long count, int termination) {
    return onController(board,
                        [&](Board& b) { return receiveFrom(b, buffer, count, termination); });
}

GpibResult GpibBus::receive(int board, int talker, char* buffer, long count, int termination) {
    return onController(board, [&](Board& b) {
        b.listeners.clear();
        b.talker = talker;
        return receiveFrom(b, buffer, count, termination);
    });
}

// A count of 0 with a null buffer is accepted.
GpibResult GpibBus::receiveFrom(Board& board, char* buffer, long count, int termination) {
    if (count < 0 || (buffer == nullptr && count > 0)) {
        return failed(kBadArgument);
    }
    // A talker of -1, or an address with no device, gives null.
    GpibDevice* talker = device(board, board.talker);
    // Replies are made when the command arrives, so a device with nothing to say now never
    // will: the read gives up at once instead of waiting out the time limit.
    if (talker == nullptr || !talker->hasOutput()) {
        return failed(kAborted, 0, kTimeout);
    }
    // The delay applies only at the start of a reply. For example, a 500 ms delay with code 11 (1
    // s) sleeps 500 ms and then reads; with code 10 (300 ms) it sleeps 300 ms and times out
    // without taking anything from the device. Code 0 is never late. The sleep holds the bus lock,
    // so calls for every board wait.
    if (replyDelayMs_ > 0 && talker->atReplyStart()) {
        const long long limitUs = kTimeoutMicroseconds[board.timeoutCode];
        const long long delayUs = replyDelayMs_ * 1000LL;
        const bool late = limitUs > 0 && limitUs < delayUs;
        std::this_thread::sleep_for(std::chrono::microseconds(late ? limitUs : delayUs));
        if (late) {
            return failed(kAborted, 0, kTimeout);
        }
    }
    // kStopAtEnd stops only at the device's end mark. Otherwise the low byte is the stop
    // character, such as 0x0A.
    const int stop = termination == kStopAtEnd ? -1 : (termination & 0xFF);
    bool end = false;
    const std::size_t moved = talker->talk(buffer, static_cast<std::size_t>(count), stop, end);
    return done(board, static_cast<long>(moved), end ? kEnd : 0);
}

// Addresses are appended to found without clearing it, and the limit applies to found's total
// size. For example, three present candidates with limit 2 keep the first two and fail with
// kTableProblem and count 2.
GpibResult GpibBus::findListeners(int board, const Addresses& candidates, Addresses& found,
                                  int limit) {
    return onController(board, [&](Board& b) {
        if (limit < 0) {
            return failed(kBadArgument);
        }
        for (int address : candidates) {
            if (device(b, address) != nullptr) {
                found.push_back(address);
            }
        }
        if (found.size() > static_cast<std::size_t>(limit)) {
            found.resize(static_cast<std::size_t>(limit));
            return failed(kTableProblem, limit);
        }
        return done(b, static_cast<long>(found.size()));
    });
}

// An empty list clears every device on the board. A list clears the present ones and fails with
// kNoListener if any address is missing.
GpibResult GpibBus::clearDevices(int board, const Addresses& addresses) {
    return onController(board, [&](Board& b) {
        if (addresses.empty()) {
            for (auto& [address, target] : b.devices) {
                target->clear();
            }
            return done(b, 0);
        }
        const bool all = forEach(b, addresses, [](GpibDevice& target) { target.clear(); });
        return all ? done(b, 0) : failed(kNoListener);
    });
}

// The board flag is set even for an empty list, which puts no device into remote.
GpibResult GpibBus::enableRemote(int board, const Addresses& addresses) {
    return onController(board, [&](Board& b) {
        b.remoteEnable = true;
        const bool all =
            forEach(b, addresses, [](GpibDevice& target) { target.engine().setRemote(true); });
        return all ? done(b, 0) : failed(kNoListener);
    });
}

// An empty list drops remote enable and sets every device local with its lockout lifted. A list
// only calls setRemote(false) on those devices and leaves the board flag as it was.
GpibResult GpibBus::enableLocal(int board, const Addresses& addresses) {
    return onController(board, [&](Board& b) {
        if (addresses.empty()) {
            b.remoteEnable = false;
            for (auto& [address, target] : b.devices) {
                target->engine().withInstrument([](Instrument& instrument) {
                    instrument.remote = false;
                    instrument.localLockout = false;
                });
            }
            return done(b, 0);
        }
        const bool all =
            forEach(b, addresses, [](GpibDevice& target) { target.engine().setRemote(false); });
        return all ? done(b, 0) : failed(kNoListener);
    });
}

// Sets both instrument flags directly rather than going through setRemote.
GpibResult GpibBus::remoteWithLockout(int board, const Addresses& addresses) {
    return onController(board, [&](Board& b) {
        b.remoteEnable = true;
        const bool all = forEach(b, addresses, [](GpibDevice& target) {
            target.engine().withInstrument([](Instrument& instrument) {
                instrument.remote = true;
                instrument.localLockout = true;
            });
        });
        return all ? done(b, 0) : failed(kNoListener);
    });
}

// Locks every device on the board and leaves its remote flag as it was.
GpibResult GpibBus::localLockout(int board) {
    return onController(board, [&](Board& b) {
        for (auto& [address, target] : b.devices) {
            target->engine().withInstrument(
                [](Instrument& instrument) { instrument.localLockout = true; });
        }
        return done(b, 0);
    });
}

// Stops at the first missing address, with count equal to its index. For example, addresses {5, 7}
// with 7 absent leave one result and report count 1 with kTimeout.
GpibResult GpibBus::pollAll(int board, const Addresses& addresses, std::vector<short>& results) {
    return onController(board, [&](Board& b) {
        for (std::size_t i = 0; i < addresses.size(); ++i) {
            GpibDevice* target = device(b, addresses[i]);
            if (target == nullptr) {
                return failed(kAborted, static_cast<long>(i), kTimeout);
            }
            results.push_back(target->poll());
        }
        return done(b, static_cast<long>(addresses.size()));
    });
}

// result is 0 when the poll failed before reading anything.
GpibResult GpibBus::readStatusByte(int board, int address, short& result) {
    std::vector<short> results;
    const GpibResult outcome = pollAll(board, {address}, results);
    result = results.empty() ? 0 : results.front();
    return outcome;
}

// Polls in order until a status has the request-service bit; count is that device's index. If no
// device is requesting, this fails with kTableProblem and count equal to the list size, and result
// is left unchanged.
GpibResult GpibBus::findRequester(int board, const Addresses& addresses, short& result) {
    return onController(board, [&](Board& b) {
        for (std::size_t i = 0; i < addresses.size(); ++i) {
            GpibDevice* target = device(b, addresses[i]);
            if (target == nullptr) {
                return failed(kAborted, static_cast<long>(i), kTimeout);
            }
            const std::uint8_t status = target->poll();
            if ((status & Instrument::kRequestService) != 0) {
                result = status;
                return done(b, static_cast<long>(i));
            }
        }
        return failed(kTableProblem, static_cast<long>(addresses.size()));
    });
}

// Looks at every device on the board, whatever the addressing.
bool GpibBus::anyRequest(Board& board) {
    for (auto& [address, target] : board.devices) {
        if (target->requestingService()) {
            return true;
        }
    }
    return false;
}

// Needs an online board only, not controller. It answers at once, with 1 or 0.
GpibResult GpibBus::testServiceRequest(int board, short& result) {
    std::lock_guard lock(mutex_);
    Board* target = activeBoard(board);
    if (target == nullptr) {
        return failed(kNoBoard);
    }
    result = anyRequest(*target) ? 1 : 0;
    return done(*target, 0);
}

// A unique_lock is needed because the condition variable releases the mutex while waiting. The
// predicate also wakes the waiter when the board goes offline or disappears. Wakeups come from
// notify calls in onController and raiseInternalEvent.
GpibResult GpibBus::waitServiceRequest(int board, short& result) {
    std::unique_lock lock(mutex_);
    Board* target = activeBoard(board);
    if (target == nullptr) {
        return failed(kNoBoard);
    }
    const auto requested = [this, board] {
        Board* current = activeBoard(board);
        return current == nullptr || anyRequest(*current);
    };
    const long long limitUs = kTimeoutMicroseconds[target->timeoutCode];
    bool seen = true;
    if (limitUs == 0) {
        serviceRequest_.wait(lock, requested);
    } else {
        seen = serviceRequest_.wait_for(lock, std::chrono::microseconds(limitUs), requested);
    }
    // Looked up again because configure may have cleared boards_ during the wait, leaving the
    // earlier pointer invalid.
    target = activeBoard(board);
    if (target == nullptr) {
        return failed(kNoBoard);
    }
    result = (seen && anyRequest(*target)) ? 1 : 0;
    // kServiceRequestSeen when a request is present, otherwise kTimeout.
    return done(*target, 0, result != 0 ? kServiceRequestSeen : kTimeout);
}

// Each byte is masked to 7 bits, so 0xBF acts as 0x3F. The count reports every byte given.
GpibResult GpibBus::sendCommands(int board, std::string_view commands) {
    return onController(board, [&](Board& b) {
        for (char c : commands) {
            interpretCommand(b, static_cast<unsigned char>(c & 0x7F));
        }
        return done(b, static_cast<long>(commands.size()));
    });
}

// The listener snapshot is taken before the command, so addressed commands act on the listeners as
// they were. Listen bytes 0x21..0x3E add addresses 1..30, and talk bytes 0x40..0x5E select
// addresses 0..30. Any other byte is ignored.
void GpibBus::interpretCommand(Board& board, unsigned char command) {
    const Addresses listeners(board.listeners.begin(), board.listeners.end());
    if (command == kUnlisten) {
        board.listeners.clear();
    } else if (command == kUntalk) {
        board.talker = -1;
    } else if (command > kListenBase && command < kUnlisten) {
        board.listeners.insert(command - kListenBase);
    } else if (command >= kTalkBase && command < kUntalk) {
        board.talker = command - kTalkBase;
    } else if (command == kSelectedClear) {
        forEach(board, listeners, [](GpibDevice& target) { target.clear(); });
    } else if (command == kUniversalClear) {
        for (auto& [address, target] : board.devices) {
            target->clear();
        }
    } else if (command == kGoToLocal) {
        forEach(board, listeners, [](GpibDevice& target) { target.engine().setRemote(false); });
    } else if (command == kGroupTrigger) {
        forEach(board, listeners, [](GpibDevice& target) { target.engine().trigger(); });
    } else if (command == kLocalLockout) {
        for (auto& [address, target] : board.devices) {
            target->engine().withInstrument([](Instrument& i) { i.localLockout = true; });
        }
    } else if (command == kParallelPollUnconfigure) {
        for (auto& [address, target] : board.devices) {
            target->parallelPollLine = 0;
        }
    }
}

// An empty list triggers the current listeners. With no listeners at all, it succeeds having done
// nothing.
GpibResult GpibBus::trigger(int board, const Addresses& addresses) {
    return onController(board, [&](Board& b) {
        const Addresses targets =
            addresses.empty() ? Addresses(b.listeners.begin(), b.listeners.end()) : addresses;
        const bool all = forEach(b, targets, [](GpibDevice& target) { target.engine().trigger(); });
        return all ? done(b, 0) : failed(kNoListener);
    });
}

// Every device is cleared before the listed ones are put into remote and sent "*RST" with end.
// Addressing is reset and remote enable is turned on.
GpibResult GpibBus::resetSystem(int board, const Addresses& addresses) {
    return onController(board, [&](Board& b) {
        b.listeners.clear();
        b.talker = -1;
        b.remoteEnable = true;
        for (auto& [address, target] : b.devices) {
            target->clear();
        }
        const bool all = forEach(b, addresses, [](GpibDevice& target) {
            target.engine().setRemote(true);
            target.listen("*RST", true);
        });
        return all ? done(b, 0) : failed(kNoListener);
    });
}

// Sends the query with end, then reads up to 64 bytes, stopping at a line feed. For example, "*TST
// 0" and "0" both give 0. The result is -1 when no integer is found.
int GpibBus::queryNumber(GpibDevice& device, std::string_view query) {
    device.listen(query, true);
    char reply[64];
    bool end = false;
    const std::size_t length = device.talk(reply, sizeof reply, '\n', end);
    // The reply may carry a header ("*TST 0"): the number is its last word.
    std::string_view text = Text::trim(std::string_view(reply, length));
    const std::size_t blank = text.rfind(' ');
    const auto value = Text::integer(blank == std::string_view::npos ? text : text.substr(blank));
    return value ? static_cast<int>(*value) : -1;
}

// One result per present device. The count is the number of nonzero outcomes, -1 included, and
// missing devices are skipped and reported as kNoListener.
GpibResult GpibBus::testSystem(int board, const Addresses& addresses, std::vector<short>& results) {
    return onController(board, [&](Board& b) {
        long failing = 0;
        const bool all = forEach(b, addresses, [&](GpibDevice& target) {
            const int outcome = queryNumber(target, "*TST?");
            results.push_back(static_cast<short>(outcome));
            failing += outcome != 0 ? 1 : 0;
        });
        return all ? done(b, failing) : failed(kNoListener, failing);
    });
}

GpibResult GpibBus::parallelPoll(int board, short& result) {
    return onController(board, [&](Board& b) {
        int bits = 0;
        for (auto& [address, target] : b.devices) {
            const int line = target->parallelPollLine;
            const int status = target->requestingService() ? 1 : 0;
            if (line > 0 && status == target->parallelPollSense) {
                bits |= 1 << (line - 1);
            }
        }
        result = static_cast<short>(bits);
        return done(b, 0);
    });
}

// Arguments are checked before the device. Valid lines are 1..8 and valid senses are 0 and 1.
GpibResult GpibBus::configureParallelPoll(int board, int address, int line, int sense) {
    return onController(board, [&](Board& b) {
        if (line < 1 || line > 8 || (sense != 0 && sense != 1)) {
            return failed(kBadArgument);
        }
        GpibDevice* target = device(b, address);
        if (target == nullptr) {
            return failed(kNoListener);
        }
        target->parallelPollLine = line;
        target->parallelPollSense = sense;
        return done(b, 0);
    });
}

// An empty list unconfigures every device on the board.
GpibResult GpibBus::unconfigureParallelPoll(int board, const Addresses& addresses) {
    return onController(board, [&](Board& b) {
        if (addresses.empty()) {
            for (auto& [address, target] : b.devices) {
                target->parallelPollLine = 0;
            }
            return done(b, 0);
        }
        const bool all =
            forEach(b, addresses, [](GpibDevice& target) { target.parallelPollLine = 0; });
        return all ? done(b, 0) : failed(kNoListener);
    });
}

GpibResult GpibBus::passControl(int board, int address) {
    // The simulated instruments cannot act as controller.
    return onController(board, [&](Board& b) {
        // Always fails: kNoListener for an absent address, kNoCapability for a present one.
        return device(b, address) == nullptr ? failed(kNoListener) : failed(kNoCapability);
    });
}

// Zero takes the board offline and keeps its state. Any other value resets it to online, not
// controller, timeout code 13 (10 s in the table) and unaddressed, so sendInterfaceClear is needed
// again. Devices are untouched either way.
GpibResult GpibBus::online(int descriptor, int value) {
    return onDescriptor(descriptor, [&](Board& b) {
        if (value == 0) {
            b.online = false;
            return done(b, 0);
        }
        b.online = true;
        b.controller = false;
        b.remoteEnable = false;
        b.timeoutCode = 13;
        b.listeners.clear();
        b.talker = -1;
        return done(b, 0);
    });
}

// Valid codes are 0..17, the indexes of the table.
GpibResult GpibBus::setTimeout(int descriptor, int code) {
    return onDescriptor(descriptor, [&](Board& b) {
        if (code < 0 || code >= kTimeoutCodes) {
            return failed(kBadArgument);
        }
        b.timeoutCode = code;
        return done(b, 0);
    });
}

// Turning remote enable off returns every device to local and lifts its lockout. Turning it on
// only sets the board flag.
GpibResult GpibBus::setRemoteEnable(int descriptor, bool on) {
    return onDescriptor(descriptor, [&](Board& b) {
        b.remoteEnable = on;
        if (!on) {
            for (auto& [address, target] : b.devices) {
                target->engine().withInstrument([](Instrument& instrument) {
                    instrument.remote = false;
                    instrument.localLockout = false;
                });
            }
        }
        return done(b, 0);
    });
}

GpibResult GpibBus::goToLocal(int descriptor) {
    // For a board descriptor this returns the board itself to local; no instrument changes.
    return onDescriptor(descriptor, [&](Board& b) { return done(b, 0); });
}

}  // namespace corvix::sim::gpib
