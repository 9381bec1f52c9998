// SPDX-License-Identifier: MIT
#pragma once

#include <QWidget>

namespace corvix {

// The borderless picture shown while the program starts; it goes after 3.5 seconds or at
// the first key or mouse press.
class SplashWindow : public QWidget {
    Q_OBJECT

public:
    explicit SplashWindow(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace corvix
