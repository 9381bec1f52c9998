// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <memory>
#include <optional>

#include "comm/DeviceRegistry.h"
#include "comm/DeviceResource.h"
#include "shell/RecentFileList.h"

#include <functional>
#include <map>

class QTimer;

namespace corvix {

class ScopedAppContext;
class CMainFrame;
class DocumentTypeRegistry;
class QtUserInterface;
class SettingsProfile;
class SplashWindow;

// The application: it opens the profile, loads the device list, registers the window types,
// creates the main window and the first terminal, and owns all of them for the run.
class CorvixApp : public QObject {
    Q_OBJECT

public:
    struct Options {
        bool splash = true;
        bool firstRunCheck = true;
        std::optional<DeviceResource> device;  // corvix --device: the active device for the run
        std::string error;
    };

    // The program's command line: --device RESOURCE, --nosplash; Qt's own options pass.
    static Options parseCommandLine(const QStringList& arguments);

    // profile: the settings to use (the user's profile when null).
    explicit CorvixApp(SettingsProfile* profile = nullptr);
    ~CorvixApp() override;

    static CorvixApp* instance();

    // Runs the start-up; false ends the program.
    bool start(const Options& options);

    DeviceRegistry& devices() { return m_devices; }
    DocumentTypeRegistry& documents() { return *m_documents; }
    CMainFrame* mainFrame() const { return m_frame.get(); }
    SettingsProfile& settings() { return *m_profile; }

    // The new-window commands.
    void newWindow(int commandId);
    void openScopeFinder(bool findAtOnce = false);
    void refreshStatus();
    // A file a window opened or saved: it goes first in the File menu's recent files.
    void noteRecentFile(const QString& path);
    // Opens a file of a kind some window reads (a display bitmap); false when none does.
    using FileOpener = std::function<bool(const QString& path)>;
    void setFileOpener(const QString& extension, FileOpener opener);
    bool openFile(const QString& path);

private:
    void registerDocumentTypes();
    void connectCommands();
    void showWhatsNewOnce();
    void offerFirstSearch();
    // Adds and identifies the instrument named on the command line and makes it the active one.
    void useDevice(const DeviceResource& resource);
    // Runs action once the splash window is gone: a dialog shown under it could not be
    // read or answered.
    void afterSplash(std::function<void()> action);

    std::unique_ptr<SettingsProfile> m_ownedProfile;
    SettingsProfile* m_profile;
    std::unique_ptr<QtUserInterface> m_ui;
    std::unique_ptr<ScopedAppContext> m_context;
    DeviceRegistry m_devices;
    std::unique_ptr<CMainFrame> m_frame;
    DocumentTypeRegistry* m_documents = nullptr;
    QTimer* m_statusTimer = nullptr;
    RecentFileList m_recent;
    std::map<QString, FileOpener> m_openers;
    QPointer<SplashWindow> m_splash;
};

}  // namespace corvix
