// SPDX-License-Identifier: MIT
#include "shell/ui/MonitoringClient.h"

#include "shell/ui/ComponentLoader.h"
#include "shell/ui/MonitoringInterface.h"

namespace corvix {

namespace {

// The begin and end codes that MonitoringInterface expects.
constexpr int kBegin = 2;
constexpr int kEnd = 3;

}  // namespace

MonitoringClient::MonitoringClient() {
    QObject* component = ComponentLoader::create("ProgID", "Vireon.VantageClient");
    auto* monitoring = qobject_cast<MonitoringInterface*>(component);
    // A component that is present but disabled is dropped here, so this client stays inactive for
    // its whole life.
    if (monitoring && monitoring->enabled()) {
        m_interface = monitoring;
    }
}

void MonitoringClient::begin(const QString& section, const void* object) {
    report(section, object, kBegin);
}

void MonitoringClient::end(const QString& section, const void* object) {
    report(section, object, kEnd);
}

void MonitoringClient::report(const QString& section, const void* object, int code) {
    if (!m_interface) {
        return;
    }
    // Each section name is registered once per client, with "::" put in front; later reports reuse
    // the cached id.
    auto cached = m_sections.find(section);
    if (cached == m_sections.end()) {
        cached = m_sections.insert(section, m_interface->registerSection("::" + section));
    }
    m_interface->report(cached.value(), object, code, 0);
}

}  // namespace corvix
