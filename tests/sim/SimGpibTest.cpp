// SPDX-License-Identifier: MIT
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

using Addr = unsigned short;
// kNoAddress ends the address lists handed to FindLstn and AllSpoll.
constexpr Addr kNoAddress = 0xFFFF;
// kErr, kTimo and kEnd are masks tested against the status word the last call left.
constexpr int kErr = 0x8000;
constexpr int kTimo = 0x4000;
constexpr int kEnd = 0x2000;
// These end modes are passed to Send; the failure test shows that a mode of 3 is rejected.
constexpr int kNullEnd = 0;
constexpr int kNewlineEnd = 1;
constexpr int kDataEnd = 2;
// kStopEnd is the default stop for Receive. The end-mode test passes a character such as ','
// instead, to stop there.
constexpr int kStopEnd = 0x100;
constexpr char kClassicIdentity[] = "*IDN VIREON,KA354,KA35400217,9.2.0\n";

// The stand-in as a client sees it: loaded by path, every entry point looked up by name.
class SimGpib : public ::testing::Test {
protected:
    void SetUp() override {
        // The library is loaded by the path the build supplies. RTLD_NOW resolves every symbol at
        // load time, and RTLD_LOCAL keeps its symbols out of global lookup.
        handle_ = dlopen(CORVIX_GPIBSIM_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handle_, nullptr) << dlerror();
        // The status variables are held by pointer, so each check reads whatever the latest call
        // left in them.
        ibsta = symbol<int>("user_ibsta");
        iberr = symbol<int>("user_iberr");
        ibcnt = symbol<int>("user_ibcnt");
        SendIFC = symbol<void(int)>("SendIFC");
        Send = symbol<void(int, Addr, const void*, long, int)>("Send");
        Receive = symbol<void(int, Addr, void*, long, int)>("Receive");
        FindLstn = symbol<void(int, const Addr*, Addr*, int)>("FindLstn");
        DevClear = symbol<void(int, Addr)>("DevClear");
        AllSpoll = symbol<void(int, const Addr*, short*)>("AllSpoll");
        ReadStatusByte = symbol<void(int, Addr, short*)>("ReadStatusByte");
        TestSRQ = symbol<void(int, short*)>("TestSRQ");
        WaitSRQ = symbol<void(int, short*)>("WaitSRQ");
        SendCmds = symbol<void(int, const void*, long)>("SendCmds");
        ibtmo = symbol<int(int, int)>("ibtmo");
        ibloc = symbol<int(int)>("ibloc");
        // These four entries control the simulator itself and are not part of the driver set
        // checked below.
        configure = symbol<int(const char*)>("corvix_gpibsim_configure");
        commandLog = symbol<long(int, int, char*, long)>("corvix_gpibsim_command_log");
        raiseEvent = symbol<int(int, int, unsigned)>("corvix_gpibsim_raise_event");
        setReplyDelay = symbol<void(int)>("corvix_gpibsim_set_reply_delay");
    }
    void TearDown() override {
        // SetUp may stop at its ASSERT before the library opened, so the handle is closed only if
        // it is set.
        if (handle_ != nullptr) {
            dlclose(handle_);
        }
    }

    template <typename T>
    T* symbol(const char* name) {
        // EXPECT rather than ASSERT lets one missing name be reported while the rest are still
        // looked up. The caller then holds a null pointer for it.
        void* address = dlsym(handle_, name);
        EXPECT_NE(address, nullptr) << name;
        return reinterpret_cast<T*>(address);
    }

    // Places instruments and makes the board controller, as a client's board set-up does.
    void place(const char* placements) {
        // configure must report success before SendIFC makes board 0 controller. The failure test
        // shows that writing without this step fails with error 1.
        ASSERT_GT(configure(placements), 0);
        SendIFC(0);
        ASSERT_EQ(*ibsta & kErr, 0);
    }

    void write(Addr address, std::string_view text, int endMode = kNewlineEnd) {
        // Every helper talks to board 0.
        Send(0, address, text.data(), static_cast<long>(text.size()), endMode);
    }

    std::string read(Addr address, long capacity = 255, int stop = kStopEnd) {
        // The buffer is filled with zeros to the capacity, then cut to the byte count Receive
        // reported in ibcnt.
        std::string buffer(static_cast<std::size_t>(capacity), '\0');
        Receive(0, address, buffer.data(), capacity, stop);
        buffer.resize(static_cast<std::size_t>(*ibcnt));
        return buffer;
    }

    std::string log(int address) {
        char buffer[1024];
        // A negative result from commandLog gives "(none)". Otherwise the buffer is read as a
        // zero-terminated string.
        return commandLog(0, address, buffer, sizeof buffer) >= 0 ? buffer : "(none)";
    }

    void* handle_ = nullptr;
    int* ibsta = nullptr;
    int* iberr = nullptr;
    int* ibcnt = nullptr;
    void (*SendIFC)(int) = nullptr;
    void (*Send)(int, Addr, const void*, long, int) = nullptr;
    void (*Receive)(int, Addr, void*, long, int) = nullptr;
    void (*FindLstn)(int, const Addr*, Addr*, int) = nullptr;
    void (*DevClear)(int, Addr) = nullptr;
    void (*AllSpoll)(int, const Addr*, short*) = nullptr;
    void (*ReadStatusByte)(int, Addr, short*) = nullptr;
    void (*TestSRQ)(int, short*) = nullptr;
    void (*WaitSRQ)(int, short*) = nullptr;
    void (*SendCmds)(int, const void*, long) = nullptr;
    int (*ibtmo)(int, int) = nullptr;
    int (*ibloc)(int) = nullptr;
    int (*configure)(const char*) = nullptr;
    long (*commandLog)(int, int, char*, long) = nullptr;
    int (*raiseEvent)(int, int, unsigned) = nullptr;
    void (*setReplyDelay)(int) = nullptr;
};

// Runs first so that the library is loaded here for the first time when the tests of this
// suite share one process.
TEST(SimGpibDefault, ClassicAnswersAtBoard0Address5WithoutConfiguration) {
    // Clearing the variable makes the library use its default placement: classic at board 0,
    // address 5.
    unsetenv("CORVIX_GPIBSIM");
    void* handle = dlopen(CORVIX_GPIBSIM_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << dlerror();
    auto* sendIfc = reinterpret_cast<void (*)(int)>(dlsym(handle, "SendIFC"));
    auto* send =
        reinterpret_cast<void (*)(int, Addr, const void*, long, int)>(dlsym(handle, "Send"));
    auto* receive =
        reinterpret_cast<void (*)(int, Addr, void*, long, int)>(dlsym(handle, "Receive"));
    auto* count = static_cast<int*>(dlsym(handle, "user_ibcnt"));
    sendIfc(0);
    // Five is the length of "*IDN?" alone. The end mode supplies the message's end.
    send(0, 5, "*IDN?", 5, kNewlineEnd);
    char reply[256] = {};
    receive(0, 5, reply, 255, kStopEnd);
    // ibcnt limits the comparison to the bytes actually received.
    EXPECT_EQ(std::string(reply, static_cast<std::size_t>(*count)), kClassicIdentity);
    dlclose(handle);
}

TEST_F(SimGpib, ExportsEveryDriverEntryPoint) {
    // Both the user_-prefixed status variables and the plain ibsta, iberr and ibcnt must be
    // present.
    const char* names[] = {
        "user_ibsta",   "user_iberr",    "user_ibcnt",   "ibsta",      "iberr",          "ibcnt",
        "ibonl",        "ibtmo",         "ibloc",        "ibsre",      "AllSpoll",       "DevClear",
        "DevClearList", "EnableLocal",   "EnableRemote", "FindLstn",   "FindRQS",        "PPoll",
        "PPollConfig",  "PPollUnconfig", "PassControl",  "RcvRespMsg", "ReadStatusByte", "Receive",
        "ReceiveSetup", "ResetSys",      "Send",         "SendCmds",   "SendDataBytes",  "SendIFC",
        "SendLLO",      "SendList",      "SendSetup",    "SetRWLS",    "TestSRQ",        "TestSys",
        "Trigger",      "TriggerList",   "WaitSRQ"};
    for (const char* name : names) {
        EXPECT_NE(dlsym(handle_, name), nullptr) << name;
    }
}

TEST_F(SimGpib, FindLstnReportsTheListenersOfTheList) {
    place("0:5=classic,0:7=nova");
    // Thirty candidate addresses, 1 to 30, are followed by the end marker in the 31st place.
    Addr candidates[31];
    for (Addr i = 0; i < 30; ++i) {
        candidates[i] = static_cast<Addr>(i + 1);
    }
    candidates[30] = kNoAddress;
    Addr found[30] = {};
    // The result list has room for 30, so both listeners fit and ibcnt reports 2.
    FindLstn(0, candidates, found, 30);
    EXPECT_EQ(*ibsta & kErr, 0);
    ASSERT_EQ(*ibcnt, 2);
    EXPECT_EQ(found[0], 5);
    EXPECT_EQ(found[1], 7);
    // With room for only one result, the two listeners cause an error.
    FindLstn(0, candidates, found, 1);
    EXPECT_NE(*ibsta & kErr, 0) << "more listeners than the result list holds";
    const Addr absent[] = {6, kNoAddress};
    // Nothing is placed at 6, so the count is 0.
    FindLstn(0, absent, found, 1);
    EXPECT_EQ(*ibcnt, 0);
}

TEST_F(SimGpib, SendEndModesDecideWhereTheMessageEnds) {
    place("0:5=classic");
    // The null end mode leaves the message open, and the data end mode completes it. ibcnt then
    // counts only the second write's 3 bytes, and the log shows the joined message.
    write(5, "CHDR OFF;*I", kNullEnd);
    write(5, "DN?", kDataEnd);
    EXPECT_EQ(*ibsta & kErr, 0);
    EXPECT_EQ(*ibcnt, 3);
    EXPECT_EQ(log(5), "CHDR OFF;*IDN?\n");
    // A capacity of 7 takes exactly "VIREON,". END stays clear because more of the reply follows.
    EXPECT_EQ(read(5, 7), "VIREON,");
    EXPECT_EQ(*ibsta & kEnd, 0) << "the reply goes on";
    // With ',' as the stop, the read ends at the comma and includes it, and END is set.
    EXPECT_EQ(read(5, 255, ','), "KA354,");
    EXPECT_NE(*ibsta & kEnd, 0) << "stopped at the character";
    EXPECT_EQ(read(5), "KA35400217,9.2.0\n");
    EXPECT_NE(*ibsta & kEnd, 0) << "stopped at EOI";
}

struct FailureCase {
    const char* what;
    int expectedError;
    bool timeout;
};

TEST_F(SimGpib, FailuresSetTheErrorBitAndCode) {
    place("0:5=classic");
    // Besides the error bit, code and timeout bit, the check confirms that the user_ variables and
    // the plain ibsta and iberr exports agree after every failure.
    const auto check = [&](const FailureCase& c) {
        EXPECT_NE(*ibsta & kErr, 0) << c.what;
        EXPECT_EQ(*iberr, c.expectedError) << c.what;
        EXPECT_EQ((*ibsta & kTimo) != 0, c.timeout) << c.what;
        EXPECT_EQ(*ibsta, *static_cast<int*>(dlsym(handle_, "ibsta"))) << c.what;
        EXPECT_EQ(*iberr, *static_cast<int*>(dlsym(handle_, "iberr"))) << c.what;
    };
    // The cases run in order, each call overwriting the status its predecessor left.
    write(9, "*IDN?");
    check({"nobody listens at 9", 2, false});
    read(5);
    check({"nothing to read", 6, true});
    ibtmo(0, 18);
    check({"timeout code 18", 4, false});
    // ibloc takes a descriptor; the GPIB address 5 gives error 0 with the error bit set.
    ibloc(5);
    check({"5 is not a descriptor", 0, false});
    Send(2, 5, "*IDN?", 5, kNewlineEnd);
    check({"no board 2", 7, false});
    write(5, "*IDN?", 3);
    check({"end mode 3", 4, false});
    // Configuring again undoes controller status, so without a new SendIFC the write fails with
    // code 1.
    configure("0:5=classic");
    write(5, "*IDN?");
    check({"not controller before interface clear", 1, false});
}

TEST_F(SimGpib, ServiceRequestIsSeenAndPolled) {
    place("0:5=classic,0:7=nova");
    short result = -1;
    // Enabling event 1 and triggering makes instrument 5 request service.
    write(5, "*SRE 1;INE 1;*TRG");
    TestSRQ(0, &result);
    EXPECT_EQ(result, 1);
    const Addr both[] = {5, 7, kNoAddress};
    // The status array has room for more than the two addresses polled. ibcnt shows how many were
    // filled.
    short statuses[5] = {};
    AllSpoll(0, both, statuses);
    EXPECT_EQ(*ibcnt, 2);
    // Address 5 reports 0x41 because it requested service; 7 reports 0.
    EXPECT_EQ(statuses[0], 0x41);
    EXPECT_EQ(statuses[1], 0);
    TestSRQ(0, &result);
    EXPECT_EQ(result, 0) << "the poll took the request";
    ReadStatusByte(0, 5, &result);
    // The poll has already taken bit 0x40, leaving 0x01.
    EXPECT_EQ(result, 0x01);
}

TEST_F(SimGpib, WaitSrqWakesOnARequestAndTimesOutWithout) {
    place("0:5=classic");
    // Event 2 is enabled but nothing raises it yet, so the first wait can only time out.
    write(5, "*SRE 1;INE 2");
    short result = -1;
    ibtmo(0, 9);
    // The timed-out wait leaves result 0 and sets the timeout bit.
    WaitSRQ(0, &result);
    EXPECT_EQ(result, 0);
    EXPECT_NE(*ibsta & kTimo, 0);
    ibtmo(0, 14);
    // Another thread raises event 2 at address 5 after 20 ms while WaitSRQ blocks here. The test
    // relies on timeout code 14 lasting past that sleep. The thread is joined before the result is
    // checked.
    std::thread raiser([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        raiseEvent(0, 5, 2);
    });
    WaitSRQ(0, &result);
    raiser.join();
    EXPECT_EQ(result, 1);
}

TEST_F(SimGpib, ClearsDropPendingOutput) {
    place("0:5=classic");
    write(5, "*IDN?");
    // DevClear discards the queued *IDN? reply, so the read returns nothing.
    DevClear(0, 5);
    EXPECT_EQ(*ibsta & kErr, 0);
    EXPECT_EQ(read(5), "");
    write(5, "*IDN?");
    const unsigned char selectedClear[] = {0x3F, 0x25, 0x04, 0x08};
    // ibcnt counts the four command bytes sent. The queued reply is dropped again, and INR?
    // reading 1 shows these bytes also started an acquisition.
    SendCmds(0, selectedClear, sizeof selectedClear);
    EXPECT_EQ(*ibcnt, 4);
    EXPECT_EQ(read(5), "");
    write(5, "INR?");
    EXPECT_EQ(read(5), "INR 1\n") << "the group trigger started an acquisition";
}

TEST_F(SimGpib, ReplyDelayLongerThanTheTimeoutTimesOut) {
    place("0:5=classic");
    setReplyDelay(60000);
    ibtmo(0, 9);
    write(5, "*IDN?");
    // The reply delay far outlasts the timeout set with code 9, so this read times out.
    read(5);
    EXPECT_NE(*ibsta & kTimo, 0);
    setReplyDelay(0);
    // The timed-out reply stayed queued. With no delay, the next read receives it in full.
    EXPECT_EQ(read(5), kClassicIdentity) << "the reply waited";
}

}  // namespace
