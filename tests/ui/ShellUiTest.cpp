// SPDX-License-Identifier: MIT
#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "shell/ui/CMainFrame.h"
#include "shell/ui/MainCommands.h"
#include "shell/ui/ProgressDialog.h"
#include "shell/ui/QtUserInterface.h"
#include "shell/ui/SettingsProfile.h"

namespace corvix {

class ShellUiTest : public QObject {
    Q_OBJECT

private slots:
    void mainWindowComesUpWithItsMenus() {
        CMainFrame frame;
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        QCOMPARE(frame.windowTitle(), QString("Corvix"));
        QStringList titles;
        for (QAction* menu : frame.menuBar()->actions()) {
            titles << menu->text();
        }
        QCOMPARE(titles, QStringList({"&File", "&Scope", "&Tools", "&Window", "&Help"}));
        QCOMPARE(frame.action(cmd::kNewTerminal)->text(), QString("New &Terminal"));
        QCOMPARE(frame.action(cmd::kSetClock)->text(), QString("&Set Scope from PC clock"));
        QCOMPARE(frame.deviceDescription(), QString("Vireon DSO"));
        QVERIFY(frame.action(cmd::kAbout)->isEnabled());
        // A command whose window does not exist yet is greyed out, not a dead end.
        QVERIFY(!frame.action(cmd::kNewDisplay)->isEnabled());
        QVERIFY(!frame.action(cmd::kTile)->isEnabled());
    }

    void handlersEnableTheirCommands() {
        CMainFrame frame;
        int calls = 0;
        frame.setHandler(cmd::kScopeFinder, [&calls] { ++calls; });
        frame.updateWidgets();
        QVERIFY(frame.action(cmd::kScopeFinder)->isEnabled());
        frame.action(cmd::kScopeFinder)->trigger();
        QCOMPARE(calls, 1);
        frame.mdiArea()->addSubWindow(new QWidget)->show();
        frame.updateWidgets();
        QVERIFY(frame.action(cmd::kTile)->isEnabled());
    }

    void progressDialogKeepsCancelUsableWhileItsOwnerIsDisabled() {
        QWidget owner;
        owner.show();
        {
            ProgressDialog dialog(&owner, "Reading", "C1", true);
            QVERIFY(!owner.isEnabled());
            auto* cancel = dialog.findChild<QPushButton*>();
            QVERIFY(cancel && cancel->isEnabled() && cancel->isVisible());
            QVERIFY(!dialog.cancelClicked());
            QTest::mouseClick(cancel, Qt::LeftButton);
            dialog.pump();
            QVERIFY(dialog.cancelClicked());
        }
        QVERIFY(owner.isEnabled());
        ProgressDialog hidden(&owner, "Reading", "C1", false);
        QVERIFY(!hidden.findChild<QPushButton*>()->isVisible());
    }

    void fileFiltersTakeQtsForm() {
        QCOMPARE(QtUserInterface::qtFileFilter("Trace files (*.trc)|*.trc|All Files (*.*)|*.*||"),
                 QString("Trace files (*.trc);;All Files (*)"));
        QCOMPARE(QtUserInterface::qtFileFilter("Firmware|*.fla;*.fl1||"),
                 QString("Firmware (*.fla *.fl1)"));
        QCOMPARE(QtUserInterface::qtFileFilter(""), QString());
    }

    void settingsProfileKeepsSectionsAsGroups() {
        QTemporaryDir dir;
        QString path = dir.filePath("Corvix.ini");
        {
            SettingsProfile profile(path);
            profile.setInt("Devices", "ActiveDevice", 2);
            profile.setString("Devices/Device1", "Model", "KA104");
            profile.setString("Devices/Device3", "Model", "NV8000");
            profile.setDouble("Terminal", "Ratio", 0.25);
        }
        SettingsProfile profile(path);
        QCOMPARE(profile.getInt("Devices", "ActiveDevice", 0), 2);
        QCOMPARE(profile.getDouble("Terminal", "Ratio", 1.0), 0.25);
        QCOMPARE(profile.childSections("Devices"),
                 (std::vector<std::string>{"Device1", "Device3"}));
        profile.removeSection("Devices/Device1");
        QCOMPARE(profile.childSections("Devices"), (std::vector<std::string>{"Device3"}));
        QCOMPARE(profile.getString("Devices/Device1", "Model", "none"), std::string("none"));
    }
};

}  // namespace corvix

QTEST_MAIN(corvix::ShellUiTest)
#include "ShellUiTest.moc"
