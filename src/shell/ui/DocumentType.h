// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace corvix {

// One kind of window of the program. The document string holds, separated by line feeds,
// the window title, the new-file name, the file filter, the extension, the registry type
// name ("CXTerminal.Document") and its display name.
struct DocumentType {
    int resourceId = 0;
    QString documentString;
    // Makes the window's contents; none while the window is not available in this build.
    std::function<QWidget*()> createView;

    QString field(int index) const { return documentString.split('\n').value(index); }
    QString windowTitle() const { return field(1); }
    QString newFileName() const { return field(2); }
    QString registryName() const { return field(5); }
    bool available() const { return static_cast<bool>(createView); }
};

}  // namespace corvix
