// SPDX-License-Identifier: MIT
#pragma once

#include "massstorage/DsoMedium.h"

#include <cstdint>
#include <string>
#include <vector>

namespace corvix {

class DeviceLink;

// What the explorer and corvix-cli do with the instrument's files and media: send, fetch,
// delete, make and remove directories, format, properties. Questions and messages go through
// the user-interface seam, so the window and the command line share every rule.
class FileOperations {
public:
    // Answers of "Confirm File Replace".
    enum ReplaceAnswer {
        kReplaceYes = 0,
        kReplaceYesToAll = 1,
        kReplaceNo = 2,
        kReplaceCancel = 3
    };
    // Format choice of a floppy: HIGH density or QUICK, LOW density or FULL; kAsk asks.
    enum FormatChoice { kAsk = -1, kHighOrQuick = 0, kLowOrFull = 1 };

    explicit FileOperations(DeviceLink& link) : m_link(link) {}

    // The classic media the options fit, or the newer drives 'A' to 'Z' that answer with a
    // drive type; display names set.
    static std::vector<DsoMedium> DiscoverMedia(DeviceLink& link);

    // Sends local files into a directory of the medium, asking before replacing. Returns the
    // number sent; sentNames gets the name each was sent under.
    int sendFiles(DsoMedium& medium, const std::string& directory,
                  const std::vector<std::string>& localPaths, std::vector<std::string>* sentNames);
    // One file into the current directory; the checks of space, protection and presence.
    bool sendFile(DsoMedium& medium, const std::string& localPath, const std::string& remoteName);
    ReplaceAnswer replaceCheck(DsoMedium& medium, const std::string& localPath,
                               const std::string& targetName);
    // Fetches files of the current directory into a local folder; returns the number written.
    // A name that could leave the folder is refused with a message, the others go on. A newer
    // instrument asks before replacing a file of the folder; a classic one replaces it.
    int fetchFiles(DsoMedium& medium, const std::vector<std::string>& names,
                   const std::string& folder);
    // Deletes files of the current directory after the question; false when one stayed.
    bool deleteFiles(DsoMedium& medium, const std::vector<std::string>& names);
    // Newer generation only.
    bool createDirectory(DsoMedium& medium, const std::string& name);
    bool deleteDirectory(DsoMedium& medium, const std::string& path);
    bool formatMedium(DsoMedium& medium, int choice);
    bool showProperties(DsoMedium& medium);

    // "1,234,567" with the locale's thousands separator (none in the C locale).
    static std::string decimalSize(long long bytes);
    // "1'234'567".
    static std::string groupedSize(uint64_t bytes);

private:
    // replace: the answer so far; Yes to all asks no more, Cancel ends the fetch.
    bool fetchOne(DsoMedium& medium, const std::string& name, const std::string& folder,
                  ReplaceAnswer& replace);
    // Newer instruments ask before a fetched file replaces one in the folder.
    ReplaceAnswer localReplaceCheck(DsoMedium& medium, const std::string& name,
                                    const std::string& path, std::size_t received);
    std::string remoteDate(DsoMedium& medium, const std::string& name);
    bool writeLocal(const std::string& path, const std::vector<uint8_t>& content);
    // The name a local file takes on the medium; empty when no name is left.
    std::string targetName(DsoMedium& medium, const std::string& localPath);
    bool checkMedium(DsoMedium& medium, uint64_t length, const std::string& localPath);
    int readExecutionError();
    // The choice after every question, or kAsk when the person stopped.
    int chooseFormat(DsoMedium& medium, int choice);
    bool reportFormat(DsoMedium& medium, int error);

    DeviceLink& m_link;
};

}  // namespace corvix
