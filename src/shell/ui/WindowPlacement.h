// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QString>
#include <string>

class QMdiSubWindow;
class QSplitter;

namespace corvix {

// Where the person last put a window of each type, kept in the profile section
// "WindowPlacement/<type name>", so that a new window of that type opens there again.
class WindowPlacement : public QObject {
    Q_OBJECT

public:
    // Follows window from now on; moving or resizing it, or moving one of its splitters,
    // saves its place for typeName.
    static void follow(QMdiSubWindow* window, const QString& typeName);
    // Puts window where the last window of typeName was, kept inside its area, with its
    // splitters where they were; nothing changes while none was saved.
    static void restore(QMdiSubWindow* window, const QString& typeName);

    static std::string section(const QString& typeName);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    WindowPlacement(QMdiSubWindow* window, const QString& typeName);
    void save() const;
    void saveSplitter(QSplitter* splitter, int index) const;
    static std::string splitterName(int index);
    static void restoreSplitters(QMdiSubWindow* window, const std::string& where);

    QMdiSubWindow* m_window;
    QString m_typeName;
};

}  // namespace corvix
