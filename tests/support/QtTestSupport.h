// SPDX-License-Identifier: MIT
#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <QtTest>
#include <functional>

#include "shell/ui/CMainFrame.h"
#include "shell/ui/CorvixApp.h"
#include "shell/ui/SettingsProfile.h"
#include "support/NetworkInstrument.h"
#include "support/TestContext.h"

namespace corvix::test {

// A profile of a test's own in a temporary folder, with this version's "What's New" already
// seen so that no dialog waits at start-up.
class ScratchProfile {
public:
    ScratchProfile() : m_settings(QString::fromStdString(m_folder.file("Corvix.ini"))) {
        m_settings.setInt("General", "WhatsNew", 200);
    }
    SettingsProfile& settings() { return m_settings; }
    const TempFolder& folder() const { return m_folder; }

private:
    TempFolder m_folder;
    SettingsProfile m_settings;
};

// Starts the program as "corvix --nosplash --device net:..." on the instrument, without the
// first-run offer, and waits until the instrument is the active device; with activate, also
// until the main window is the active one.
inline bool startOnSimulator(CorvixApp& app, const NetworkInstrument& instrument,
                             bool activate = true) {
    CorvixApp::Options options =
        CorvixApp::parseCommandLine({"corvix", "--nosplash", "--device",
                                     QString::fromStdString("net:" + instrument.address())});
    options.firstRunCheck = false;
    // The instrument is added from the event loop once the windows are up.
    if (!app.start(options) || !QTest::qWaitFor([&app] { return app.devices().size() > 0; })) {
        return false;
    }
    if (!activate) {
        return true;
    }
    app.mainFrame()->show();
    app.mainFrame()->activateWindow();
    return QTest::qWaitForWindowActive(app.mainFrame());
}

// Runs answer on the next modal dialog of type Dialog once it is shown, so a Qt test can
// fill in and close a dialog that the code under test runs with exec().
template <typename Dialog>
void whenShown(std::function<void(Dialog*)> answer) {
    QTimer::singleShot(0, [answer] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* dialog = qobject_cast<Dialog*>(widget); dialog && dialog->isVisible()) {
                answer(dialog);
                return;
            }
        }
        whenShown<Dialog>(answer);
    });
}

}  // namespace corvix::test
