// SPDX-License-Identifier: MIT
#include "shell/ui/DocumentTypeRegistry.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include "shell/AppContext.h"
#include "shell/Strings.h"
#include "shell/UserInterface.h"
#include "shell/ui/WindowPlacement.h"

namespace corvix {

namespace {

// Every window opened here gets this property set to its registry name, and typeOf reads it back,
// so windowsOf finds only windows that OpenDocumentWindow opened.
constexpr const char* kTypeProperty = "corvixDocumentType";
// Registry name of the display window type, the one window type a new front panel can be aligned
// with.
constexpr const char* kDisplayType = "CXDisplay.Document";

// The display window sits at the left; the panel goes to its right, top edges aligned.
void placeBeside(QMdiSubWindow* panel, QMdiSubWindow* display) {
    // geometry().right() is the last pixel column of the display's frame, so adding 1 puts the
    // panel on the next column: a display spanning x 0 to 399 puts the panel's left edge at 400,
    // at the display's top.
    panel->move(display->geometry().right() + 1, display->geometry().top());
}

}  // namespace

// alignFrontPanel starts as placeBeside; a caller may replace it, and if it is cleared, no
// alignment happens even after the user answers Yes.
DocumentTypeRegistry::DocumentTypeRegistry(QMdiArea* area, QObject* parent)
    : QObject(parent), alignFrontPanel(placeBeside), m_area(area) {}

void DocumentTypeRegistry::registerType(DocumentType type) {
    // Duplicates are not checked; find returns the first match, so a later type with the same
    // registry name is never found.
    m_types.push_back(std::move(type));
}

const DocumentType* DocumentTypeRegistry::find(const QString& registryName) const {
    for (const DocumentType& type : m_types) {
        if (type.registryName() == registryName) {
            // The pointer points into m_types, and a later registerType can reallocate the vector,
            // so it must not be kept across a registration.
            return &type;
        }
    }
    return nullptr;
}

bool DocumentTypeRegistry::isAvailable(const QString& registryName) const {
    const DocumentType* type = find(registryName);
    // A type registered without createView counts as unavailable, the same as an unknown name.
    return type && type->available();
}

QString DocumentTypeRegistry::typeOf(const QMdiSubWindow* window) {
    // A null window, or one not opened through this registry, gives an empty string.
    return window ? window->property(kTypeProperty).toString() : QString();
}

QList<QMdiSubWindow*> DocumentTypeRegistry::windowsOf(const QString& registryName) const {
    QList<QMdiSubWindow*> windows;
    // subWindowList's default order is creation order, so the first entry is the oldest open
    // window of the type.
    for (QMdiSubWindow* window : m_area->subWindowList()) {
        if (typeOf(window) == registryName) {
            windows << window;
        }
    }
    return windows;
}

QMdiSubWindow* DocumentTypeRegistry::OpenDocumentWindow(const QString& registryName,
                                                        bool singleWindow) {
    const DocumentType* type = find(registryName);
    // Returns before the alignment question, so nothing is asked for a type that cannot open.
    if (!type || !type->available()) {
        return nullptr;
    }
    if (singleWindow) {
        QList<QMdiSubWindow*> open = windowsOf(registryName);
        if (!open.isEmpty()) {
            QMdiSubWindow* first = open.first();
            // showNormal brings a minimized or maximized window back to its normal state before it
            // is activated and focused.
            first->showNormal();
            m_area->setActiveSubWindow(first);
            first->raise();
            first->setFocus();
            return first;
        }
    }
    bool align = false;
    QList<QMdiSubWindow*> displays = windowsOf(kDisplayType);
    // The question comes only when exactly one display is open; with none or with two, the panel
    // opens where placement puts it. Any answer but Yes leaves it there.
    if (registryName.startsWith("CXFrontPanel") && displays.size() == 1 && alignQuestionEnabled) {
        align = ui().ask(text(StringId::AlignFrontPanel), QuestionButtons::YesNo) == Answer::Yes;
    }
    QWidget* view = type->createView();
    // The answer is dropped and the per-type counter is not advanced.
    if (!view) {
        return nullptr;
    }
    QMdiSubWindow* window = m_area->addSubWindow(view);
    // A closed window is deleted, so windowsOf stops listing it.
    window->setAttribute(Qt::WA_DeleteOnClose);
    if (view->testAttribute(Qt::WA_SetWindowIcon)) {
        window->setWindowIcon(view->windowIcon());
    }
    window->setProperty(kTypeProperty, registryName);
    // Counts per type and never goes down: the first window is named newFileName plus 1 and the
    // next plus 2, even after the first has closed. A view that sets its own title still uses up a
    // number.
    int number = ++m_counts[registryName];
    if (view->windowTitle().isEmpty()) {
        window->setWindowTitle(type->newFileName() + QString::number(number));
    }
    window->show();
    // Placement runs after show, and alignment runs last, so an accepted alignment overrides the
    // restored position.
    WindowPlacement::restore(window, registryName);
    WindowPlacement::follow(window, registryName);
    if (align && alignFrontPanel) {
        alignFrontPanel(window, displays.first());
    }
    emit windowOpened(window);
    return window;
}

}  // namespace corvix
