// SPDX-License-Identifier: MIT
#include "display/ui/CAnnotationLabel.h"

#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace corvix {

namespace {

// The order of creation among all labels of the program.
int g_lastStacking = 0;

// "\r\n" is replaced first; otherwise it would become two breaks and an empty line. "a\r\nb\rc"
// gives three lines.
QStringList lines(const QString& text) {
    QString flat = text;
    flat.replace("\r\n", "\n").replace('\r', '\n');
    return flat.split('\n');
}

}  // namespace

CAnnotationLabel::CAnnotationLabel(QWidget* view) : QWidget(view) {
    setObjectName("CAnnotationLabel");
    setCursor(Qt::SizeAllCursor);
    // paintText fills the whole rectangle with the background, so Qt need not clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CAnnotationLabel::bringToTop() {
    raise();
    // A program-wide counter; a higher value means raised more recently.
    m_stacking = ++g_lastStacking;
}

QSize CAnnotationLabel::measure(const QString& text, const QFont& font) {
    QFontMetrics metrics(font);
    int width = 0;
    const QStringList all = lines(text);
    for (const QString& line : all) {
        width = std::max(width, metrics.horizontalAdvance(line));
    }
    return {width + 3, static_cast<int>(all.size()) * metrics.height() + 2};
}

QFont CAnnotationLabel::scaled(const QFont& font, QSize from, QSize to) {
    QFont result = font;
    // An empty source size leaves the font unchanged instead of dividing by zero.
    if (from.width() <= 0 || from.height() <= 0) {
        return result;
    }
    const double size = std::max(font.pixelSize(), 1);
    const double across = size * to.width() / from.width();
    const double down = size * to.height() / from.height();
    // The larger ratio wins: 13 px from 640×480 to 1280×1080 gives across 26, down 29.25, so 29.
    result.setPixelSize(std::max(1, static_cast<int>(std::lround(std::max(across, down)))));
    return result;
}

void CAnnotationLabel::placeFor(QSize clientSize, QSize imageSize) {
    m_clientSize = clientSize;
    m_imageSize = imageSize;
    // The sizes are stored even when the image is empty; mouseMoveEvent checks them before mapping
    // a drag back.
    if (imageSize.width() <= 0 || imageSize.height() <= 0) {
        return;
    }
    auto across = [&](int value) {
        return AnnotationGeometry::imageToView(value, imageSize.width(), clientSize.width());
    };
    auto down = [&](int value) {
        return AnnotationGeometry::imageToView(value, imageSize.height(), clientSize.height());
    };
    // The image-space rectangle is mapped to view coordinates, never narrower or lower than 1
    // pixel.
    setGeometry(across(m_imageArea.x), down(m_imageArea.y), std::max(1, across(m_imageArea.width)),
                std::max(1, down(m_imageArea.height)));
    // The on-screen font is the image font scaled to the view; m_content.font stays at image
    // scale.
    m_screenFont = scaled(m_content.font, imageSize, clientSize);
    update();
}

QImage CAnnotationLabel::renderAtImageScale() const {
    // The label as burned into the picture: its image-space size and its unscaled font.
    QImage picture(std::max(1, m_imageArea.width), std::max(1, m_imageArea.height),
                   QImage::Format_RGB32);
    QPainter painter(&picture);
    paintText(painter, picture.rect(), m_content.font, m_content);
    return picture;
}

void CAnnotationLabel::paintInto(QPainter& painter, const QRect& target, double scale) const {
    QFont font = m_content.font;
    // scale multiplies the image-scale pixel size; the result is at least 1.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(font.pixelSize() * scale))));
    paintText(painter, target, font, m_content);
}

void CAnnotationLabel::paintText(QPainter& painter, const QRect& target, const QFont& font,
                                 const Content& content) {
    painter.save();
    // The clip keeps long lines inside the label; the metrics come from the painter's device so
    // line spacing matches the target's resolution.
    painter.setClipRect(target);
    painter.fillRect(target, content.background);
    painter.setFont(font);
    painter.setPen(content.textColour);
    QFontMetrics metrics(font, painter.device());
    int y = target.top() + 1;
    for (const QString& line : lines(content.text)) {
        painter.drawText(target.left() + 1, y + metrics.ascent(), line);
        y += metrics.height();
    }
    painter.restore();
}

void CAnnotationLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintText(painter, rect(), m_screenFont, m_content);
}

void CAnnotationLabel::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    emit pressed(this);
    m_dragging = true;
    // The press point inside the label, so a drag moves the label without jumping its corner to
    // the cursor.
    m_dragOffset = event->position().toPoint();
}

void CAnnotationLabel::mouseMoveEvent(QMouseEvent* event) {
    if (!m_dragging || !parentWidget()) {
        return;
    }
    const QPoint wanted = mapToParent(event->position().toPoint()) - m_dragOffset;
    const QSize area = parentWidget()->size();
    // The requested position is kept inside the parent view.
    const PixelRect placed = AnnotationGeometry::clampInside(
        {wanted.x(), wanted.y(), width(), height()}, area.width(), area.height());
    move(placed.x, placed.y);
    // Only the image position follows the drag; the image-space width and height stay as they
    // were.
    if (m_imageSize.width() > 0 && area.width() > 0 && area.height() > 0) {
        m_imageArea.x =
            AnnotationGeometry::viewToImage(placed.x, area.width(), m_imageSize.width());
        m_imageArea.y =
            AnnotationGeometry::viewToImage(placed.y, area.height(), m_imageSize.height());
    }
}

void CAnnotationLabel::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !m_dragging) {
        return;
    }
    m_dragging = false;
    // Raised and restacked on release; pressed is emitted on both press and release.
    bringToTop();
    emit pressed(this);
}

void CAnnotationLabel::contextMenuEvent(QContextMenuEvent* event) {
    emit pressed(this);
    // The global position lets the receiver open its menu where the user clicked.
    emit contextMenuWanted(this, event->globalPos());
}

}  // namespace corvix
