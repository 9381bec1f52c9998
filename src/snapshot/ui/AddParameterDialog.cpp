// SPDX-License-Identifier: MIT
#include "snapshot/ui/AddParameterDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvix {

// The definitions are copied so describe can index them in the same order as the list items. Each
// item carries its definition's parameterId as data.
AddParameterDialog::AddParameterDialog(const std::vector<CSnapshotDoc::Definition>& definitions,
                                       QWidget* parent)
    : QDialog(parent),
      m_definitions(definitions),
      m_parameters(new QComboBox(this)),
      m_description(new QLabel(this)) {
    setWindowTitle("Add Parameter");
    m_parameters->setObjectName("ParameterList1152");
    for (const CSnapshotDoc::Definition& definition : m_definitions) {
        m_parameters->addItem(QString::fromStdString(definition.shortName),
                              QVariant::fromValue(definition.parameterId));
    }
    // Room for the longest description, so the dialog keeps its size while the choice changes.
    m_description->setWordWrap(true);
    m_description->setMinimumWidth(320);
    // Four lines of text high.
    m_description->setMinimumHeight(m_description->fontMetrics().lineSpacing() * 4);
    m_description->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Filling the list has already moved the index from -1 to 0 before this connect, so the
    // constructor calls describe itself at the end.
    connect(m_parameters, &QComboBox::currentIndexChanged, this, &AddParameterDialog::describe);

    auto* form = new QFormLayout;
    form->addRow("&Parameter:", m_parameters);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // With no definitions there is nothing to choose, so OK stays disabled.
    buttons->button(QDialogButtonBox::Ok)->setEnabled(!m_definitions.empty());
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_description);
    layout->addWidget(buttons);
    describe();
}

// The index is -1 only when the list is empty; otherwise the item's data holds the id.
std::optional<long> AddParameterDialog::parameterId() const {
    if (m_parameters->currentIndex() < 0) {
        return std::nullopt;
    }
    return m_parameters->currentData().value<long>();
}

void AddParameterDialog::describe() {
    int index = m_parameters->currentIndex();
    // Also covers index -1 when the list is empty.
    if (index < 0 || index >= static_cast<int>(m_definitions.size())) {
        m_description->clear();
        return;
    }
    const CSnapshotDoc::Definition& definition = m_definitions[static_cast<size_t>(index)];
    // The label reads "<b>" as rich text, so the names are escaped and a '<' or '&' in them shows
    // as typed.
    m_description->setText(
        QString("<b>%1</b><br>%2")
            .arg(QString::fromStdString(definition.verboseName).toHtmlEscaped(),
                 QString::fromStdString(definition.description).toHtmlEscaped()));
}

}  // namespace corvix
