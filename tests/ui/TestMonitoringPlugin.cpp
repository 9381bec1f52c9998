// SPDX-License-Identifier: MIT
// A monitoring component for the tests: it writes every call it receives to the file named
// by CORVIX_TEST_MONITOR_LOG.
#include <QFile>
#include <QObject>
#include <QTextStream>

#include "shell/ui/MonitoringInterface.h"

class TestMonitoringPlugin : public QObject, public corvix::MonitoringInterface {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID CorvixMonitoringInterface_iid FILE "TestMonitoringPlugin.json")
    Q_INTERFACES(corvix::MonitoringInterface)

public:
    int registerSection(const QString& name) override {
        log("register " + name);
        return 7;
    }
    void report(int sectionId, const void*, int code, int reserved) override {
        log(QString("report %1 %2 %3").arg(sectionId).arg(code).arg(reserved));
    }
    bool enabled() const override { return true; }

private:
    static void log(const QString& line) {
        QFile file(qEnvironmentVariable("CORVIX_TEST_MONITOR_LOG"));
        if (file.open(QIODevice::Append | QIODevice::Text)) {
            QTextStream(&file) << line << "\n";
        }
    }
};

#include "TestMonitoringPlugin.moc"
