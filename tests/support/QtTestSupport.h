// SPDX-License-Identifier: MIT
#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace corvix::test {

// Runs answer on the next modal dialog of type Dialog once it is shown, so a Qt test can
// fill in and close a dialog that the code under test runs with exec().
template <typename Dialog>
void whenShown(std::function<void(Dialog*)> answer) {
    QTimer::singleShot(0, [answer] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* dialog = qobject_cast<Dialog*>(widget); dialog && dialog->isVisible()) {
                answer(dialog);
                return;
            }
        }
        whenShown<Dialog>(answer);
    });
}

}  // namespace corvix::test
