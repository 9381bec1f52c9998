// SPDX-License-Identifier: MIT
#pragma once

#include <QImage>
#include <QWidget>
#include <cstdint>
#include <vector>

#include "display/PointerCommand.h"

class QMenu;
class QTimer;

namespace corvix {

class CAnnotationLabel;
class CScopeDisplayDoc;

// Paints the displayed picture over the whole client area, passes clicks on it to the
// instrument, runs the auto-refresh timer and carries the labels stuck on the picture.
class CScopeDisplayView : public QWidget {
    Q_OBJECT

public:
    // At most this many labels per view.
    static constexpr int kMaxLabels = 19;

    explicit CScopeDisplayView(CScopeDisplayDoc& document, QWidget* parent = nullptr);
    ~CScopeDisplayView() override;

    // The displayed picture changed: repaint it and move the labels to match.
    void pictureChanged();
    const QImage& picture() const { return m_picture; }
    QSize imageSize() const { return m_picture.size(); }

    int autoRefreshIntervalMs() const { return m_intervalMs; }
    void startAutoRefresh(int intervalMs);
    // Interval 0 and no timer; the title and running flag are the frame's.
    void stopAutoRefreshTimer();
    // One refresh without progress window, as the auto-refresh timer does it.
    void refreshOnce();

    // The menu the right mouse button opens over the picture.
    void setContextMenu(QMenu* menu) { m_contextMenu = menu; }

    // Labels.
    const std::vector<CAnnotationLabel*>& labels() const { return m_labels; }
    CAnnotationLabel* currentLabel() const { return m_current; }
    void annotate();
    void editCurrentLabel();
    void deleteCurrentLabel();
    void removeAllLabels();
    // The displayed picture with every label burned in, as a bitmap file image.
    std::vector<uint8_t> withLabelsBurnedIn() const;
    // Draws the picture and the labels into target (printing), the picture stretched to it.
    void renderTo(QPainter& painter, const QRect& target) const;

    QSize sizeHint() const override;

signals:
    // The timer or a click refreshed the picture.
    void refreshed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void timerTick();
    // The pointer event goes to the newer instruments; false for the others.
    bool sendPointer(PointerCommand::Action action, QPointF position);
    CAnnotationLabel* addLabel();
    void removeLabel(CAnnotationLabel* label);
    void showLabelMenu(CAnnotationLabel* label, QPoint globalPosition);
    void placeLabels();

    CScopeDisplayDoc& m_document;
    QImage m_picture;
    // The picture at the view's size, made again only when either changes.
    QImage m_fitted;
    QTimer* m_timer;
    int m_intervalMs = 0;
    QMenu* m_contextMenu = nullptr;
    std::vector<CAnnotationLabel*> m_labels;
    CAnnotationLabel* m_current = nullptr;
};

}  // namespace corvix
