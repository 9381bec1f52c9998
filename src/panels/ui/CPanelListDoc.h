// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

#include "panels/PanelFolder.h"
#include "panels/PanelLibrary.h"

namespace corvix {

class DeviceRegistry;
struct IdentificationRecord;

// The panel list's document: the panel files the active instrument's list shows, and the one
// the person selected, which the commands act on.
class CPanelListDoc {
public:
    explicit CPanelListDoc(DeviceRegistry& devices) : m_devices(devices), m_library(devices) {}

    // Records and makes the panel folder, then reads its files; the selection is cleared.
    void fill();
    const std::vector<PanelFile>& files() const { return m_files; }

    void select(int index);
    // The selected file, or null.
    const PanelFile* selected() const;
    // The selected file's full name, empty when none is selected.
    std::string selectedFileName() const;

    const IdentificationRecord& ident() const;
    PanelLibrary& library() { return m_library; }

private:
    DeviceRegistry& m_devices;
    PanelLibrary m_library;
    std::vector<PanelFile> m_files;
    int m_selected = -1;
};

}  // namespace corvix
