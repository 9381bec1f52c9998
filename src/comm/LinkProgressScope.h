// SPDX-License-Identifier: MIT
#pragma once

#include "shell/Strings.h"

namespace corvix {

class DeviceLink;

// The program's progress window ("Progress", without Cancel) as the link's progress callback
// for the life of one transfer. A serial link reports no progress, so it gets the text that
// says so.
class LinkProgressScope {
public:
    LinkProgressScope(DeviceLink& link, StringId textId, StringId serialTextId);
    ~LinkProgressScope();
    LinkProgressScope(const LinkProgressScope&) = delete;
    LinkProgressScope& operator=(const LinkProgressScope&) = delete;

private:
    DeviceLink& m_link;
};

}  // namespace corvix
