// SPDX-License-Identifier: MIT
#pragma once

#include <QDialog>
#include <optional>
#include <vector>

#include "snapshot/CSnapshotDoc.h"

class QComboBox;
class QLabel;

namespace corvix {

// "Add Parameter": a drop-down list of every definition's short name, its long name and
// description shown below it.
class AddParameterDialog : public QDialog {
    Q_OBJECT

public:
    AddParameterDialog(const std::vector<CSnapshotDoc::Definition>& definitions,
                       QWidget* parent = nullptr);

    QComboBox* parameterList() const { return m_parameters; }
    // The "[ParameterID]" of the chosen definition; none when the list is empty.
    std::optional<long> parameterId() const;

private:
    void describe();

    std::vector<CSnapshotDoc::Definition> m_definitions;
    QComboBox* m_parameters;
    QLabel* m_description;
};

}  // namespace corvix
