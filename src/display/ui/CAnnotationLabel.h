// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>
#include <QFont>
#include <QPoint>
#include <QWidget>

#include "display/AnnotationGeometry.h"

namespace corvix {

// One text label stuck on the displayed image. Its place and size are kept in image pixels,
// so it stays over the same feature of the picture whatever size the view has; the widget
// shows it over the view at the view's scale and can be dragged within the view.
class CAnnotationLabel : public QWidget {
    Q_OBJECT

public:
    // Initial image geometry of a new label, in image pixels.
    static constexpr PixelRect kInitialArea{120, 0, 250, 10};

    struct Content {
        QString text;
        QColor background{0xFF, 0xFF, 0};
        QColor textColour{Qt::black};
        QFont font;  // pixel size in image pixels
    };

    explicit CAnnotationLabel(QWidget* view);

    const Content& content() const { return m_content; }
    void setContent(const Content& content) { m_content = content; }
    const PixelRect& imageArea() const { return m_imageArea; }
    void setImageArea(const PixelRect& area) { m_imageArea = area; }
    int stackingNumber() const { return m_stacking; }
    // Raises the label and gives it the next number of the process's creation order.
    void bringToTop();

    // Places the widget for a view of clientSize over an image of imageSize.
    void placeFor(QSize clientSize, QSize imageSize);
    // The label drawn at image scale, its colours rows top first (for burning in).
    QImage renderAtImageScale() const;
    // Draws the label into target, its font scaled by scale.
    void paintInto(QPainter& painter, const QRect& target, double scale) const;

    // Width of the widest line plus 3, and the line heights' sum plus 2.
    static QSize measure(const QString& text, const QFont& font);
    // The font at another scale: the larger of the horizontal and vertical results.
    static QFont scaled(const QFont& font, QSize from, QSize to);

signals:
    void pressed(CAnnotationLabel* label);
    void contextMenuWanted(CAnnotationLabel* label, QPoint globalPosition);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    static void paintText(QPainter& painter, const QRect& target, const QFont& font,
                          const Content& content);

    Content m_content;
    PixelRect m_imageArea = kInitialArea;
    QFont m_screenFont;
    QSize m_clientSize;
    QSize m_imageSize;
    QPoint m_dragOffset;
    bool m_dragging = false;
    int m_stacking = 0;
};

}  // namespace corvix
