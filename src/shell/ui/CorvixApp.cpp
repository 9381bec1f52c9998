// SPDX-License-Identifier: MIT
#include "shell/ui/CorvixApp.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTimer>

#include "comm/AddDevice.h"
#include "comm/ui/ScopeSelectorDialog.h"
#include "display/ui/CScopeDisplayChildFrm.h"
#include "panels/ui/CPanelListView.h"
#include "shell/AppContext.h"
#include "shell/AppFlags.h"
#include "shell/CommandRules.h"
#include "shell/MainCommands.h"
#include "shell/ScopeClock.h"
#include "shell/Strings.h"
#include "shell/ui/CMainFrame.h"
#include "shell/ui/DocumentTypeRegistry.h"
#include "shell/ui/ProgramArt.h"
#include "shell/ui/QtUserInterface.h"
#include "shell/ui/SettingsProfile.h"
#include "shell/ui/SplashWindow.h"
#include "shell/ui/StandardFolders.h"
#include "shell/ui/WhatsNewDialog.h"
#include "snapshot/ui/CSnapshotView.h"
#include "terminal/ui/CTerminalChildFrm.h"
#include "waveform/ui/BatchConversionDialog.h"
#include "waveform/ui/CTraceListView.h"
#include "waveform/ui/ConvertWaveformDialog.h"

namespace corvix {

namespace {

// The constructor sets this, and the destructor clears it only while it still points at that
// object. So instance() gives the most recently constructed app that is still alive, or null.
CorvixApp* g_instance = nullptr;

// This value is stored under General/WhatsNew once the dialog has been shown. The dialog appears
// again only while the stored value differs from this one.
constexpr int kWhatsNewVersion = 200;
constexpr int kFirstRunDelayMs = 3333;
// The main window's widgets, device description and connection pane are refreshed on this
// interval, besides the explicit refreshStatus calls.
constexpr int kStatusRefreshMs = 1000;
constexpr int kRefreshSettleMs = 500;

// The window types in registration order. A type whose window this build does not have
// yet keeps no view factory: its command stays greyed out.
std::vector<DocumentType> documentTypes() {
    // Builds a front-panel type whose names follow the family. For example, "KA" gives
    // FrontPanelKA and CXFrontPanelKA.Document. None of these types gets a view factory here.
    auto frontPanel = [](int id, const char* family) {
        QString name = QString("FrontPanel") + family;
        return DocumentType{id,
                            "\nFront Panel Control\n" + name + "\n\n\nCX" + name + ".Document\nCX" +
                                name + " Document",
                            {}};
    };
    // Each description's fields are separated by newlines. The sixth field, such as
    // CXTerminal.Document, matches the type names used in kNewWindowCommands.
    return {
        {133, "\nCorvix\nCorvix\n\n\nCorvix.Document\nCorvix Document", {}},
        {135, "\nDisplay\nDisplay\nBitmap (*.bmp)\n.bmp\nCXDisplay.Document\nCXDisplay Document",
         &CScopeDisplayChildFrm::create},
        {134, "\nTerminal\nTerminal\n\n\nCXTerminal.Document\nCXTerminal Document",
         [] { return new CTerminalChildFrm; }},
        {1026, text(StringId::SnapshotDocument), &CSnapshotView::create},
        {144, "\nTrace List\nTraceList\n\n\nCXTraceList.Document\nCXTraceList Document",
         &CTraceListView::create},
        {137, "\nPanel List\nPanelList\n\n\nCXPanelList.Document\nCXPanelList Document",
         &CPanelListView::create},
        frontPanel(240, "KA"),
        frontPanel(264, "KF"),
        frontPanel(272, "KG"),
        frontPanel(265, "QXM"),
        frontPanel(262, "KE"),
        frontPanel(241, "KB"),
        frontPanel(263, "KD"),
        frontPanel(242, "KC"),
        frontPanel(243, "QXA"),
        frontPanel(261, "QXP"),
        frontPanel(248, "57x4"),
        frontPanel(251, "57x2"),
        {136, "\nDSO Mass Storage\nDSOFile\n\n\nCXFileTree.Document\nCXFileTree Document", {}},
    };
}

// waitCursor decides whether opening the window shows the wait cursor and stops a running auto
// refresh. Only the display window opens without either.
struct NewWindowCommand {
    int id;
    const char* type;
    bool waitCursor;
};

// Maps each new-window command to the type it opens. connectCommands gives a command a handler
// only when the registry reports its type available.
constexpr NewWindowCommand kNewWindowCommands[] = {
    {cmd::kNewTerminal, "CXTerminal.Document", true},
    {cmd::kNewDisplay, "CXDisplay.Document", false},
    {cmd::kNewPanelList, "CXPanelList.Document", true},
    {cmd::kNewSnapshot, "RODodidada.Document", true},
    {cmd::kNewTraceList, "CXTraceList.Document", true},
    {cmd::kNewMassStorage, "CXFileTree.Document", true},
};

// A busy wait that still runs events, for up to 20 ms per pass, so the program keeps responding
// during the wait.
void pause(int milliseconds) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
}

}  // namespace

// Index 0 is the program name and is skipped. The splash switch is matched without case in three
// spellings, and unknown arguments are ignored. A --device parse failure returns at once with the
// error prefixed, so later arguments are not read.
CorvixApp::Options CorvixApp::parseCommandLine(const QStringList& arguments) {
    Options options;
    for (int i = 1; i < arguments.size(); ++i) {
        QString argument = arguments[i];
        QString lower = argument.toLower();
        if (lower == "--nosplash" || lower == "-nosplash" || lower == "/nosplash") {
            options.splash = false;
        } else if (argument == "--device" || argument.startsWith("--device=")) {
            // When --device is the last argument, value(++i) yields an empty string rather than
            // reading past the end. That empty string then goes to DeviceResource::parse.
            QString value = argument == "--device" ? arguments.value(++i)
                                                   : argument.mid(QString("--device=").size());
            options.device = DeviceResource::parse(value.toStdString(), options.error);
            if (!options.device) {
                options.error = "--device: " + options.error;
                return options;
            }
        }
    }
    return options;
}

// When profile is null, the app creates and owns its own. Either way m_profile points at a profile
// for the object's whole life.
CorvixApp::CorvixApp(SettingsProfile* profile) : m_profile(profile) {
    g_instance = this;
    if (!m_profile) {
        m_ownedProfile = std::make_unique<SettingsProfile>();
        m_profile = m_ownedProfile.get();
    }
}

// The device list is saved only if start got far enough to create the main window. After that, the
// frame is destroyed before the application context.
CorvixApp::~CorvixApp() {
    if (m_frame) {
        m_devices.save(*m_profile);
    }
    m_frame.reset();
    m_context.reset();
    if (g_instance == this) {
        g_instance = nullptr;
    }
}

CorvixApp* CorvixApp::instance() {
    return g_instance;
}

// The order here matters. The context holding the user interface and profile is installed before
// anything reads it. The document registry needs the frame's MDI area. Command handlers need the
// registry to know which types exist. noteRecentFile with an empty path only fills the
// recent-files menu.
bool CorvixApp::start(const Options& options) {
    m_ui = std::make_unique<QtUserInterface>();
    AppContext context = appContext();
    context.ui = m_ui.get();
    context.profile = m_profile;
    StandardFolders::apply(context);
    m_context = std::make_unique<ScopedAppContext>(context);

    m_devices.load(*m_profile);

    QApplication::setWindowIcon(ProgramArt::icon());
    m_recent.load(*m_profile);
    m_frame = std::make_unique<CMainFrame>();
    m_ui->setMainWindow(m_frame.get());
    m_documents = new DocumentTypeRegistry(m_frame->mdiArea(), this);
    registerDocumentTypes();
    connectCommands();
    noteRecentFile({});
    if (options.splash) {
        m_splash = new SplashWindow;
        m_splash->show();
    }
    m_frame->show();
    // Only a resource not already active is added. The zero delay defers that to the event loop,
    // after the main window is shown.
    if (options.device && !options.device->active) {
        // The instrument may be slow to answer: the windows come first.
        QTimer::singleShot(0, this, [this, resource = *options.device] { useDevice(resource); });
    }
    newWindow(cmd::kNewTerminal);
    afterSplash([this] { showWhatsNewOnce(); });
    refreshStatus();
    m_statusTimer = new QTimer(this);
    connect(m_statusTimer, &QTimer::timeout, this, &CorvixApp::refreshStatus);
    m_statusTimer->start(kStatusRefreshMs);
    // This runs only while the profile records no earlier device search. The offer waits for the
    // delay and then for the splash to close. offerFirstSearch checks the setting again, since it
    // may have changed in the meantime.
    if (options.firstRunCheck && m_profile->getInt("General", "FoundDevicesBefore", 0) == 0) {
        QTimer::singleShot(kFirstRunDelayMs, this,
                           [this] { afterSplash([this] { offerFirstSearch(); }); });
    }
    return true;
}

void CorvixApp::registerDocumentTypes() {
    // documentTypes returns a new vector, so each entry can be moved into the registry.
    for (DocumentType& type : documentTypes()) {
        m_documents->registerType(std::move(type));
    }
    // Bitmap files, including those picked from the recent-files list, go to the display window's
    // reader.
    setFileOpener("bmp", &CScopeDisplayChildFrm::openBitmap);
}

void CorvixApp::connectCommands() {
    // A handler is set only for types the registry has. The other new-window commands get none
    // here.
    for (const NewWindowCommand& command : kNewWindowCommands) {
        if (m_documents->isAvailable(command.type)) {
            m_frame->setHandler(command.id, [this, id = command.id] { newWindow(id); });
        }
    }
    m_frame->setHandler(cmd::kScopeFinder, [this] { openScopeFinder(); });
    m_frame->setHandler(cmd::kConvertWaveform,
                        [this] { ConvertWaveformDialog::run(m_frame.get()); });
    m_frame->setHandler(cmd::kBatchConversion,
                        [this] { BatchConversionDialog::run(m_frame.get()); });
    m_frame->setHandler(cmd::kSetClock, [this] { ScopeClock::set(m_devices.GetActiveDevice()); });
    // These commands are enabled only when CommandRules allows them for the active device's
    // identity.
    for (int id : {cmd::kSetClock, cmd::kFirmwareFromFile, cmd::kFirmwareWizard,
                   cmd::kNewMassStorage, cmd::kNewFrontPanel}) {
        m_frame->setEnabler(id, [this, id] {
            return CommandRules::allowed(id, m_devices.GetActiveDevice().ident);
        });
    }
}

void CorvixApp::newWindow(int commandId) {
    for (const NewWindowCommand& command : kNewWindowCommands) {
        if (command.id != commandId) {
            continue;
        }
        // single is true for every command except the display. It is true for the display as well
        // unless Display/AllowMultipleWindows is non-zero.
        bool single = commandId != cmd::kNewDisplay ||
                      m_profile->getInt("Display", "AllowMultipleWindows", 0) == 0;
        if (!command.waitCursor) {
            m_documents->OpenDocumentWindow(command.type, single);
            return;
        }
        WaitCursor wait(ui());
        AppFlags& flags = appFlags();
        // A running auto refresh is stopped and windowOpening is set while the window opens.
        // windowOpening is cleared afterwards, and auto refresh is not restarted here.
        if (flags.autoRefreshRunning) {
            flags.autoRefreshRunning = false;
            flags.windowOpening = true;
        }
        m_documents->OpenDocumentWindow(command.type, single);
        flags.windowOpening = false;
        return;
    }
}

void CorvixApp::openScopeFinder(bool findAtOnce) {
    {
        WaitCursor wait(ui());
        if (appFlags().autoRefreshRunning) {
            appFlags().autoRefreshRunning = false;
            pause(kRefreshSettleMs);
        }
    }
    ScopeSelectorDialog dialog(m_devices, *m_profile, m_frame.get());
    if (findAtOnce) {
        // With findAtOnce, the search is queued so it starts once exec has the dialog's event loop
        // running.
        QTimer::singleShot(0, &dialog, &ScopeSelectorDialog::findDevices);
    }
    dialog.exec();
    // The active device may have changed in the dialog, so the status is refreshed at once rather
    // than on the next timer tick.
    refreshStatus();
}

void CorvixApp::useDevice(const DeviceResource& resource) {
    // addDevice returns the resource's index in m_devices, and that index becomes the active one.
    m_devices.setActiveIndex(addDevice(m_devices, *m_profile, resource));
    refreshStatus();
}

void CorvixApp::refreshStatus() {
    // Does nothing until start has created the main window.
    if (m_frame) {
        m_frame->updateWidgets();
        m_frame->setDeviceDescription(QString::fromStdString(m_devices.DeviceDescription()));
        m_frame->showConnection(m_devices.connection());
    }
}

void CorvixApp::noteRecentFile(const QString& path) {
    if (!path.isEmpty()) {
        m_recent.add(path.toStdString());
        m_recent.save(*m_profile);
    }
    // The menu is rebuilt from the whole list, and choosing an entry goes back through openFile.
    m_frame->setRecentFiles(m_recent.files(), [this](const QString& file) { openFile(file); });
}

void CorvixApp::setFileOpener(const QString& extension, FileOpener opener) {
    m_openers[extension.toLower()] = std::move(opener);
}

bool CorvixApp::openFile(const QString& path) {
    // The extension is matched without case, so "A.BMP" uses the "bmp" opener.
    auto opener = m_openers.find(QFileInfo(path).suffix().toLower());
    // An unknown extension or a missing file removes the path from the recent list, saves the
    // list, rebuilds the menu and shows a warning. An opener that returns false leaves the list as
    // it is.
    if (opener == m_openers.end() || !QFileInfo::exists(path)) {
        m_recent.remove(path.toStdString());
        m_recent.save(*m_profile);
        noteRecentFile({});
        ui().showMessage(formatText(text(StringId::CannotOpenFile), path.toStdString().c_str()),
                         MessageIcon::Warning);
        return false;
    }
    if (!opener->second(path)) {
        return false;
    }
    noteRecentFile(path);
    return true;
}

void CorvixApp::showWhatsNewOnce() {
    // Any stored value other than kWhatsNewVersion, including the default 0, shows the dialog once
    // and then records the current value.
    if (m_profile->getInt("General", "WhatsNew", 0) != kWhatsNewVersion) {
        WhatsNewDialog(m_frame.get()).exec();
        m_profile->setInt("General", "WhatsNew", kWhatsNewVersion);
    }
}

void CorvixApp::afterSplash(std::function<void()> action) {
    if (!m_splash) {
        action();
        return;
    }
    // The connection is queued, so the action runs after the splash's destruction has finished.
    // QPointer sets m_splash to null once the splash is destroyed, so later calls run their action
    // at once.
    connect(m_splash, &QObject::destroyed, this, std::move(action), Qt::QueuedConnection);
}

void CorvixApp::offerFirstSearch() {
    if (m_profile->getInt("General", "FoundDevicesBefore", 0) != 0) {
        return;
    }
    // Only choice 0, "OK, Search Now", starts a search. The finder then begins searching as soon
    // as it opens.
    int choice =
        ui().choose(text(StringId::WelcomeText), {"OK, Search Now", "No, Search Later"}, "Welcome");
    if (choice == 0) {
        openScopeFinder(true);
    }
}

}  // namespace corvix
