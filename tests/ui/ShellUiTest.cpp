// SPDX-License-Identifier: MIT
#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTemporaryDir>
#include <QtTest>

#include <QLabel>
#include <QTreeWidget>

#include "comm/DeviceRegistry.h"
#include "comm/GpibLibrary.h"
#include "comm/ui/NetworkDeviceDialog.h"
#include "comm/ui/Rs232DeviceDialog.h"
#include "comm/ui/ScopeSelectorDialog.h"
#include "shell/MainCommands.h"
#include "shell/Strings.h"
#include "shell/ui/CMainFrame.h"
#include "shell/ui/CorvixApp.h"
#include "shell/ui/DocumentTypeRegistry.h"
#include "shell/ui/ProgressDialog.h"
#include "shell/ui/QtUserInterface.h"
#include "shell/ui/SettingsProfile.h"
#include "shell/ui/SplashWindow.h"
#include "shell/ui/WhatsNewDialog.h"
#include "support/GpibStandIn.h"
#include "support/NetworkInstrument.h"
#include "support/QtTestSupport.h"
#include "support/TestContext.h"

namespace corvix {

// Each private slot checks one part of the shell: the main window, its dialogs, start-up, window
// placement or the settings profile.
class ShellUiTest : public QObject {
    Q_OBJECT

private slots:
    void mainWindowComesUpWithItsMenus() {
        // Built on its own, without an application object, and waited on until it is exposed
        // before its state is read.
        CMainFrame frame;
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        QCOMPARE(frame.windowTitle(), QString("Corvix"));
        QStringList titles;
        for (QAction* menu : frame.menuBar()->actions()) {
            titles << menu->text();
        }
        // Top-level menu titles in order, with their & mnemonic markers.
        QCOMPARE(titles, QStringList({"&File", "&Scope", "&Tools", "&Window", "&Help"}));
        QCOMPARE(frame.action(cmd::kNewTerminal)->text(), QString("New &Terminal"));
        QCOMPARE(frame.action(cmd::kSetClock)->text(), QString("&Set Scope from PC clock"));
        // The description shown before any device has been connected.
        QCOMPARE(frame.deviceDescription(), QString("Vireon DSO"));
        QVERIFY(frame.action(cmd::kAbout)->isEnabled());
        // A command whose window does not exist yet is greyed out, not a dead end.
        QVERIFY(!frame.action(cmd::kNewDisplay)->isEnabled());
        QVERIFY(!frame.action(cmd::kTile)->isEnabled());
    }

    void handlersEnableTheirCommands() {
        CMainFrame frame;
        int calls = 0;
        // A handler makes its command available once updateWidgets() has run; the lambda counts
        // how often it is triggered.
        frame.setHandler(cmd::kScopeFinder, [&calls] { ++calls; });
        frame.updateWidgets();
        QVERIFY(frame.action(cmd::kScopeFinder)->isEnabled());
        frame.action(cmd::kScopeFinder)->trigger();
        QCOMPARE(calls, 1);
        // An open sub-window makes Tile available, once updateWidgets() has run again.
        frame.mdiArea()->addSubWindow(new QWidget)->show();
        frame.updateWidgets();
        QVERIFY(frame.action(cmd::kTile)->isEnabled());
    }

    void progressDialogKeepsCancelUsableWhileOtherWindowsAreHeldOff() {
        QWidget owner;
        owner.show();
        {
            // Constructing the dialog makes it the active modal widget; the last argument decides
            // whether Cancel is visible (true here, false below).
            ProgressDialog dialog(&owner, "Reading", "C1", true);
            QCOMPARE(QApplication::activeModalWidget(), &dialog);
            auto* cancel = dialog.findChild<QPushButton*>();
            QVERIFY(cancel && cancel->isEnabled() && cancel->isVisible());
            QVERIFY(!dialog.cancelClicked());
            // pump() is called between the click and the check, so the click is only expected to
            // register once pending events have been processed.
            QTest::mouseClick(cancel, Qt::LeftButton);
            dialog.pump();
            QVERIFY(dialog.cancelClicked());
        }
        // Destroying the dialog at the end of the block leaves no modal widget.
        QVERIFY(!QApplication::activeModalWidget());
        ProgressDialog hidden(&owner, "Reading", "C1", false);
        // With false the Cancel button still exists but is hidden.
        QVERIFY(!hidden.findChild<QPushButton*>()->isVisible());
    }

    void theNetworkDialogTakesOnlyAHostWithAnOptionalPort() {
        // The host field is found by its object name; OK is enabled only while the text is valid.
        NetworkDeviceDialog dialog(nullptr, "");
        auto* host = dialog.findChild<QLineEdit*>("Host");
        QPushButton* ok = dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
        // Cases: empty is rejected; a plain name is accepted; IPv4 with a port is accepted; a
        // non-numeric port is rejected; 99999 is above the highest TCP port, 65535, and is
        // rejected; the IPv6 address "::1" without a port is accepted.
        for (const auto& [text, accepted] :
             std::initializer_list<std::pair<QString, bool>>{{"", false},
                                                             {"scope.lab", true},
                                                             {"127.0.0.1:18610", true},
                                                             {"host:abc", false},
                                                             {"127.0.0.1:99999", false},
                                                             {"::1", true}}) {
            host->setText(text);
            QVERIFY2(ok->isEnabled() == accepted, qPrintable(text));
        }
    }

    void fileFiltersTakeQtsForm() {
        // Pairs of description and pattern are separated by "|", and the string ends with "||";
        // they become Qt's "Name (patterns)" entries joined by ";;", with "*.*" written as "*".
        // When the description has no patterns, they are appended in parentheses with ";" turned
        // into spaces, and an empty string gives a null QString.
        QCOMPARE(QtUserInterface::qtFileFilter("Trace files (*.trc)|*.trc|All Files (*.*)|*.*||"),
                 QString("Trace files (*.trc);;All Files (*)"));
        QCOMPARE(QtUserInterface::qtFileFilter("Firmware|*.fla;*.fl1||"),
                 QString("Firmware (*.fla *.fl1)"));
        QCOMPARE(QtUserInterface::qtFileFilter(""), QString());
    }

    void openDocumentWindowReusesOrOpensByExactName() {
        test::TestContext context;
        QMdiArea area;
        DocumentTypeRegistry documents(&area);
        auto label = [] { return new QLabel("view"); };
        // Each type is registered with a number, a newline-separated description string and a
        // factory for its view; the Panel List type below gets no factory.
        documents.registerType(
            {135,
             "\nDisplay\nDisplay\nBitmap (*.bmp)\n.bmp\nCXDisplay.Document\nCXDisplay Document",
             label});
        documents.registerType(
            {240,
             "\nFront Panel Control\nFrontPanelKA\n\n\nCXFrontPanelKA.Document\nCXFrontPanelKA "
             "Document",
             label});
        documents.registerType({137, "\nPanel List\nPanelList\n\n\nCXPanelList.Document\nx", {}});

        // Types are looked up by their exact document name; true reuses an open window of that
        // type, and the first display is titled Display1.
        QMdiSubWindow* first = documents.OpenDocumentWindow("CXDisplay.Document", true);
        QVERIFY(first);
        QCOMPARE(first->windowTitle(), QString("Display1"));
        // Asking again with true returns the same window and opens nothing new.
        QCOMPARE(documents.OpenDocumentWindow("CXDisplay.Document", true), first);
        QCOMPARE(area.subWindowList().size(), 1);
        // A partial name, an unknown name and a type without a factory all return null and open no
        // window.
        QVERIFY(!documents.OpenDocumentWindow("CXDisplay", true));
        QVERIFY(!documents.OpenDocumentWindow("RODodidada.Document", true));
        QVERIFY(!documents.OpenDocumentWindow("CXPanelList.Document", true));
        QCOMPARE(area.subWindowList().size(), 1);

        // One Yes is queued for the question that opening the front panel asks.
        context.ui.answers = {Answer::Yes};
        QMdiSubWindow* panel = documents.OpenDocumentWindow("CXFrontPanelKA.Document", true);
        QCOMPARE(context.ui.questions.size(), size_t(1));
        // The front panel is placed directly to the right of the first display; QRect::right() is
        // left + width − 1, hence the +1.
        QCOMPARE(panel->x(), first->geometry().right() + 1);

        // false forces a new window, which is numbered Display2.
        QMdiSubWindow* second = documents.OpenDocumentWindow("CXDisplay.Document", false);
        QVERIFY(second && second != first);
        QCOMPARE(second->windowTitle(), QString("Display2"));
        documents.OpenDocumentWindow("CXFrontPanelKA.Document", false);
        // Two displays open: no question.
        QCOMPARE(context.ui.questions.size(), size_t(1));
    }

    void scopeFinderAddsTestsAndRemovesADevice() {
        test::TestContext context;
        test::NetworkInstrument instrument;
        context.ui.choices = {2};  // "Network"
        context.ui.networkAddress = instrument.address();
        DeviceRegistry devices;
        // The dialog reads from and writes to the test profile.
        ScopeSelectorDialog dialog(devices, context.profile);
        // addDevice() takes the queued "Network" choice and the instrument's address.
        dialog.addDevice();
        QCOMPARE(dialog.list()->topLevelItemCount(), 1);
        QTreeWidgetItem* row = dialog.list()->topLevelItem(0);
        QStringList texts;
        for (int column = 0; column < 6; ++column) {
            texts << row->text(column);
        }
        // The six columns read: model, state, bus, address, version and serial number.
        QCOMPARE(texts,
                 QStringList({"KA354", "Alive", "Net", QString::fromStdString(instrument.address()),
                              "9.2.0", "KA35400217"}));
        // Finding a device is recorded in the profile.
        QCOMPARE(context.profile.getInt("General", "FoundDevicesBefore", 0), 1);
        const QString address = QString::fromStdString(instrument.address());
        // The address column must be wide enough to show the whole address.
        QVERIFY(dialog.list()->columnWidth(3) >
                dialog.list()->fontMetrics().horizontalAdvance(address));

        // The first test succeeds; after the server stops, the second one fails and marks the row
        // Dead; each test shows one message.
        dialog.testConnection();
        instrument.server.stop();
        dialog.testConnection();
        QCOMPARE(dialog.list()->topLevelItem(0)->text(1), QString("Dead"));
        dialog.removeDevice();
        QCOMPARE(dialog.list()->topLevelItemCount(), 0);
        // After removal nothing is selected, so testing shows the third message.
        dialog.testConnection();
        QCOMPARE(context.ui.messageTexts(),
                 (std::vector<std::string>{
                     "Connection to device is OK",
                     "Cannot communicate with device\nCheck cables and device address",
                     "No device is selected, use 'Add' or 'Find' to add to the device list."}));
        // Accepting saves the device count and the column widths; column widths are keyed from 1,
        // so ColumnWidth6 is the sixth column.
        dialog.accept();
        QCOMPARE(context.profile.getInt("Devices", "NumDevices", -1), 0);
        QVERIFY(context.profile.contains("DeviceList", "ColumnWidth6"));
    }

    // A mistyped address must not quietly replace the instrument that works.
    void addingADeviceThatDoesNotAnswerAsksBeforeUsingIt() {
        // Runs once for each answer, each time with a fresh context, instrument and registry.
        for (Answer answer : {Answer::No, Answer::Yes}) {
            test::TestContext context;
            test::NetworkInstrument instrument;
            DeviceRegistry devices;
            // The working instrument is device 0 and is active.
            devices.setActiveIndex(
                devices.add(DeviceRegistry::createLink(kBusNetwork, instrument.address(), "")));
            context.ui.choices = {2};  // "Network"
            // A loopback address on port 1, which the test expects to give no answer.
            context.ui.networkAddress = "127.0.0.1:1";
            context.ui.answers = {answer};
            ScopeSelectorDialog dialog(devices, context.profile);
            dialog.addDevice();
            // The question is the UseSilentDevice text with the address inserted.
            QCOMPARE(context.ui.questions.back(),
                     formatText(text(StringId::UseSilentDevice), "127.0.0.1:1"));
            // The silent device is added either way; only Yes makes it the active one at index 1.
            QCOMPARE(devices.size(), 2);
            QCOMPARE(devices.activeIndex(), answer == Answer::Yes ? 1 : 0);
        }
    }

    // Each port names its device; the chosen port can be pointed at another, kept on OK only.
    void theRs232DialogMapsItsPortsToDevices() {
        // First cancels the dialog, then accepts it, each time with a fresh profile.
        for (bool ok : {false, true}) {
            test::TestContext context;
            // The profile maps COM3 to a device path, which the dialog shows and offers.
            context.profile.setString("Ports", "COM3", "/dev/ttyUSB1");
            SerialAddressForm form;
            form.port = 3;
            Rs232DeviceDialog dialog(nullptr, form);
            // The third radio button is COM3; its label shows the port followed by its device.
            auto* port3 = qobject_cast<QRadioButton*>(dialog.findChildren<QRadioButton*>().at(2));
            QCOMPARE(port3->text(), QString("COM3  (/dev/ttyUSB1)"));
            QCOMPARE(dialog.deviceChoice()->currentText(), QString("/dev/ttyUSB1"));
            // Changing the device choice updates the label of the chosen port at once.
            dialog.deviceChoice()->setCurrentText("/dev/pts/7");
            QCOMPARE(port3->text(), QString("COM3  (/dev/pts/7)"));
            if (ok) {
                dialog.accept();
            } else {
                dialog.reject();
            }
            // The profile changes only when the dialog is accepted.
            QCOMPARE(context.profile.getString("Ports", "COM3", ""),
                     std::string(ok ? "/dev/pts/7" : "/dev/ttyUSB1"));
            // No entry is written for any other port.
            QVERIFY(!context.profile.contains("Ports", "COM1"));
            QCOMPARE(dialog.form().port, 3);
        }
    }

    // The network entry stays from before: the search itself found nothing.
    void scopeFinderSaysWhenTheSearchFoundNothing() {
        test::TestContext context;
        // The environment names a GPIB library that the test expects not to load.
        test::ScopedEnvironment noDriver(GpibLibrary::kEnvironmentName, "libcorvix-none.so");
        // Unbinding means the next search loads the library again, with the name set above.
        GpibLibrary::instance().unbind();
        // Ports COM1 to COM4 all point at a path that does not exist, so the serial search finds
        // nothing as well.
        for (int port = 1; port <= 4; ++port) {
            context.profile.setString("Ports", "COM" + std::to_string(port), "/nonexistent/tty");
        }
        DeviceRegistry devices;
        devices.add(DeviceRegistry::createLink(kBusNetwork, "kept.example", ""));
        ScopeSelectorDialog dialog(devices, context.profile);
        dialog.findDevices();
        // Unbound again so that no later test keeps the failed binding.
        GpibLibrary::instance().unbind();
        // Only the network entry added beforehand remains, and exactly one message says that
        // nothing was found.
        QCOMPARE(dialog.list()->topLevelItemCount(), 1);
        QCOMPARE(context.ui.messageTexts(),
                 (std::vector<std::string>{text(StringId::NoDevicesFound)}));
    }

    void columnWidthsTheListCannotShowAreSavedSmall() {
        // The limit is nine tenths of the list's width; widths from 0 up to the limit are kept,
        // and any other width is saved as a tenth of the limit: 500 gives a limit of 450, so 450
        // is kept and 451 becomes 45, while 505 gives 454, so -1 becomes 45.
        QCOMPARE(ScopeSelectorDialog::savedColumnWidth(80, 500), 80);
        QCOMPARE(ScopeSelectorDialog::savedColumnWidth(450, 500), 450);
        QCOMPARE(ScopeSelectorDialog::savedColumnWidth(451, 500), 45);
        QCOMPARE(ScopeSelectorDialog::savedColumnWidth(-1, 505), 45);
    }

    void startUpNamesTheDeviceFromTheCommandLine() {
        test::NetworkInstrument instrument;
        test::TempFolder folder;
        SettingsProfile profile(QString::fromStdString(folder.file("Corvix.ini")));
        // 200 is the value the what's-new test sees stored once its dialog has been shown.
        profile.setInt("General", "WhatsNew", 200);
        // --nosplash turns the splash off, and --device takes a device written as net: followed by
        // the address.
        CorvixApp::Options options =
            CorvixApp::parseCommandLine({"corvix", "--nosplash", "--device",
                                         QString::fromStdString("net:" + instrument.address())});
        QVERIFY(options.error.empty());
        QVERIFY(!options.splash);
        options.firstRunCheck = false;
        {
            CorvixApp app(&profile);
            // start() returns before the device is connected: the window is already visible with
            // no devices, and QTRY_COMPARE then polls until the description names the model and
            // the address.
            QVERIFY(app.start(options));
            // The main window is up before the instrument is asked anything.
            QVERIFY(app.mainFrame()->isVisible());
            QCOMPARE(app.devices().size(), 0);
            QTRY_COMPARE(app.mainFrame()->deviceDescription(),
                         QString::fromStdString("KA354 on " + instrument.address()));
            QCOMPARE(app.devices().size(), 1);
        }
        // Saved at shut-down.
        QCOMPARE(profile.getInt("Devices", "NumDevices", 0), 1);
        // A device with the usb: prefix is reported as a parse error.
        QVERIFY(!CorvixApp::parseCommandLine({"corvix", "--device", "usb:1"}).error.empty());
    }

    void whatsNewWaitsUntilTheSplashIsGone() {
        test::TempFolder folder;
        SettingsProfile profile(QString::fromStdString(folder.file("Corvix.ini")));
        // Without --nosplash the splash is shown.
        CorvixApp::Options options = CorvixApp::parseCommandLine({"corvix"});
        options.firstRunCheck = false;
        // Returns the first visible SplashWindow among the top-level widgets, or null if there is
        // none.
        auto visibleSplash = [] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (auto* splash = qobject_cast<SplashWindow*>(widget);
                    splash && splash->isVisible()) {
                    return splash;
                }
            }
            return static_cast<SplashWindow*>(nullptr);
        };
        // Starts as true, so the final check also fails if the dialog never appears.
        bool splashShownWithIt = true;
        test::whenShown<WhatsNewDialog>([&](WhatsNewDialog* dialog) {
            splashShownWithIt = visibleSplash() != nullptr;
            dialog->accept();
        });
        CorvixApp app(&profile);
        QVERIFY(app.start(options));
        // A QPointer becomes null if the splash is deleted.
        QPointer<SplashWindow> splash = visibleSplash();
        QVERIFY(splash);
        // Waits 50 ms while the splash is up; the setting must still be 0, which means the dialog
        // has not appeared yet.
        QTest::qWait(50);
        QCOMPARE(profile.getInt("General", "WhatsNew", 0), 0);
        splash->close();
        // Closing the splash lets the dialog appear; the hook accepts it, and the setting is
        // polled until it reads 200.
        QTRY_COMPARE(profile.getInt("General", "WhatsNew", 0), 200);
        QVERIFY(!splashShownWithIt);
    }

    void theWindowMenuListsTheOpenWindowsWithTheActiveOneChecked() {
        test::ScratchProfile scratch;
        test::NetworkInstrument instrument;
        CorvixApp app(&scratch.settings());
        QVERIFY(test::startOnSimulator(app, instrument));
        // Start-up opened a terminal; the trace list makes a second window and becomes the active
        // one.
        app.newWindow(cmd::kNewTraceList);
        QMdiArea* area = app.mainFrame()->mdiArea();
        QCOMPARE(area->subWindowList().size(), 2);
        auto* menu = app.mainFrame()->findChild<QMenu*>("Window");
        QVERIFY(menu);
        // Collects only the checkable entries, which are the window list, and marks the checked
        // one with " *".
        auto listed = [menu] {
            QStringList entries;
            for (QAction* action : menu->actions()) {
                if (action->isCheckable()) {
                    entries << action->text() + (action->isChecked() ? " *" : "");
                }
            }
            return entries;
        };
        // Emitting aboutToShow rebuilds the list without opening the menu.
        emit menu->aboutToShow();
        QCOMPARE(listed(), QStringList({"&1 Terminal", "&2 Trace List *"}));

        // Choosing an entry brings that window to the front; the list is made anew each time.
        menu->actions().at(menu->actions().size() - 2)->trigger();
        QCOMPARE(area->activeSubWindow(), area->subWindowList().first());
        emit menu->aboutToShow();
        QCOMPARE(listed(), QStringList({"&1 Terminal *", "&2 Trace List"}));
        area->closeAllSubWindows();
        emit menu->aboutToShow();
        // With every window closed, the menu has no window entries.
        QCOMPARE(listed(), QStringList());
    }

    void aNewWindowOpensWhereTheLastOfItsTypeWas() {
        test::ScratchProfile scratch;
        test::NetworkInstrument instrument;
        CorvixApp app(&scratch.settings());
        QVERIFY(test::startOnSimulator(app, instrument));
        QMdiArea* area = app.mainFrame()->mdiArea();
        // The first sub-window is the terminal that start-up opened.
        QMdiSubWindow* terminal = area->subWindowList().value(0);
        QVERIFY(terminal);
        const QRect placed(40, 30, 500, 320);
        terminal->setGeometry(placed);
        // The placement is saved under the section named after the document type; QTRY waits for
        // the save to happen.
        QTRY_COMPARE(scratch.settings().getInt("WindowPlacement/CXTerminal.Document", "X", 0), 40);
        auto* panes = terminal->findChild<QSplitter*>();
        QVERIFY(panes);
        panes->setSizes({60, 180});
        // The sizes are read back because the splitter may adjust them; emitting splitterMoved is
        // what stores them.
        const QList<int> shares = panes->sizes();
        emit panes->splitterMoved(shares.first(), 1);
        terminal->close();
        // Closing finishes later, so the test polls until the area is empty.
        QTRY_VERIFY(area->subWindowList().isEmpty());

        app.newWindow(cmd::kNewTraceList);
        // A window of another type does not take the terminal's place.
        QVERIFY(area->subWindowList().value(0)->geometry() != placed);
        app.newWindow(cmd::kNewTerminal);
        QCOMPARE(area->subWindowList().size(), 2);
        // The reopened terminal gets both the saved geometry and the saved splitter sizes.
        QCOMPARE(area->subWindowList().value(1)->geometry(), placed);
        QCOMPARE(area->subWindowList().value(1)->findChild<QSplitter*>()->sizes(), shares);
    }

    void aRecentFileThatIsGoneIsExplained() {
        test::NetworkInstrument instrument;
        test::ScratchProfile scratch;
        CorvixApp app(&scratch.settings());
        QVERIFY(test::startOnSimulator(app, instrument));
        QString shown;
        // The hook captures the message box text and closes the box.
        test::whenShown<QMessageBox>([&shown](QMessageBox* box) {
            shown = box->text();
            box->accept();
        });
        // The missing file makes openFile() return false and show CannotOpenFile with the path
        // inserted.
        QVERIFY(!app.openFile("/nonexistent/picture.bmp"));
        QCOMPARE(shown, QString::fromStdString(formatText(text(StringId::CannotOpenFile),
                                                          "/nonexistent/picture.bmp")));
    }

    void theMainWindowReportsItsCreationToAMonitoringComponent() {
        test::TempFolder folder;
        QString log = QString::fromStdString(folder.file("monitor.log"));
        // The log path and the plugin folder are passed through the environment; TEST_PLUGIN_DIR
        // is a macro defined by the build.
        qputenv("CORVIX_TEST_MONITOR_LOG", log.toUtf8());
        qputenv("CORVIX_PLUGIN_PATH", TEST_PLUGIN_DIR);
        { CMainFrame frame; }
        qunsetenv("CORVIX_PLUGIN_PATH");
        { CMainFrame withoutComponent; }
        QFile file(log);
        QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
        // SkipEmptyParts drops the empty piece after the final newline.
        QCOMPARE(QString(file.readAll()).split('\n', Qt::SkipEmptyParts),
                 QStringList({"register ::CMainFrame::OnCreate", "report 7 2 0", "report 7 3 0"}));
    }

    void settingsProfileKeepsSectionsAsGroups() {
        QTemporaryDir dir;
        QString path = dir.filePath("Corvix.ini");
        {
            // The block destroys the profile, so the values are written before the file is opened
            // again.
            SettingsProfile profile(path);
            profile.setInt("Devices", "ActiveDevice", 2);
            profile.setString("Devices/Device1", "Model", "KA104");
            profile.setString("Devices/Device3", "Model", "NV8000");
            profile.setDouble("Terminal", "Ratio", 0.25);
        }
        SettingsProfile profile(path);
        QCOMPARE(profile.getInt("Devices", "ActiveDevice", 0), 2);
        QCOMPARE(profile.getDouble("Terminal", "Ratio", 1.0), 0.25);
        // Lists the subsections under Devices.
        QCOMPARE(profile.childSections("Devices"),
                 (std::vector<std::string>{"Device1", "Device3"}));
        // Removing a subsection also removes its keys, so reading one falls back to the default.
        profile.removeSection("Devices/Device1");
        QCOMPARE(profile.childSections("Devices"), (std::vector<std::string>{"Device3"}));
        QCOMPARE(profile.getString("Devices/Device1", "Model", "none"), std::string("none"));
    }
};

}  // namespace corvix

// Creates the QApplication and runs every private slot of the test class.
QTEST_MAIN(corvix::ShellUiTest)
#include "ShellUiTest.moc"
