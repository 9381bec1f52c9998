// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QtPlugin>

namespace corvix {

// What an optional monitoring component offers: sections of the program's work are
// registered by name and their beginning (code 2) and end (code 3) reported, so that an
// outside tool can time them.
class MonitoringInterface {
public:
    virtual ~MonitoringInterface() = default;
    // The id of a section name, -1 for none.
    virtual int registerSection(const QString& name) = 0;
    virtual void report(int sectionId, const void* object, int code, int reserved) = 0;
    virtual bool enabled() const = 0;
};

}  // namespace corvix

#define CorvixMonitoringInterface_iid "com.vireon.Corvix.MonitoringInterface/1.0"
Q_DECLARE_INTERFACE(corvix::MonitoringInterface, CorvixMonitoringInterface_iid)
