// SPDX-License-Identifier: MIT
#pragma once

#include "massstorage/DsoMedium.h"

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace corvix {

class DeviceLink;

// corvix-cli's "files" commands on the instrument's media. Exit statuses as CliCommands'.
// Without a medium they work on the first fitted medium's default directory.
class CliFilesCommands {
public:
    // link gives the active instrument, or null after reporting why there is none.
    CliFilesCommands(std::ostream& out, float identifyTimeout, std::function<DeviceLink*()> link)
        : m_out(out), m_identifyTimeout(identifyTimeout), m_link(std::move(link)) {}

    int files(const std::vector<std::string>& arguments);

    static constexpr const char* kUsage =
        "files media | ls [[MEDIUM:]PATH] | get REMOTE... [LOCALDIR] | "
        "put LOCAL... [[MEDIUM:]DIR] [--yes] | rm REMOTE... | mkdir [MEDIUM:]PATH | "
        "rmdir [MEDIUM:]PATH | format MEDIUM [--density high|low|--quick|--full] --yes | "
        "props MEDIUM";

private:
    // Where a [MEDIUM:]PATH argument points: the medium's index and the remote path.
    struct Place {
        std::size_t medium = 0;
        std::string path;
    };

    int media();
    int list(const std::vector<std::string>& words);
    int get(std::vector<std::string> words);
    int put(std::vector<std::string> words);
    int remove(const std::vector<std::string>& words);
    int makeDirectory(const std::vector<std::string>& words, bool create);
    int format(const std::vector<std::string>& words, int choice);
    int properties(const std::vector<std::string>& words);

    // Identifies the instrument and finds its media; false after saying why.
    bool open();
    Place place(const std::string& argument);
    // Switches the medium to the directory of a remote file path and gives the bare name.
    std::string enterFileDirectory(const std::string& argument, DsoMedium*& medium);
    std::string defaultDirectory(DsoMedium& medium);
    int failed(const std::string& what);
    int usage(const std::string& problem);

    std::ostream& m_out;
    float m_identifyTimeout;
    std::function<DeviceLink*()> m_link;
    DeviceLink* m_device = nullptr;
    std::vector<DsoMedium> m_media;
};

}  // namespace corvix
