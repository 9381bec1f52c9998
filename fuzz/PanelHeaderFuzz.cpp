// SPDX-License-Identifier: MIT
// Arbitrary bytes as the start of a panel file: the version text is always one of the
// header's answers or a product name taken from the file's first line, never read from
// outside the bytes given.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "panels/PanelFileHeader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string version = corvix::PanelFileHeader::versionText(data, size);
    if (version.empty() || version.size() >= corvix::PanelFileHeader::kHeaderBytes) {
        std::abort();
    }
    return 0;
}
