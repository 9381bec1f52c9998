// SPDX-License-Identifier: MIT
#include "shell/ui/StandardFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace corvix {

void StandardFolders::apply(AppContext& context) {
    // ~/.local/share/Corvix: the program's name once, not once for the maker and once more for
    // the program.
    context.dataFolder = (QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                          "/" + QCoreApplication::applicationName())
                             .toStdString();
    context.tempFolder = (QDir::tempPath() + "/Corvix").toStdString();
    QString programFolder = QCoreApplication::applicationDirPath();
    context.programFolder = programFolder.toStdString();
    context.installedDataFolder =
        QDir::cleanPath(programFolder + "/../" CORVIX_DATA_RELATIVE_DIR).toStdString();
}

}  // namespace corvix
