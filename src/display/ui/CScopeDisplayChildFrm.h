// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QWidget>
#include <map>
#include <memory>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;
class QPaintDevice;

namespace corvix {

class CScopeDisplayDoc;
class CScopeDisplayView;
class DeviceRegistry;

// The display window: its "&Display" and "&File" menus and tool bar above the view of the
// instrument's screen. It owns the document and runs the window's commands.
class CScopeDisplayChildFrm : public QWidget {
    Q_OBJECT

public:
    // Command ids of the window's menus.
    static constexpr int kAutoSizeFull = 32786;
    static constexpr int kRefresh = 32787;
    static constexpr int kWhiteBackground = 32788;
    static constexpr int kRefreshInvertCrop = 32791;
    static constexpr int kAutoSizeFrontPanel = 32823;
    static constexpr int kAutoRefresh = 32857;
    static constexpr int kAllowMultipleWindows = 32858;
    static constexpr int kAnnotate = 32899;
    static constexpr int kRemoveAnnotations = 32900;
    static constexpr int kBlackAndWhite = 32913;
    static constexpr int kSaveAs = 57604;
    static constexpr int kPrint = 57607;
    static constexpr int kPrintPreview = 57609;
    static constexpr int kCopy = 57634;

    static constexpr const char* kTypeName = "CXDisplay.Document";
    static constexpr const char* kAutoRefreshSuffix = " (Auto-Refresh)";

    explicit CScopeDisplayChildFrm(DeviceRegistry& devices, QWidget* parent = nullptr);
    ~CScopeDisplayChildFrm() override;

    // The window type's view factory: a window showing a fresh capture, or null when another
    // capture is running. A file named by openBitmap is shown instead of a capture.
    static QWidget* create();
    // Opens a saved bitmap in a new display window (File > recent files).
    static bool openBitmap(const QString& path);

    CScopeDisplayDoc& document() { return *m_document; }
    CScopeDisplayView* view() const { return m_view; }
    QAction* action(int commandId) const;
    QMenu* displayMenu() const { return m_displayMenu; }
    // Checks, texts and enabled states of the commands, as before a menu opens.
    void updateCommandStates();

    // The title of the frame around the window (the MDI window's when there is one).
    QString frameTitle() const;
    void setFrameTitle(const QString& title);
    bool titleShowsAutoRefresh() const;
    // Auto-refresh off: running flag, title suffix, interval and timer.
    void stopAutoRefresh();
    // The printed page: the picture and its labels as large as the page allows, centred, in
    // the picture's proportions.
    void paintPage(QPaintDevice* page);

private:
    struct Command;
    static const std::vector<Command>& commands();

    void createActions();
    void createMenus();

    void refresh();
    void toggleAutoRefresh();
    void copyToClipboard();
    void autoSizeFull();
    void toggleWhiteBackground();
    void toggleBlackAndWhite();
    void toggleAllowMultipleWindows();
    void refreshInvertCrop();
    void annotate();
    void removeAnnotations();
    void saveAs();
    void print();
    void printPreview();
    // Runs work with the auto-refresh running flag cleared, and restores it.
    template <typename Work>
    void withoutAutoRefresh(Work work);

    std::unique_ptr<CScopeDisplayDoc> m_document;
    CScopeDisplayView* m_view;
    QMenuBar* m_menuBar;
    QMenu* m_displayMenu = nullptr;
    std::map<int, QAction*> m_actions;
};

}  // namespace corvix
