// SPDX-License-Identifier: MIT
#include "comm/SerialPort.h"

#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>

#include "comm/CustomBaudRate.h"
#include "comm/LinkWait.h"

namespace corvix {

namespace {

struct StandardSpeed {
    int baudRate;
    speed_t speed;
};

constexpr StandardSpeed kStandardSpeeds[] = {
    {50, B50},       {75, B75},         {110, B110},       {134, B134},      {150, B150},
    {200, B200},     {300, B300},       {600, B600},       {1200, B1200},    {1800, B1800},
    {2400, B2400},   {4800, B4800},     {9600, B9600},     {19200, B19200},  {38400, B38400},
    {57600, B57600}, {115200, B115200}, {230400, B230400}, {460800, B460800}};

const StandardSpeed* standardSpeedOf(int baudRate) {
    for (const StandardSpeed& entry : kStandardSpeeds) {
        if (entry.baudRate == baudRate) {
            return &entry;
        }
    }
    return nullptr;
}

bool applyDataBits(termios& settings, int dataBits) {
    static constexpr tcflag_t kSizes[] = {CS5, CS6, CS7, CS8};
    if (dataBits < 5 || dataBits > 8) {
        return false;
    }
    settings.c_cflag &= ~static_cast<tcflag_t>(CSIZE);
    settings.c_cflag |= kSizes[dataBits - 5];
    return true;
}

void applyParity(termios& settings, int parity) {
    settings.c_cflag &= ~static_cast<tcflag_t>(PARENB | PARODD);
    settings.c_iflag &= ~static_cast<tcflag_t>(INPCK);
    if (parity == SerialSettings::kOddParity || parity == SerialSettings::kEvenParity) {
        settings.c_cflag |= PARENB;
        settings.c_iflag |= INPCK;
    }
    if (parity == SerialSettings::kOddParity) {
        settings.c_cflag |= PARODD;
    }
}

void applyStopBits(termios& settings, int stopBits) {
    // termios knows one or two stop bits. A UART sends one and a half when told two with five
    // data bits; with more data bits two is the nearest, and a receiver expecting one and a
    // half accepts it.
    if (stopBits == SerialSettings::kOneStopBit) {
        settings.c_cflag &= ~static_cast<tcflag_t>(CSTOPB);
    } else {
        settings.c_cflag |= CSTOPB;
    }
}

void applyHandshake(termios& settings, bool xonXoff) {
    settings.c_cflag &= ~static_cast<tcflag_t>(CRTSCTS);
    settings.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    if (xonXoff) {
        settings.c_iflag |= IXON | IXOFF;
    } else {
        settings.c_cflag |= CRTSCTS;
    }
}

// DTR tells the instrument a terminal is there; with XON/XOFF nothing drives RTS, so it is
// held on too. Devices without modem lines (pseudo-terminals) refuse this, harmlessly.
void raiseModemLines(int fd, bool xonXoff) {
    int lines = TIOCM_DTR | (xonXoff ? TIOCM_RTS : 0);
    ::ioctl(fd, TIOCMBIS, &lines);
}

bool configure(int fd, const SerialSettings& line) {
    termios settings{};
    if (line.baudRate <= 0 || ::tcgetattr(fd, &settings) != 0 ||
        !SerialPort::applyLineSettings(settings, line) ||
        ::tcsetattr(fd, TCSANOW, &settings) != 0) {
        return false;
    }
    if (!standardSpeedOf(line.baudRate) && !setCustomBaudRate(fd, line.baudRate)) {
        return false;
    }
    raiseModemLines(fd, line.xonXoff);
    return true;
}

bool readsErrorCounters(int fd) {
    serial_icounter_struct counters{};
    return ::ioctl(fd, TIOCGICOUNT, &counters) == 0;
}

}  // namespace

bool SerialPort::applyLineSettings(termios& settings, const SerialSettings& line) {
    ::cfmakeraw(&settings);
    settings.c_cflag |= CLOCAL | CREAD;
    if (!applyDataBits(settings, line.dataBits)) {
        return false;
    }
    applyParity(settings, line.parity);
    applyStopBits(settings, line.stopBits);
    applyHandshake(settings, line.xonXoff);
    // A read would wait for one byte: on the non-blocking descriptor that makes an empty
    // queue say EAGAIN, which a wait in poll() follows, and leaves 0 for a hang-up.
    settings.c_cc[VMIN] = 1;
    settings.c_cc[VTIME] = 0;
    const StandardSpeed* standard = standardSpeedOf(line.baudRate);
    ::cfsetispeed(&settings, standard ? standard->speed : B38400);
    ::cfsetospeed(&settings, standard ? standard->speed : B38400);
    return true;
}

SerialPort::~SerialPort() {
    close();
}

bool SerialPort::open(const std::string& path, const SerialSettings& settings) {
    close();
    m_openError = ENOENT;
    if (path.empty()) {
        return false;
    }
    int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        m_openError = errno;
        return false;
    }
    // The lock keeps out other programs that lock as well; TIOCEXCL every other opener
    // without special privileges.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || !configure(fd, settings) ||
        ::ioctl(fd, TIOCEXCL) != 0) {
        m_openError = errno;
        ::close(fd);
        return false;
    }
    m_openError = 0;
    m_fd = fd;
    m_countsErrors = readsErrorCounters(fd);
    return true;
}

void SerialPort::close() {
    if (m_fd < 0) {
        return;
    }
    // The exclusive flag belongs to the device, not to this descriptor: it would outlive us
    // while anyone else holds the device open.
    ::ioctl(m_fd, TIOCNXCL);
    ::close(m_fd);
    m_fd = -1;
    m_countsErrors = false;
}

void SerialPort::purgeInput() {
    if (m_fd >= 0) {
        ::tcflush(m_fd, TCIFLUSH);
    }
}

size_t SerialPort::write(const void* bytes, size_t length, Deadline deadline) {
    const auto* data = static_cast<const uint8_t*>(bytes);
    size_t done = 0;
    while (m_fd >= 0 && done < length) {
        ssize_t written = ::write(m_fd, data + done, length - done);
        if (written > 0) {
            done += static_cast<size_t>(written);
        } else if (written < 0 && errno == EINTR) {
            continue;
        } else if ((written == 0 || errno == EAGAIN) && waitFor(POLLOUT, deadline)) {
            continue;
        } else {
            break;
        }
    }
    return done;
}

bool SerialPort::readByte(uint8_t& byte, Deadline deadline) {
    while (m_fd >= 0) {
        ssize_t got = ::read(m_fd, &byte, 1);
        if (got == 1) {
            return true;
        }
        if (got < 0 && errno == EINTR) {
            continue;
        }
        // A non-blocking terminal says EAGAIN while it has nothing; 0 means the line hung up.
        if (got == 0 || errno != EAGAIN || !waitFor(POLLIN, deadline)) {
            return false;
        }
    }
    return false;
}

std::optional<LineErrorCounts> SerialPort::lineErrorCounts() const {
    serial_icounter_struct counters{};
    if (!m_countsErrors || ::ioctl(m_fd, TIOCGICOUNT, &counters) != 0) {
        return std::nullopt;
    }
    return LineErrorCounts{counters.frame, counters.overrun, counters.parity, counters.brk,
                           counters.buf_overrun};
}

bool SerialPort::waitFor(short events, Deadline deadline) const {
    auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
        return false;
    }
    // Writing keeps a slice after a cancel, so the commands that restore the instrument's
    // settings still leave.
    int ms = static_cast<int>(std::min<long long>(left.count(), INT_MAX));
    return LinkWait::descriptor(m_fd, events, ms, events == POLLOUT) == WaitOutcome::Ready;
}

}  // namespace corvix
