// SPDX-License-Identifier: MIT
#include "display/ui/CScopeDisplayView.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "comm/DeviceLink.h"
#include "display/PointerCommand.h"
#include "display/SoftKeyMap.h"
#include "display/ui/AnnotationDialog.h"
#include "display/ui/CAnnotationLabel.h"
#include "display/ui/CScopeDisplayDoc.h"
#include "display/ui/DisplayBitmap.h"
#include "shell/AppContext.h"
#include "shell/AppFlags.h"
#include "shell/Profile.h"
#include "shell/Strings.h"
#include "shell/UserInterface.h"
#include "shell/ui/CMainFrame.h"
#include "shell/ui/CommandIcons.h"
#include "shell/ui/CorvixApp.h"

namespace corvix {

namespace {

// Profile section where the view's last size is kept for sizeHint.
constexpr const char* kSizeSection = "DisplayView";
constexpr QSize kDefaultSize{320, 240};
// What the view shows before the first picture arrives.
const QColor kNoPicture{0x20, 0x20, 0x20};

// Null when there is no application, so callers must check it.
DeviceLink* activeLink() {
    CorvixApp* app = CorvixApp::instance();
    return app ? &app->devices().GetActiveDevice() : nullptr;
}

}  // namespace

CScopeDisplayView::CScopeDisplayView(CScopeDisplayDoc& document, QWidget* parent)
    : QWidget(parent), m_document(document), m_timer(new QTimer(this)) {
    setObjectName("CScopeDisplayView");
    setFocusPolicy(Qt::StrongFocus);
    // paintEvent covers every pixel in each of its branches, so Qt need not clear the background
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(1, 1);
    connect(m_timer, &QTimer::timeout, this, &CScopeDisplayView::timerTick);
    // The view reads whatever the document holds at construction; the frame calls pictureChanged
    // again once a picture arrives.
    pictureChanged();
}

CScopeDisplayView::~CScopeDisplayView() = default;

// Stored 320x240 with a 640x400 picture gives height round(320*400/640) = 200, so the hint is
// 320x200.
QSize CScopeDisplayView::sizeHint() const {
    const Profile& settings = profile();
    const QSize stored{std::max(1, settings.getInt(kSizeSection, "XSize", kDefaultSize.width())),
                       std::max(1, settings.getInt(kSizeSection, "YSize", kDefaultSize.height()))};
    if (m_picture.isNull()) {
        return stored;
    }
    // The stored width, and the height that gives the picture its own proportions.
    const auto height = static_cast<int>(
        std::lround(static_cast<double>(stored.width()) * m_picture.height() / m_picture.width()));
    return {stored.width(), std::max(1, height)};
}

void CScopeDisplayView::pictureChanged() {
    // The cached fitted copy is dropped on every change; updateGeometry runs only when the
    // picture's size changed, so the layout asks sizeHint again.
    const QSize before = m_picture.size();
    m_picture = DisplayBitmap::toImage(m_document.images().displayed());
    m_fitted = QImage();
    if (m_picture.size() != before) {
        updateGeometry();
    }
    placeLabels();
    update();
}

void CScopeDisplayView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (m_picture.isNull()) {
        painter.fillRect(rect(), kNoPicture);
        return;
    }
    // A picture exactly the view's size is drawn directly; otherwise a fitted copy is made once
    // per view size and reused.
    if (m_picture.size() == size()) {
        painter.drawImage(0, 0, m_picture);
        return;
    }
    if (m_fitted.size() != size()) {
        m_fitted = DisplayBitmap::fitted(m_picture, size());
    }
    painter.drawImage(0, 0, m_fitted);
}

// Label rectangles scale on each axis separately, the font by the larger scale: picture 640x480
// into 1280x960, a label at 120,0 size 250x10 lands at left+240, top+0, size 500x20.
void CScopeDisplayView::renderTo(QPainter& painter, const QRect& target) const {
    if (m_picture.isNull()) {
        return;
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(target, m_picture);
    const double scaleX = static_cast<double>(target.width()) / m_picture.width();
    const double scaleY = static_cast<double>(target.height()) / m_picture.height();
    for (const CAnnotationLabel* label : m_labels) {
        const PixelRect& area = label->imageArea();
        const QRect at(target.left() + static_cast<int>(std::lround(area.x * scaleX)),
                       target.top() + static_cast<int>(std::lround(area.y * scaleY)),
                       static_cast<int>(std::lround(area.width * scaleX)),
                       static_cast<int>(std::lround(area.height * scaleY)));
        label->paintInto(painter, at, std::max(scaleX, scaleY));
    }
}

// Every positive size is stored, so the next new view starts from the last one.
void CScopeDisplayView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (width() > 0 && height() > 0) {
        profile().setInt(kSizeSection, "XSize", width());
        profile().setInt(kSizeSection, "YSize", height());
    }
    placeLabels();
}

void CScopeDisplayView::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    // The flag is application-wide; focusing a view resumes ticks of whichever view has its timer
    // running, except while a window is being opened.
    if (!appFlags().windowOpening) {
        appFlags().autoRefreshRunning = true;
    }
}

void CScopeDisplayView::startAutoRefresh(int intervalMs) {
    m_intervalMs = intervalMs;
    m_timer->start(intervalMs);
}

void CScopeDisplayView::stopAutoRefreshTimer() {
    m_intervalMs = 0;
    m_timer->stop();
}

// The timer stops during the capture so ticks do not pile up; it restarts only if the flag is
// still set and stopAutoRefreshTimer has not zeroed the interval meanwhile.
void CScopeDisplayView::timerTick() {
    if (!appFlags().autoRefreshRunning) {
        return;
    }
    m_timer->stop();
    refreshOnce();
    if (appFlags().autoRefreshRunning && m_intervalMs > 0) {
        m_timer->start(m_intervalMs);
    }
}

void CScopeDisplayView::refreshOnce() {
    // refreshed is emitted only after a successful capture.
    if (m_document.ReadNewImage(false)) {
        pictureChanged();
        emit refreshed();
    }
}

// The position goes as fractions of the view size: 160,120 in a 320x240 view is 0.5, 0.5; false
// for other families so the caller falls back to soft keys.
bool CScopeDisplayView::sendPointer(PointerCommand::Action action, QPointF position) {
    DeviceLink* link = activeLink();
    if (!link || link->ident.modelFamily != kFamilyNewer || width() <= 0 || height() <= 0) {
        return false;
    }
    link->WriteString(
        PointerCommand::text(action, position.x() / width(), position.y() / height()));
    return true;
}

void CScopeDisplayView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    setFocus();
    // With no pointer support, the press picks a soft key from the same fractions and sends it to
    // the main frame.
    if (sendPointer(PointerCommand::Action::Press, event->position()) || width() <= 0 ||
        height() <= 0) {
        return;
    }
    const int key =
        SoftKeyMap::softKeyAt(event->position().x() / width(), event->position().y() / height());
    CorvixApp* app = CorvixApp::instance();
    if (key != SoftKeyMap::kNoKey && app && app->mainFrame()) {
        app->mainFrame()->sendPrivateMessage(key, 1);
    }
}

void CScopeDisplayView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    sendPointer(PointerCommand::Action::Release, event->position());
    // Each left release captures once, so the view shows the instrument's response to the click.
    refreshOnce();
}

void CScopeDisplayView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        sendPointer(PointerCommand::Action::DoubleClick, event->position());
    }
}

void CScopeDisplayView::contextMenuEvent(QContextMenuEvent* event) {
    // The menu is set by the frame; without one the right click does nothing.
    if (m_contextMenu) {
        m_contextMenu->popup(event->globalPos());
    }
}

void CScopeDisplayView::placeLabels() {
    for (CAnnotationLabel* label : m_labels) {
        label->placeFor(size(), imageSize());
    }
}

// Labels are children of the view, so Qt deletes any left when the view goes; pressing one makes
// it current.
CAnnotationLabel* CScopeDisplayView::addLabel() {
    auto* label = new CAnnotationLabel(this);
    connect(label, &CAnnotationLabel::pressed, this,
            [this](CAnnotationLabel* pressed) { m_current = pressed; });
    connect(label, &CAnnotationLabel::contextMenuWanted, this, &CScopeDisplayView::showLabelMenu);
    m_labels.push_back(label);
    return label;
}

void CScopeDisplayView::removeLabel(CAnnotationLabel* label) {
    m_labels.erase(std::remove(m_labels.begin(), m_labels.end(), label), m_labels.end());
    // m_current is cleared before deletion so it never points at a deleted label.
    if (m_current == label) {
        m_current = nullptr;
    }
    delete label;
}

void CScopeDisplayView::annotate() {
    if (m_picture.isNull()) {
        ui().showMessage(text(StringId::DisplayImageEmpty), MessageIcon::Warning);
        return;
    }
    if (static_cast<int>(m_labels.size()) >= kMaxLabels) {
        // The limit is reported through ask and its answer is ignored.
        ui().ask(formatText(text(StringId::TooManyAnnotations), kMaxLabels),
                 QuestionButtons::YesNo);
        return;
    }
    AnnotationDialog dialog(AnnotationDialog::loadDefaults(), imageSize(), size(), this);
    if (dialog.exec() != QDialog::Accepted || dialog.content().text.isEmpty()) {
        return;
    }
    AnnotationDialog::storeDefaults(dialog.content());
    // The label is kept at image scale; the view shows it at its own.
    const CAnnotationLabel::Content chosen = dialog.imageContent();
    const QSize measured = dialog.measuredSize();
    // The label starts centred: image 640x480 and measured 250x10 give 195,235, then pullInside
    // keeps it within the image.
    const PixelRect area{(imageSize().width() - measured.width()) / 2,
                         (imageSize().height() - measured.height()) / 2, measured.width(),
                         measured.height()};
    CAnnotationLabel* label = addLabel();
    label->setContent(chosen);
    label->setImageArea(
        AnnotationGeometry::pullInside(area, imageSize().width(), imageSize().height()));
    label->placeFor(size(), imageSize());
    label->show();
    label->bringToTop();
    m_current = label;
}

void CScopeDisplayView::editCurrentLabel() {
    if (!m_current) {
        return;
    }
    CAnnotationLabel::Content shown = m_current->content();
    // The dialog works at view scale, while keepImageFont gives it the image-scale font to return.
    shown.font = CAnnotationLabel::scaled(shown.font, imageSize(), size());
    AnnotationDialog dialog(shown, imageSize(), size(), this);
    dialog.keepImageFont(m_current->content().font);
    // m_current is checked again because the dialog's event loop runs while it is open.
    if (dialog.exec() != QDialog::Accepted || !m_current) {
        return;
    }
    const CAnnotationLabel::Content chosen = dialog.imageContent();
    if (chosen.text.isEmpty()) {
        return;
    }
    const QSize measured = dialog.measuredSize();
    // The label keeps its position; only its size follows the new text.
    PixelRect area = m_current->imageArea();
    area.width = measured.width();
    area.height = measured.height();
    m_current->setContent(chosen);
    m_current->setImageArea(
        AnnotationGeometry::pullInside(area, imageSize().width(), imageSize().height()));
    m_current->placeFor(size(), imageSize());
}

void CScopeDisplayView::deleteCurrentLabel() {
    if (m_current) {
        removeLabel(m_current);
    }
}

void CScopeDisplayView::removeAllLabels() {
    while (!m_labels.empty()) {
        // Removing from the back keeps each erase cheap, and removeLabel also clears m_current.
        removeLabel(m_labels.back());
    }
}

void CScopeDisplayView::showLabelMenu(CAnnotationLabel* label, QPoint globalPosition) {
    m_current = label;
    QMenu menu(this);
    menu.setObjectName("PostItMenu");
    using Picture = CommandIcons::Picture;
    // Edit is shown but disabled; Properties and Delete act on the label just made current.
    menu.addAction(CommandIcons::icon(Picture::Annotate), "&Edit")->setEnabled(false);
    connect(menu.addAction(CommandIcons::icon(Picture::Properties), "&Properties"),
            &QAction::triggered, this, &CScopeDisplayView::editCurrentLabel);
    connect(menu.addAction(CommandIcons::icon(Picture::Delete), "&Delete"), &QAction::triggered,
            this, &CScopeDisplayView::deleteCurrentLabel);
    menu.exec(globalPosition);
}

std::vector<uint8_t> CScopeDisplayView::withLabelsBurnedIn() const {
    std::vector<uint8_t> image = m_document.images().displayed();
    for (const CAnnotationLabel* label : m_labels) {
        // Each label's drawn size replaces its stored size, and labels are burned in list order,
        // later ones over earlier ones.
        const QImage drawn = label->renderAtImageScale();
        PixelRect area = label->imageArea();
        area.width = drawn.width();
        area.height = drawn.height();
        AnnotationGeometry::burnIn(image, area, DisplayBitmap::colours(drawn));
    }
    return image;
}

}  // namespace corvix
