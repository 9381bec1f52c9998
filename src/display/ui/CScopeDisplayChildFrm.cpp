// SPDX-License-Identifier: MIT
#include "display/ui/CScopeDisplayChildFrm.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QToolBar>
#include <QVBoxLayout>
#include <functional>

#include "comm/DeviceLink.h"
#include "display/BmpLayout.h"
#include "display/ScreenPictureFile.h"
#include "display/ui/AutoRefreshDialog.h"
#include "display/ui/CScopeDisplayDoc.h"
#include "display/ui/CScopeDisplayView.h"
#include "display/ui/DisplayBitmap.h"
#include "shell/AppContext.h"
#include "shell/AppFlags.h"
#include "shell/Strings.h"
#include "shell/UserInterface.h"
#include "shell/ui/CommandIcons.h"
#include "shell/ui/CorvixApp.h"
#include "shell/ui/DocumentTypeRegistry.h"
#include "shell/ui/WindowCommands.h"

namespace corvix {

namespace {

// Marks a separator in the id lists that createMenus walks; no command in the table uses 0, so it
// cannot be mistaken for a command.
constexpr int kSeparator = 0;
// Title prefix of capture windows; toggleAutoRefresh only stops other windows whose frame title
// starts with it.
constexpr const char* kTitleStem = "Display";
// Pairs of description and pattern separated by '|', handed as they stand to the save dialog
// request in saveAs.
constexpr const char* kBitmapFilter = "Bitmap (*.bmp)|*.bmp|PNG image (*.png)|*.png||";

// A file the next new display window shows instead of a capture.
QString g_pendingFile;

// True only when the application exists and its active device reports the newer model family;
// without an application it is false.
bool isNewerFamily() {
    CorvixApp* app = CorvixApp::instance();
    return app && app->devices().GetActiveDevice().ident.modelFamily == kFamilyNewer;
}

// A bitmap that DisplayBitmap cannot turn into an image leaves whatever the clipboard already
// holds.
void putOnClipboard(const std::vector<uint8_t>& bitmap) {
    const QImage picture = DisplayBitmap::toImage(bitmap);
    if (!picture.isNull()) {
        QApplication::clipboard()->setImage(picture);
    }
}

}  // namespace

// One row of the command table: id keys the action in m_actions, text carries the '&' mnemonic,
// and a null handler leaves the action disabled.
struct CScopeDisplayChildFrm::Command {
    int id;
    const char* text;
    QList<QKeySequence> keys;
    void (CScopeDisplayChildFrm::*handler)();
    CommandIcons::Picture picture;
};

// Built once on first call and shared by every display window; row order is the order actions are
// created, while menus and tool bar list their own ids.
const std::vector<CScopeDisplayChildFrm::Command>& CScopeDisplayChildFrm::commands() {
    using F = CScopeDisplayChildFrm;
    using P = CommandIcons::Picture;
    static const std::vector<Command> table = {
        {kRefresh,
         "&Refresh Image",
         {QKeySequence(Qt::Key_F5), QKeySequence("Alt+E")},
         &F::refresh,
         P::Refresh},
        {kAutoRefresh, "&Auto-Refresh", {}, &F::toggleAutoRefresh, P::AutoRefresh},
        {kCopy,
         "&Copy to Clipboard",
         {QKeySequence("Ctrl+C"), QKeySequence("Ctrl+Ins")},
         &F::copyToClipboard,
         P::Copy},
        {kAutoSizeFull, "Auto-Size (&Full)", {}, &F::autoSizeFull, P::FullSize},
        {kAutoSizeFrontPanel, "Auto-Size (Fit front &panel)", {}, nullptr, P::FitSize},
        {kWhiteBackground,
         "&White background + Colors",
         {},
         &F::toggleWhiteBackground,
         P::WhiteBackground},
        {kBlackAndWhite,
         "White background  &NO color",
         {},
         &F::toggleBlackAndWhite,
         P::BlackAndWhite},
        {kAllowMultipleWindows,
         "A&llow Multiple Windows",
         {},
         &F::toggleAllowMultipleWindows,
         P::MultipleWindows},
        // Window managers take Alt+Space for the window menu: the second key always arrives.
        {kRefreshInvertCrop,
         "Refresh, Invert, Crop",
         {QKeySequence("Alt+Space"), QKeySequence("Ctrl+Shift+R")},
         &F::refreshInvertCrop,
         P::InvertCrop},
        {kAnnotate, "Anno&tate", {}, &F::annotate, P::Annotate},
        {kRemoveAnnotations,
         "Re&move Annotations",
         {},
         &F::removeAnnotations,
         P::RemoveAnnotations},
        {kSaveAs, "Save &As...", {}, &F::saveAs, P::SaveAs},
        {kPrint, "&Print...", {QKeySequence::Print}, &F::print, P::Print},
        {kPrintPreview, "Print Pre&view", {}, &F::printPreview, P::PrintPreview},
    };
    return table;
}

// Members are built in declaration order, so the document exists before the view is handed a
// reference to it.
CScopeDisplayChildFrm::CScopeDisplayChildFrm(DeviceRegistry& devices, QWidget* parent)
    : QWidget(parent),
      m_document(std::make_unique<CScopeDisplayDoc>(devices)),
      m_view(new CScopeDisplayView(*m_document, this)),
      m_menuBar(new QMenuBar(this)) {
    setObjectName("CScopeDisplayChildFrm");
    setWindowIcon(CommandIcons::icon(CommandIcons::Picture::Display));
    // During a capture the document asks the window through these hooks; both capture this, and
    // the document is owned by this frame.
    m_document->onStopAutoRefresh = [this] { stopAutoRefresh(); };
    m_document->onTitleShowsAutoRefresh = [this] { return titleShowsAutoRefresh(); };
    // createActions must come before createMenus and the tool bar, because both look actions up in
    // m_actions by id.
    createActions();
    createMenus();

    auto* toolBar = new QToolBar("DisplayToolBar", this);
    toolBar->setObjectName("DisplayToolBar");
    toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The picture decides the window's width; buttons that do not fit move to the bar's
    // extension menu.
    toolBar->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // Only a subset of the commands goes on the tool bar; they share the menu's actions, so checks
    // and enabled states match.
    for (int id : {kRefresh, kAutoRefresh, kCopy, kAnnotate, kPrint}) {
        toolBar->addAction(m_actions[id]);
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // setMenuBar puts the menu bar above the tool bar and view regardless of the order widgets are
    // added.
    layout->setMenuBar(m_menuBar);
    layout->addWidget(toolBar);
    // Stretch 1 gives the view all spare height.
    layout->addWidget(m_view, 1);
    // Right-clicking the view pops up the same Display menu as the menu bar.
    m_view->setContextMenu(m_displayMenu);
    // Focus given to the frame goes to the view, whose focusInEvent sets the running flag and
    // whose focus lets the window-scoped shortcuts fire.
    setFocusProxy(m_view);
}

// Clears the application-wide running flag only when this window was refreshing itself, so closing
// another display window does not stop it.
CScopeDisplayChildFrm::~CScopeDisplayChildFrm() {
    if (titleShowsAutoRefresh()) {
        appFlags().autoRefreshRunning = false;
    }
}

// On every failure path the unique_ptr deletes the half-built frame; on success the caller takes
// ownership of the released pointer.
QWidget* CScopeDisplayChildFrm::create() {
    CorvixApp* app = CorvixApp::instance();
    if (!app) {
        return nullptr;
    }
    auto frame = std::make_unique<CScopeDisplayChildFrm>(app->devices());
    // exchange empties the pending file at once, so only this one window opens it.
    const QString file = std::exchange(g_pendingFile, QString());
    if (!file.isEmpty()) {
        if (!frame->document().openBitmapFile(file)) {
            return nullptr;
        }
        frame->setWindowTitle(QFileInfo(file).fileName());
    } else if (!frame->document().ReadNewImage(true)) {
        return nullptr;
    } else if (!frame->document().allowMultipleWindows()) {
        // A numbered title ("Display1") would suggest that a second window may follow.
        frame->setWindowTitle(kTitleStem);
    }
    // The view read the document in its constructor, before any picture arrived, so it must take
    // the new picture now.
    frame->m_view->pictureChanged();
    return frame.release();
}

// The window factory takes no arguments, so the path reaches create through g_pendingFile; it is
// cleared afterwards even if create never ran.
bool CScopeDisplayChildFrm::openBitmap(const QString& path) {
    CorvixApp* app = CorvixApp::instance();
    if (!app) {
        return false;
    }
    g_pendingFile = path;
    QMdiSubWindow* window = app->documents().OpenDocumentWindow(kTypeName, false);
    g_pendingFile.clear();
    // Success is whether a window came back from the registry.
    return window != nullptr;
}

void CScopeDisplayChildFrm::createActions() {
    for (const Command& command : commands()) {
        auto* action = new QAction(CommandIcons::icon(command.picture), command.text, this);
        action->setShortcuts(command.keys);
        // Only the display window that has the focus answers its keys.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        if (command.handler) {
            connect(action, &QAction::triggered, this,
                    [this, handler = command.handler] { (this->*handler)(); });
        } else {
            action->setEnabled(false);
        }
        // Added to the frame itself so shortcuts work while no menu is open.
        addAction(action);
        m_actions[command.id] = action;
    }
    // Toggle commands are checkable; their checks are set by updateCommandStates and the toggle
    // handlers.
    for (int id : {kAutoRefresh, kWhiteBackground, kBlackAndWhite, kAllowMultipleWindows}) {
        m_actions[id]->setCheckable(true);
    }
}

void CScopeDisplayChildFrm::createMenus() {
    QMenu* file = m_menuBar->addMenu("&File");
    file->setObjectName("DisplayFileMenu");
    // kSeparator entries become separators; every other id must already be in m_actions.
    for (int id : {kSaveAs, kSeparator, kPrint, kPrintPreview}) {
        if (id == kSeparator) {
            file->addSeparator();
        } else {
            file->addAction(m_actions[id]);
        }
    }
    m_displayMenu = m_menuBar->addMenu("&Display");
    m_displayMenu->setObjectName("DisplayMenu");
    for (int id : {kRefresh, kAutoRefresh, kRefreshInvertCrop, kSeparator, kCopy, kAnnotate,
                   kRemoveAnnotations, kSeparator, kAutoSizeFull, kAutoSizeFrontPanel, kSeparator,
                   kWhiteBackground, kBlackAndWhite, kSeparator, kAllowMultipleWindows}) {
        if (id == kSeparator) {
            m_displayMenu->addSeparator();
        } else {
            m_displayMenu->addAction(m_actions[id]);
        }
    }
    // Checks and enabled states are recomputed each time either menu opens.
    connect(m_displayMenu, &QMenu::aboutToShow, this, &CScopeDisplayChildFrm::updateCommandStates);
    connect(file, &QMenu::aboutToShow, this, &CScopeDisplayChildFrm::updateCommandStates);
}

// Being const, it only looks ids up and cannot add an entry to m_actions.
QAction* CScopeDisplayChildFrm::action(int commandId) const {
    return WindowCommands::find(m_actions, commandId);
}

void CScopeDisplayChildFrm::updateCommandStates() {
    const ScreenImages& images = m_document->images();
    const bool newer = isNewerFamily();
    const bool captured = !images.captured().empty();
    // A two-colour capture is one whose bitmap has 1 bit per pixel.
    const bool twoColour = captured && BmpLayout::bits(images.captured()) == 1;
    m_actions[kAutoRefresh]->setChecked(titleShowsAutoRefresh());
    m_actions[kAllowMultipleWindows]->setChecked(m_document->allowMultipleWindows());

    QAction* white = m_actions[kWhiteBackground];
    // For the newer family the command is shown as "InvertImage" and switched off; with nothing
    // displayed on older ones, text and state stay as they were.
    if (newer) {
        white->setText("InvertImage");
        white->setEnabled(false);
    } else if (!images.displayed().empty()) {
        white->setEnabled(true);
        white->setText(twoColour ? "InvertImage" : "&White background + Colors");
        // Checked only for a colour picture that is inverted but not black-and-white.
        white->setChecked(!twoColour && images.invertImage() && !images.blackAndWhite());
    }

    QAction* blackAndWhite = m_actions[kBlackAndWhite];
    // Enabled only for a colour capture from an older-family instrument, and checked when both
    // black-and-white and invert are on.
    if (!newer && captured && !twoColour) {
        blackAndWhite->setEnabled(true);
        blackAndWhite->setChecked(images.blackAndWhite() && images.invertImage());
    } else if (newer || captured) {
        blackAndWhite->setEnabled(false);
        blackAndWhite->setChecked(false);
    }
    // Copy stays enabled: without a picture it says so rather than leaving the user to guess.
    const bool hasPicture = !m_view->picture().isNull();
    // Saving, printing and annotating need the view's decoded picture.
    for (int id : {kSaveAs, kPrint, kPrintPreview, kAnnotate}) {
        m_actions[id]->setEnabled(hasPicture);
    }
    // Removing annotations is offered only while at least one label exists.
    m_actions[kRemoveAnnotations]->setEnabled(!m_view->labels().empty());
}

// Inside an MDI area the visible title is the parent sub-window's, so that one is read.
QString CScopeDisplayChildFrm::frameTitle() const {
    auto* window = qobject_cast<QMdiSubWindow*>(parentWidget());
    return window ? window->windowTitle() : windowTitle();
}

// Both titles are set so frameTitle reads the same text either way.
void CScopeDisplayChildFrm::setFrameTitle(const QString& title) {
    setWindowTitle(title);
    if (auto* window = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        window->setWindowTitle(title);
    }
}

// The search starts at index 1 and needs a hit past 0: "Display1 (Auto-Refresh)" lower-cased finds
// "refresh" at 15, so true; "Display1" finds nothing, so false.
bool CScopeDisplayChildFrm::titleShowsAutoRefresh() const {
    return frameTitle().toLower().indexOf("refresh", 1) > 0;
}

// Clears the flag, cuts the suffix and all after it from the title, stops the view's timer and
// unchecks the command.
void CScopeDisplayChildFrm::stopAutoRefresh() {
    appFlags().autoRefreshRunning = false;
    const QString title = frameTitle();
    const qsizetype suffix = title.indexOf(kAutoRefreshSuffix);
    if (suffix >= 0) {
        setFrameTitle(title.left(suffix));
    }
    m_view->stopAutoRefreshTimer();
    m_actions[kAutoRefresh]->setChecked(false);
}

// While the flag is clear the view's timer ticks do nothing, so a modal dialog inside work is not
// interrupted by a capture; whatever work does to the flag is overwritten by the saved value.
template <typename Work>
void CScopeDisplayChildFrm::withoutAutoRefresh(Work work) {
    const bool running = appFlags().autoRefreshRunning;
    appFlags().autoRefreshRunning = false;
    work();
    appFlags().autoRefreshRunning = running;
}

// The active device is cleared before capturing; without an application the capture is still
// attempted.
void CScopeDisplayChildFrm::refresh() {
    CorvixApp* app = CorvixApp::instance();
    if (app) {
        app->devices().GetActiveDevice().DeviceClear();
    }
    if (m_document->ReadNewImage(true)) {
        m_view->pictureChanged();
    }
}

void CScopeDisplayChildFrm::toggleAutoRefresh() {
    if (titleShowsAutoRefresh()) {
        stopAutoRefresh();
        return;
    }
    AutoRefreshDialog dialog(this);
    if (dialog.exec() != QDialog::Accepted) {
        // Triggering the action already checked it, so a cancelled dialog must uncheck it.
        m_actions[kAutoRefresh]->setChecked(false);
        return;
    }
    // Only one display window refreshes itself at a time.
    if (CorvixApp* app = CorvixApp::instance()) {
        for (QMdiSubWindow* window : app->documents().windowsOf(kTypeName)) {
            auto* other = qobject_cast<CScopeDisplayChildFrm*>(window->widget());
            if (other && other != this && other->frameTitle().startsWith(kTitleStem) &&
                other->frameTitle().indexOf("Refresh", 1) > 0) {
                other->stopAutoRefresh();
            }
        }
    }
    appFlags().autoRefreshRunning = true;
    // The suffix is added once, so toggling on again does not repeat it.
    if (!frameTitle().contains(kAutoRefreshSuffix)) {
        setFrameTitle(frameTitle() + kAutoRefreshSuffix);
    }
    m_view->startAutoRefresh(dialog.intervalMs());
    m_actions[kAutoRefresh]->setChecked(true);
}

void CScopeDisplayChildFrm::copyToClipboard() {
    if (m_view->picture().isNull()) {
        // Whatever the clipboard holds is worth more than an empty picture.
        ui().showMessage(text(StringId::DisplayImageEmpty), MessageIcon::Warning);
        return;
    }
    // The labels are burned into a copy of the displayed bytes, so the clipboard gets them as part
    // of the picture.
    withoutAutoRefresh([this] { putOnClipboard(m_view->withLabelsBurnedIn()); });
}

// Resizing the frame by the difference between image and view makes the view exactly image-sized:
// image 640x480, view 600x400, frame 620x470 gives frame 660x550.
void CScopeDisplayChildFrm::autoSizeFull() {
    const QSize image = m_view->imageSize();
    if (image.isEmpty()) {
        return;
    }
    QWidget* frame = parentWidget() ? parentWidget() : this;
    frame->resize(frame->size() + (image - m_view->size()));
    // A window grown past the edge of the program's area comes back in as far as it can.
    if (QWidget* area = frame->parentWidget(); area && frame != this) {
        const QRect room = area->contentsRect();
        frame->move(std::max(0, std::min(frame->x(), room.width() - frame->width())),
                    std::max(0, std::min(frame->y(), room.height() - frame->height())));
    }
}

void CScopeDisplayChildFrm::toggleWhiteBackground() {
    // The picture is redrawn and command states refreshed at once, since the tool bar can trigger
    // this with no menu open.
    m_document->images().ToggleWhiteBackground(profile());
    m_view->pictureChanged();
    updateCommandStates();
}

void CScopeDisplayChildFrm::toggleBlackAndWhite() {
    m_document->images().ToggleBlackAndWhite(profile());
    m_view->pictureChanged();
    updateCommandStates();
}

void CScopeDisplayChildFrm::toggleAllowMultipleWindows() {
    m_document->toggleAllowMultipleWindows();
    updateCommandStates();
}

// Capture, invert, then cut a strip; inversion and cutting run even if the capture failed, on the
// picture already held, and the clipboard changes only when CutStrip yields a strip.
void CScopeDisplayChildFrm::refreshInvertCrop() {
    refresh();
    toggleWhiteBackground();
    std::optional<std::vector<uint8_t>> strip = m_document->images().CutStrip();
    if (strip) {
        withoutAutoRefresh([&strip] { putOnClipboard(*strip); });
    }
}

void CScopeDisplayChildFrm::annotate() {
    m_view->annotate();
}

void CScopeDisplayChildFrm::removeAnnotations() {
    // The question is asked only when there are labels to remove.
    if (!m_view->labels().empty() &&
        ui().ask(text(StringId::RemoveAllAnnotations), QuestionButtons::YesNo) == Answer::Yes) {
        m_view->removeAllLabels();
    }
}

void CScopeDisplayChildFrm::saveAs() {
    // The whole dialog and save run with ticks paused so no capture changes the picture mid-save.
    withoutAutoRefresh([this] {
        FileDialogRequest request;
        request.title = "Save As";
        // Default name is the title's first word plus ".bmp": "Display1 (Auto-Refresh)" gives
        // "Display1.bmp".
        request.path = (frameTitle().section(' ', 0, 0) + ".bmp").toStdString();
        request.defaultExtension = "bmp";
        request.filter = kBitmapFilter;
        request.confirmOverwrite = true;
        const std::optional<std::string> path = ui().chooseSaveFile(request);
        if (!path) {
            return;
        }
        std::string error;
        // On failure save fills error with the message shown.
        if (!ScreenPictureFile::save(m_view->withLabelsBurnedIn(), *path, error)) {
            ui().showMessage(error, MessageIcon::Warning);
            return;
        }
        if (CorvixApp* app = CorvixApp::instance()) {
            app->noteRecentFile(QString::fromStdString(*path));
        }
    });
}

// Example: image 640x480 in a 1000x1000 viewport fits to 1000x750, placed 125 down from the top.
void CScopeDisplayChildFrm::paintPage(QPaintDevice* page) {
    QPainter painter(page);
    const QRect area = painter.viewport();
    const QSize image = m_view->imageSize();
    if (image.isEmpty() || area.isEmpty()) {
        return;
    }
    // The longer side shrinks equally on both ends to the picture's proportions.
    const QSize fitted = image.scaled(area.size(), Qt::KeepAspectRatio);
    const QRect target(area.left() + (area.width() - fitted.width()) / 2,
                       area.top() + (area.height() - fitted.height()) / 2, fitted.width(),
                       fitted.height());
    // renderTo draws the picture and every label at the target's scale.
    m_view->renderTo(painter, target);
}

void CScopeDisplayChildFrm::print() {
    // The flag is cleared and not restored here; the view's focusInEvent sets it again.
    appFlags().autoRefreshRunning = false;
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() == QDialog::Accepted) {
        paintPage(&printer);
    }
}

void CScopeDisplayChildFrm::printPreview() {
    appFlags().autoRefreshRunning = false;
    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewDialog dialog(&printer, this);
    // The preview calls paintPage each time it needs its pages drawn.
    connect(&dialog, &QPrintPreviewDialog::paintRequested, this, &CScopeDisplayChildFrm::paintPage);
    dialog.exec();
}

}  // namespace corvix
