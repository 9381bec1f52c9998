// SPDX-License-Identifier: MIT
#include "panels/ui/CPanelListDoc.h"

#include "comm/DeviceLink.h"
#include "comm/DeviceRegistry.h"

namespace corvix {

void CPanelListDoc::fill() {
    // The selection is cleared with the list because it is an index into m_files. If the folder
    // cannot be prepared, the list stays empty.
    m_files.clear();
    m_selected = -1;
    if (PanelFolder::prepare()) {
        m_files = PanelFolder::list(ident());
    }
}

void CPanelListDoc::select(int index) {
    // Any index outside the list, including -1, clears the selection, so selected() never indexes
    // past m_files.
    m_selected = index >= 0 && index < static_cast<int>(m_files.size()) ? index : -1;
}

const PanelFile* CPanelListDoc::selected() const {
    return m_selected < 0 ? nullptr : &m_files[static_cast<size_t>(m_selected)];
}

std::string CPanelListDoc::selectedFileName() const {
    const PanelFile* file = selected();
    return file ? file->fileName : std::string();
}

const IdentificationRecord& CPanelListDoc::ident() const {
    // Follows whichever device is active when called, so the next fill() lists that instrument's
    // files.
    return m_devices.GetActiveDevice().ident;
}

}  // namespace corvix
