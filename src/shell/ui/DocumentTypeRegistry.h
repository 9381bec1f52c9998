// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QObject>
#include <functional>
#include <vector>

#include "shell/ui/DocumentType.h"

class QMdiArea;
class QMdiSubWindow;

namespace corvix {

// The window types of the program in registration order, and the one way every window is
// opened or brought back to the front.
class DocumentTypeRegistry : public QObject {
    Q_OBJECT

public:
    explicit DocumentTypeRegistry(QMdiArea* area, QObject* parent = nullptr);

    void registerType(DocumentType type);
    // The first type whose registry name is exactly name, or null.
    const DocumentType* find(const QString& registryName) const;
    bool isAvailable(const QString& registryName) const;
    const std::vector<DocumentType>& types() const { return m_types; }

    // Opens a window of the type, or with singleWindow brings an open one to the front.
    // A name that matches no type opens nothing. Returns the window, or null.
    QMdiSubWindow* OpenDocumentWindow(const QString& registryName, bool singleWindow);
    QList<QMdiSubWindow*> windowsOf(const QString& registryName) const;
    static QString typeOf(const QMdiSubWindow* window);

    // Whether a new front panel may ask to be aligned with the one open display.
    bool alignQuestionEnabled = true;
    // Places a new front panel beside the display window.
    std::function<void(QMdiSubWindow* panel, QMdiSubWindow* display)> alignFrontPanel;

signals:
    void windowOpened(QMdiSubWindow* window);

private:
    QMdiArea* m_area;
    std::vector<DocumentType> m_types;
    std::map<QString, int> m_counts;
};

}  // namespace corvix
