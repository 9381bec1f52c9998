// SPDX-License-Identifier: MIT
#include "snapshot/ui/ParameterPropertiesDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace corvix {

namespace {

// The traces a parameter may be measured on; the list also takes any other name typed.
const QStringList kSources = {"",   "C1", "C2", "C3", "C4", "F1", "F2", "F3", "F4",
                              "M1", "M2", "M3", "M4", "Z1", "Z2", "Z3", "Z4"};

}  // namespace

// Builds the form from copies of the result's properties and of the definitions. The combo box
// items are added in the order of m_definitions, so an item's index is also the definition's
// index, which chosen relies on.
ParameterPropertiesDialog::ParameterPropertiesDialog(
    const CSnapshotDoc::Properties& properties,
    const std::vector<CSnapshotDoc::Definition>& definitions, QWidget* parent)
    : QDialog(parent),
      m_properties(properties),
      m_definitions(definitions),
      m_parameter(new QComboBox(this)),
      m_source1(sourceList(properties.source1)),
      m_source2(sourceList(properties.source2)),
      m_sources(new QComboBox(this)),
      m_verboseName(new QLineEdit(QString::fromStdString(properties.verboseName), this)) {
    setWindowTitle("Parameter Properties");
    for (const CSnapshotDoc::Definition& definition : m_definitions) {
        m_parameter->addItem(QString::fromStdString(definition.shortName),
                             QVariant::fromValue(definition.parameterId));
    }
    // findData gives -1 when no definition carries the result's parameterId, which leaves the list
    // with no choice. chosen then returns null and properties keeps the stored id.
    m_parameter->setCurrentIndex(
        m_parameter->findData(QVariant::fromValue(properties.parameterId)));
    m_sources->addItems({"0", "1", "2"});
    // The stored count is clamped to the three items, so 5 shows as "2" and a negative count as
    // "0".
    m_sources->setCurrentIndex(std::clamp(properties.sources, 0, 2));

    auto* result = new QGroupBox("Result", this);
    auto* resultForm = new QFormLayout(result);
    resultForm->addRow("&Parameter:", m_parameter);
    resultForm->addRow("Source &1:", m_source1);
    resultForm->addRow("Source &2:", m_source2);
    // One label and one edit per argument slot. setBuddy lets the label's mnemonic, Alt+1 for
    // "Arg&1", move focus to its edit.
    for (size_t i = 0; i < m_args.size(); ++i) {
        m_argLabels[i] = new QLabel(this);
        m_args[i] = new QLineEdit(QString::fromStdString(properties.args[i]), this);
        m_argLabels[i]->setBuddy(m_args[i]);
        resultForm->addRow(m_argLabels[i], m_args[i]);
    }
    auto* definition = new QGroupBox("Definition", this);
    auto* definitionForm = new QFormLayout(definition);
    definitionForm->addRow("&Long name:", m_verboseName);
    definitionForm->addRow("&Sources taken:", m_sources);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(result);
    layout->addWidget(definition);
    layout->addWidget(buttons);
    // Called before the connection below, so the initial setCurrentIndex does not run the handler.
    // The dialog therefore opens with the result's own long name and source count, not the
    // definition's.
    showDefinition();
    // Choosing another parameter shows that definition's names; the values typed stay.
    connect(m_parameter, &QComboBox::currentIndexChanged, this, [this] {
        if (const CSnapshotDoc::Definition* definition = chosen()) {
            m_verboseName->setText(QString::fromStdString(definition->verboseName));
            m_sources->setCurrentIndex(std::clamp(definition->sources, 0, 2));
        }
        showDefinition();
    });
}

// Editable, so a trace name not in kSources is kept as typed, and setCurrentText shows a stored
// source even when the list lacks it.
QComboBox* ParameterPropertiesDialog::sourceList(const std::string& current) {
    auto* list = new QComboBox(this);
    list->setEditable(true);
    list->addItems(kSources);
    list->setCurrentText(QString::fromStdString(current));
    return list;
}

const CSnapshotDoc::Definition* ParameterPropertiesDialog::chosen() const {
    int index = m_parameter->currentIndex();
    // Valid only because the items mirror m_definitions one to one.
    return index < 0 ? nullptr : &m_definitions[static_cast<size_t>(index)];
}

void ParameterPropertiesDialog::showDefinition() {
    const CSnapshotDoc::Definition* definition = chosen();
    for (size_t i = 0; i < m_args.size(); ++i) {
        QString name, range;
        if (definition) {
            name = QString::fromStdString(definition->arguments[i].name);
            range = QString::fromStdString(definition->arguments[i].range);
        }
        // A definition whose first argument is named "Width" gives "Arg&1 Width:"; an empty name,
        // or no chosen definition, gives "Arg&1 (not used):".
        m_argLabels[i]->setText(name.isEmpty() ? QString("Arg&%1 (not used):").arg(i + 1)
                                               : QString("Arg&%1 %2:").arg(i + 1).arg(name));
        // The range shows as hint text in an empty edit and as its tooltip; without a definition
        // both are cleared.
        m_args[i]->setPlaceholderText(range);
        m_args[i]->setToolTip(range);
    }
}

CSnapshotDoc::Properties ParameterPropertiesDialog::properties() const {
    // Starts from the original, so fields the dialog does not show come back unchanged.
    CSnapshotDoc::Properties edited = m_properties;
    if (const CSnapshotDoc::Definition* definition = chosen()) {
        edited.parameterId = definition->parameterId;
    }
    // Source and argument texts are trimmed; the long name is taken as typed.
    edited.source1 = m_source1->currentText().trimmed().toStdString();
    edited.source2 = m_source2->currentText().trimmed().toStdString();
    for (size_t i = 0; i < m_args.size(); ++i) {
        edited.args[i] = m_args[i]->text().trimmed().toStdString();
    }
    edited.verboseName = m_verboseName->text().toStdString();
    // The index equals the count, since the items are "0" to "2"; with no choice it would be -1.
    edited.sources = m_sources->currentIndex();
    return edited;
}

}  // namespace corvix
