// SPDX-License-Identifier: MIT
#pragma once

#include <QDialog>
#include <array>
#include <vector>

#include "snapshot/CSnapshotDoc.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace corvix {

// "Parameter Properties": four selection lists over a stored result and its definition (the
// parameter, the result's two sources, and the number of sources the definition takes), the
// definition's long name, and the result's argument values, each labelled with the name and
// range its definition gives.
class ParameterPropertiesDialog : public QDialog {
    Q_OBJECT

public:
    ParameterPropertiesDialog(const CSnapshotDoc::Properties& properties,
                              const std::vector<CSnapshotDoc::Definition>& definitions,
                              QWidget* parent = nullptr);

    // What the dialog holds now.
    CSnapshotDoc::Properties properties() const;

    QComboBox* parameterList() const { return m_parameter; }
    QComboBox* source1List() const { return m_source1; }
    QComboBox* source2List() const { return m_source2; }
    QComboBox* sourcesList() const { return m_sources; }
    QLineEdit* argumentEdit(int index) const { return m_args[static_cast<size_t>(index)]; }

private:
    // The long name, number of sources and argument labels of the chosen definition.
    void showDefinition();
    const CSnapshotDoc::Definition* chosen() const;
    QComboBox* sourceList(const std::string& current);

    CSnapshotDoc::Properties m_properties;
    std::vector<CSnapshotDoc::Definition> m_definitions;
    QComboBox* m_parameter;
    QComboBox* m_source1;
    QComboBox* m_source2;
    QComboBox* m_sources;
    QLineEdit* m_verboseName;
    std::array<QLabel*, CParameterList::kArguments> m_argLabels{};
    std::array<QLineEdit*, CParameterList::kArguments> m_args{};
};

}  // namespace corvix
