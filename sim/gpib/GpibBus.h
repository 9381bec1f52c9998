// SPDX-License-Identifier: MIT
#pragma once

#include "gpib/GpibDevice.h"
#include "gpib/GpibResult.h"

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace corvix::sim::gpib {

// The interface boards and the simulated instruments on them, with the semantics of the
// published driver interface. Every call is serialised; WaitSRQ waits without holding others.
class GpibBus {
public:
    using Addresses = std::vector<int>;

    // The bus of this process, placed from CORVIX_GPIBSIM (default "0:5=classic").
    static GpibBus& instance();

    explicit GpibBus(std::string_view placements);

    // Replaces every board and instrument ("0:5=classic,0:7=nova"); returns how many
    // instruments were placed. Entries that do not parse are skipped with a warning.
    int configure(std::string_view placements);
    void setReplyDelay(int milliseconds);
    std::optional<std::vector<std::string>> commandLog(int board, int address);
    // Whether the instrument at board/address is in remote state; nothing when none is there.
    std::optional<bool> isRemote(int board, int address);
    bool raiseInternalEvent(int board, int address, unsigned bits);

    GpibResult sendInterfaceClear(int board);
    GpibResult sendSetup(int board, const Addresses& listeners);
    GpibResult sendDataBytes(int board, std::string_view data, int endMode);
    GpibResult send(int board, const Addresses& listeners, std::string_view data, int endMode);
    GpibResult receiveSetup(int board, int talker);
    GpibResult receiveResponse(int board, char* buffer, long count, int termination);
    GpibResult receive(int board, int talker, char* buffer, long count, int termination);
    GpibResult findListeners(int board, const Addresses& candidates, Addresses& found, int limit);
    GpibResult clearDevices(int board, const Addresses& addresses);
    GpibResult enableRemote(int board, const Addresses& addresses);
    GpibResult enableLocal(int board, const Addresses& addresses);
    GpibResult remoteWithLockout(int board, const Addresses& addresses);
    GpibResult localLockout(int board);
    GpibResult pollAll(int board, const Addresses& addresses, std::vector<short>& results);
    GpibResult readStatusByte(int board, int address, short& result);
    GpibResult findRequester(int board, const Addresses& addresses, short& result);
    GpibResult testServiceRequest(int board, short& result);
    GpibResult waitServiceRequest(int board, short& result);
    GpibResult sendCommands(int board, std::string_view commands);
    GpibResult trigger(int board, const Addresses& addresses);
    GpibResult resetSystem(int board, const Addresses& addresses);
    GpibResult testSystem(int board, const Addresses& addresses, std::vector<short>& results);
    GpibResult parallelPoll(int board, short& result);
    GpibResult configureParallelPoll(int board, int address, int line, int sense);
    GpibResult unconfigureParallelPoll(int board, const Addresses& addresses);
    GpibResult passControl(int board, int address);

    // Board-descriptor calls.
    GpibResult online(int descriptor, int value);
    GpibResult setTimeout(int descriptor, int code);
    GpibResult setRemoteEnable(int descriptor, bool on);
    GpibResult goToLocal(int descriptor);

private:
    struct Board {
        bool online = true;
        bool controller = false;
        bool remoteEnable = false;
        int timeoutCode = 13;  // 10 s
        std::set<int> listeners;
        int talker = -1;
        std::map<int, std::unique_ptr<GpibDevice>> devices;
    };

    template <typename F>
    GpibResult onController(int board, F&& operation);
    template <typename F>
    GpibResult onDescriptor(int descriptor, F&& operation);
    Board* activeBoard(int index);
    static GpibDevice* device(Board& board, int address);
    static GpibResult done(const Board& board, long count, int extraStatus = 0);
    static GpibResult failed(int error, long count = 0, int extraStatus = 0);
    GpibResult sendData(Board& board, std::string_view data, int endMode);
    GpibResult receiveFrom(Board& board, char* buffer, long count, int termination);
    // Calls action on the instrument at each address; false when one of them is absent.
    template <typename F>
    static bool forEach(Board& board, const Addresses& addresses, F&& action);
    void interpretCommand(Board& board, unsigned char command);
    static bool anyRequest(Board& board);
    static int queryNumber(GpibDevice& device, std::string_view query);

    std::mutex mutex_;
    std::condition_variable serviceRequest_;
    std::map<int, Board> boards_;
    int replyDelayMs_ = 0;
};

}  // namespace corvix::sim::gpib
