// SPDX-License-Identifier: MIT
#pragma once

#include <QDialog>
#include <optional>

#include "comm/DeviceResource.h"

class QTreeWidget;
class QPoint;

namespace corvix {

class DeviceRegistry;
class Profile;

// "Scope Selector": the device list, where the person searches the buses for instruments,
// adds, removes, tests and edits entries and chooses the active one.
class ScopeSelectorDialog : public QDialog {
    Q_OBJECT

public:
    ScopeSelectorDialog(DeviceRegistry& devices, Profile& profile, QWidget* parent = nullptr);

    // The texts of the list's columns for one entry: Device, Status, Bus, Address, Soft Rev,
    // S/N.
    static QStringList rowTexts(const class DeviceLink& link);
    // A width the list cannot show sensibly is saved as a tenth of 90% of the list's width.
    static int savedColumnWidth(int width, int listWidth);

    QTreeWidget* list() const { return m_list; }
    int selectedIndex() const;

public slots:
    void findDevices();
    void addDevice();
    void removeDevice();
    void testConnection();
    void editProperties();
    void useSelected();
    void accept() override;
    void reject() override;

private:
    void refresh(int select);
    void widenColumnsToContents();
    bool requireSelection();
    // The kind and address of a device to add, from the person; nothing when cancelled.
    std::optional<DeviceResource> askNewDevice();
    void saveColumnWidths();
    void showContextMenu(const QPoint& position);

    DeviceRegistry& m_devices;
    Profile& m_profile;
    QTreeWidget* m_list;
};

}  // namespace corvix
