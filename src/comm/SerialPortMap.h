// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

namespace corvix {

class Profile;

// Which serial device stands behind each of the ports COM1 to COM4 that instrument entries
// name. The names stay, as saved device lists rely on them; the profile's "Ports" section maps
// each to a device path, by default /dev/ttyS0 to /dev/ttyS3.
class SerialPortMap {
public:
    static constexpr int kPortCount = 4;

    explicit SerialPortMap(Profile& profile) : m_profile(profile) {}

    // The device path of COMnumber (1 to kPortCount).
    std::string device(int number) const;
    void setDevice(int number, const std::string& path);

    // The serial devices of this machine a port can be mapped to: the on-board ports
    // (ttyS), USB adapters (ttyUSB) and USB modems (ttyACM) under folder, in natural order
    // (ttyS2 before ttyS10).
    static std::vector<std::string> serialDevices(const std::string& folder = "/dev");

private:
    static std::string valueName(int number);

    Profile& m_profile;
};

}  // namespace corvix
