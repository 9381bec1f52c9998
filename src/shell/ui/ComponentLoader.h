// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

namespace corvix {

// Finds optional components: Qt plugins whose metadata names them by "ProgID" or "CLSID".
// Plugins are looked for in $CORVIX_PLUGIN_PATH (folders separated by ':'), then in the
// installed plugin folder and beside the program.
class ComponentLoader {
public:
    // The component's root object, or null when no plugin names it (nothing is reported:
    // an absent component is not an error).
    static QObject* create(const QString& key, const QString& value);
    static QStringList searchFolders();
};

}  // namespace corvix
