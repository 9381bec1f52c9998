// SPDX-License-Identifier: MIT
#include "comm/ui/ScopeSelectorDialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <iterator>

#include "comm/AddDevice.h"
#include "comm/DeviceRegistry.h"
#include "comm/FindDevices.h"
#include "comm/IdentifyDevice.h"
#include "comm/TestConnection.h"
#include "shell/AppContext.h"
#include "shell/Profile.h"
#include "shell/Strings.h"
#include "shell/UserInterface.h"

namespace corvix {

namespace {

// The widths apply until the profile holds one for a column. Their order matches the header labels
// set in the constructor.
constexpr int kColumns = 6;
constexpr int kDefaultWidths[kColumns] = {90, 50, 60, 80, 60, 100};

// Profile keys count columns from 1, so column 0 is stored as "ColumnWidth1".
std::string widthName(int column) {
    return "ColumnWidth" + std::to_string(column + 1);
}

}  // namespace

// Column widths are read from the profile's DeviceList section. The final refresh fills the rows
// and selects the registry's active entry.
ScopeSelectorDialog::ScopeSelectorDialog(DeviceRegistry& devices, Profile& profile, QWidget* parent)
    : QDialog(parent), m_devices(devices), m_profile(profile), m_list(new QTreeWidget(this)) {
    setWindowTitle("Scope Selector");
    m_list->setObjectName("DeviceList");
    m_list->setRootIsDecorated(false);
    m_list->setHeaderLabels({"Device", "Status", "Bus", "Address", "Soft Rev", "S/N"});
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    m_list->setMinimumWidth(460);
    for (int column = 0; column < kColumns; ++column) {
        m_list->setColumnWidth(
            column, m_profile.getInt("DeviceList", widthName(column), kDefaultWidths[column]));
    }
    connect(m_list, &QTreeWidget::customContextMenuRequested, this,
            &ScopeSelectorDialog::showContextMenu);
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this] { useSelected(); });

    auto* note = new QLabel(text(StringId::Rs232FindNote), this);
    note->setWordWrap(true);
    note->setMaximumWidth(200);

    auto* side = new QVBoxLayout;
    struct Button {
        const char* label;
        void (ScopeSelectorDialog::*action)();
    };
    for (const Button& button : {Button{"&Find", &ScopeSelectorDialog::findDevices},
                                 Button{"&Add", &ScopeSelectorDialog::addDevice},
                                 Button{"&Remove", &ScopeSelectorDialog::removeDevice},
                                 Button{"&Test", &ScopeSelectorDialog::testConnection},
                                 Button{"&Properties", &ScopeSelectorDialog::editProperties},
                                 Button{"&Use Selected", &ScopeSelectorDialog::useSelected}}) {
        auto* push = new QPushButton(button.label, this);
        // Object names are the labels without '&' and spaces, so "&Use Selected" becomes
        // "UseSelected".
        push->setObjectName(QString(button.label).remove('&').remove(' '));
        // With auto-default off, a side button does not become the default when it takes focus, so
        // Enter goes to the dialog's OK.
        push->setAutoDefault(false);
        connect(push, &QPushButton::clicked, this, button.action);
        side->addWidget(push);
    }
    side->addWidget(note);
    side->addStretch();

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &ScopeSelectorDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &ScopeSelectorDialog::reject);

    auto* top = new QHBoxLayout;
    top->addWidget(m_list, 1);
    top->addLayout(side);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(buttons);
    resize(720, 360);
    refresh(m_devices.activeIndex());
}

// The six texts must stay in the same order as the header labels.
QStringList ScopeSelectorDialog::rowTexts(const DeviceLink& link) {
    return {QString::fromStdString(link.ident.model),
            DeviceRegistry::statusName(link),
            QString::fromStdString(DeviceRegistry::busName(link.busKind)),
            QString::fromStdString(link.GetAddressString()),
            QString::fromStdString(link.ident.version),
            QString::fromStdString(link.ident.serialNumber)};
}

// A negative width, or one above nine tenths of the list, becomes a tenth of that limit. For
// example, in a list 500 wide the limit is 450, so 600 is saved as 45 and 120 stays 120.
int ScopeSelectorDialog::savedColumnWidth(int width, int listWidth) {
    int limit = listWidth * 9 / 10;
    return width < 0 || width > limit ? limit / 10 : width;
}

// A row number here is also a registry index, because refresh adds one row per entry in order. The
// result is -1 when no item is current or the current item is not selected.
int ScopeSelectorDialog::selectedIndex() const {
    QTreeWidgetItem* item = m_list->currentItem();
    return item && item->isSelected() ? m_list->indexOfTopLevelItem(item) : -1;
}

// Rebuilds every row from the registry so that row numbers keep matching registry indexes. A
// select outside the rows leaves nothing selected.
void ScopeSelectorDialog::refresh(int select) {
    m_list->clear();
    for (int i = 0; i < m_devices.size(); ++i) {
        m_list->addTopLevelItem(new QTreeWidgetItem(rowTexts(*m_devices.at(i))));
    }
    if (QTreeWidgetItem* item = m_list->topLevelItem(select)) {
        m_list->setCurrentItem(item);
        item->setSelected(true);
    }
    widenColumnsToContents();
}

void ScopeSelectorDialog::widenColumnsToContents() {
    // A column the person made wider stays so; one too narrow for its texts (a network
    // address with its port) grows until they show whole.
    for (int column = 0; column < kColumns; ++column) {
        int kept = m_list->columnWidth(column);
        m_list->resizeColumnToContents(column);
        m_list->setColumnWidth(column, std::max(kept, m_list->columnWidth(column)));
    }
}

bool ScopeSelectorDialog::requireSelection() {
    if (selectedIndex() >= 0) {
        return true;
    }
    ui().showMessage(text(StringId::NoDeviceSelected), MessageIcon::Information);
    return false;
}

// After a search the first entry is made active and selected.
void ScopeSelectorDialog::findDevices() {
    corvix::findDevices(m_devices, m_profile);
    m_devices.setActiveIndex(0);
    refresh(0);
}

std::optional<DeviceResource> ScopeSelectorDialog::askNewDevice() {
    struct Choice {
        int busKind;
        const char* address;
    };
    // The order of kChoices matches the labels offered to choose(). Each entry holds the bus kind
    // and the address text the temporary link is created with.
    constexpr Choice kChoices[] = {{kBusRs232, "1"}, {kBusGpib0, "1"}, {kBusNetwork, ""}};
    int choice =
        ui().choose(text(StringId::AddDeviceQuestion), {"RS232", "GPIB", "Network"}, "Add Device");
    // Any other answer, such as a negative one, adds nothing.
    if (choice < 0 || choice >= static_cast<int>(std::size(kChoices))) {
        return std::nullopt;
    }
    // The address dialog belongs to the kind of link. This link only carries the answer: it
    // lets go of a serial port before the list's own entry opens it.
    std::unique_ptr<DeviceLink> link =
        DeviceRegistry::createLink(kChoices[choice].busKind, kChoices[choice].address, "");
    if (!link->EditAddress()) {
        return std::nullopt;
    }
    // Only the bus kind, the address text and the extra settings are carried out. The temporary
    // link is destroyed on return.
    return DeviceResource{false, link->busKind, link->GetAddressString(), link->auxSettings};
}

void ScopeSelectorDialog::addDevice() {
    std::optional<DeviceResource> resource = askNewDevice();
    if (!resource) {
        return;
    }
    // The returned index is selected by refresh, so that useSelected below acts on the new entry.
    int index = corvix::addDevice(m_devices, m_profile, *resource);
    refresh(index);
    // A mistyped address should not silently replace the instrument that works.
    const DeviceLink& added = *m_devices.at(index);
    // An entry that answered becomes active at once; a silent one becomes active only when the
    // person answers Yes.
    if (added.ident.answered() ||
        ui().ask(formatText(text(StringId::UseSilentDevice), added.GetAddressString().c_str()),
                 QuestionButtons::YesNo) == Answer::Yes) {
        useSelected();
    }
}

void ScopeSelectorDialog::removeDevice() {
    int index = selectedIndex();
    if (index < 0) {
        return;
    }
    // Indexes above the removed entry shift down by one, and the first entry is then made active
    // and selected.
    m_devices.remove(index);
    m_devices.setActiveIndex(0);
    refresh(0);
}

// The row is reselected after refresh, because refresh rebuilds every row to show the new status.
void ScopeSelectorDialog::testConnection() {
    if (!requireSelection()) {
        return;
    }
    int index = selectedIndex();
    corvix::testConnection(m_devices, m_profile, index);
    refresh(index);
}

// Only when the address dialog is accepted are the entry's bus settings saved and the device
// identified again without a message. Its row is then redrawn.
void ScopeSelectorDialog::editProperties() {
    if (!requireSelection()) {
        return;
    }
    int index = selectedIndex();
    if (!m_devices.at(index)->EditAddress()) {
        return;
    }
    m_devices.saveBus(m_profile, index);
    identifyDevice(*m_devices.at(index), IfSilent::SayNothing);
    refresh(index);
}

// Makes the selected entry active and saves its bus settings to the profile, and the dialog stays
// open. Both calls read the same selection, since nothing between them changes it.
void ScopeSelectorDialog::useSelected() {
    if (!requireSelection()) {
        return;
    }
    m_devices.setActiveIndex(selectedIndex());
    m_devices.saveBus(m_profile, selectedIndex());
}

// Widths are measured against the list's visible area, so a column dragged wider than 90% of that
// area is saved smaller.
void ScopeSelectorDialog::saveColumnWidths() {
    int listWidth = m_list->viewport()->width();
    for (int column = 0; column < kColumns; ++column) {
        m_profile.setInt("DeviceList", widthName(column),
                         savedColumnWidth(m_list->columnWidth(column), listWidth));
    }
}

// OK saves the whole registry and the widths, while Cancel saves only the widths. What test,
// properties and use already wrote to the profile stays written either way.
void ScopeSelectorDialog::accept() {
    m_devices.save(m_profile);
    saveColumnWidths();
    QDialog::accept();
}

void ScopeSelectorDialog::reject() {
    saveColumnWidths();
    QDialog::reject();
}

// The menu offers every side action except Use Selected. position is in viewport coordinates,
// hence the mapping to the screen, and exec blocks until the menu closes.
void ScopeSelectorDialog::showContextMenu(const QPoint& position) {
    QMenu menu(this);
    menu.addAction("&Find Devices", this, &ScopeSelectorDialog::findDevices);
    menu.addAction("&Add Device", this, &ScopeSelectorDialog::addDevice);
    menu.addAction("&Remove Device", this, &ScopeSelectorDialog::removeDevice);
    menu.addAction("&Test Connection", this, &ScopeSelectorDialog::testConnection);
    menu.addAction("&Properties", this, &ScopeSelectorDialog::editProperties);
    menu.exec(m_list->viewport()->mapToGlobal(position));
}

}  // namespace corvix
