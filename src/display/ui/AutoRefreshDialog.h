// SPDX-License-Identifier: MIT
#pragma once

#include <QDialog>
#include <array>

class QRadioButton;

namespace corvix {

// "Auto Refresh Setup": how often the display window reads the instrument's screen.
class AutoRefreshDialog : public QDialog {
    Q_OBJECT

public:
    static constexpr std::array<int, 4> kIntervalsMs = {500, 1000, 5000, 30000};

    explicit AutoRefreshDialog(QWidget* parent = nullptr);

    int intervalMs() const;
    void setIntervalMs(int milliseconds);

private:
    std::array<QRadioButton*, kIntervalsMs.size()> m_choices{};
};

}  // namespace corvix
