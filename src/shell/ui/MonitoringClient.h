// SPDX-License-Identifier: MIT
#pragma once

#include <QMap>
#include <QString>

namespace corvix {

class MonitoringInterface;

// The optional monitoring component "Vireon.VantageClient" as a window uses it. When the
// component is absent or disabled every call does nothing.
class MonitoringClient {
public:
    MonitoringClient();

    bool active() const { return m_interface != nullptr; }
    void begin(const QString& section, const void* object);
    void end(const QString& section, const void* object);

private:
    void report(const QString& section, const void* object, int code);

    MonitoringInterface* m_interface = nullptr;
    QMap<QString, int> m_sections;
};

// Reports a section's beginning now and its end when the scope closes.
class MonitoredSection {
public:
    MonitoredSection(MonitoringClient& client, QString section, const void* object)
        : m_client(client), m_section(std::move(section)), m_object(object) {
        m_client.begin(m_section, m_object);
    }
    ~MonitoredSection() { m_client.end(m_section, m_object); }
    MonitoredSection(const MonitoredSection&) = delete;
    MonitoredSection& operator=(const MonitoredSection&) = delete;

private:
    MonitoringClient& m_client;
    QString m_section;
    const void* m_object;
};

}  // namespace corvix
