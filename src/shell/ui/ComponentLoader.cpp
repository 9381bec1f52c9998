// SPDX-License-Identifier: MIT
#include "shell/ui/ComponentLoader.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonObject>
#include <QPluginLoader>

namespace corvix {

// Folder order matters, because create returns the first match. Entries from CORVIX_PLUGIN_PATH
// come first, then the installed plugin folder, then ../lib, then the program's own folder. Empty
// entries, as in "a::b", are dropped.
QStringList ComponentLoader::searchFolders() {
    QStringList folders;
    QString fromEnvironment = qEnvironmentVariable("CORVIX_PLUGIN_PATH");
    if (!fromEnvironment.isEmpty()) {
        folders << fromEnvironment.split(':', Qt::SkipEmptyParts);
    }
    QString program = QCoreApplication::applicationDirPath();
    folders << QDir::cleanPath(program + "/../" CORVIX_PLUGIN_RELATIVE_DIR)
            << QDir::cleanPath(program + "/../lib") << program;
    return folders;
}

// Each *.so file's metadata is read and compared before the plugin is instantiated. A file whose
// key does not equal value, or whose instance fails to load, is passed over and the search goes on
// through the remaining files and folders.
QObject* ComponentLoader::create(const QString& key, const QString& value) {
    for (const QString& folder : searchFolders()) {
        for (const QString& file : QDir(folder).entryList({"*.so"}, QDir::Files)) {
            QPluginLoader loader(QDir(folder).filePath(file));
            QJsonObject meta = loader.metaData().value("MetaData").toObject();
            if (meta.value(key).toString() != value) {
                continue;
            }
            // Plugins stay loaded for the run: their objects live as long as the program.
            if (QObject* instance = loader.instance()) {
                return instance;
            }
        }
    }
    return nullptr;
}

}  // namespace corvix
