// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace corvix {

// A file that appears under its name only once all of it is written: the writer fills a
// temporary file beside it, and commit() renames that onto the final name. A writer that
// fails or is cancelled leaves the final name as it was (an older file stays whole) and the
// temporary file goes when this object does.
//
// A name that stands for something other than a regular file (a device such as /dev/stdout,
// a pipe, a symbolic link the person keeps pointing somewhere) is written in place: renaming
// over it would replace the device or the link with a plain file.
class PartialFile {
public:
    explicit PartialFile(std::string path);
    ~PartialFile();
    PartialFile(const PartialFile&) = delete;
    PartialFile& operator=(const PartialFile&) = delete;

    // Where the writer writes.
    const std::string& path() const { return m_partial; }
    const std::string& finalPath() const { return m_final; }
    // Renames the written file onto the final name; false when that fails (the temporary file
    // is removed).
    bool commit();

private:
    bool inPlace() const { return m_partial == m_final; }

    std::string m_final;
    std::string m_partial;
    bool m_committed = false;
};

}  // namespace corvix
