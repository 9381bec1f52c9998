// SPDX-License-Identifier: MIT
#include "display/ui/AutoRefreshDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include "shell/Strings.h"

namespace corvix {

namespace {

// Index for index with kIntervalsMs: "1/2 sec" is 500, "30 sec" is 30000.
constexpr const char* kChoiceTexts[] = {"1/2 sec", "1 sec", "5 sec", "30 sec"};
// The 1000 ms entry.
constexpr int kDefaultChoice = 1;

}  // namespace

AutoRefreshDialog::AutoRefreshDialog(QWidget* parent) : QDialog(parent) {
    setObjectName("AutoRefreshDialog");
    setWindowTitle("Auto Refresh Setup");
    auto* layout = new QVBoxLayout(this);
    // m_choices has kIntervalsMs.size() entries, four, the same count as kChoiceTexts.
    for (size_t i = 0; i < m_choices.size(); ++i) {
        m_choices[i] = new QRadioButton(kChoiceTexts[i], this);
        layout->addWidget(m_choices[i]);
    }
    // The radio buttons share one parent, so Qt keeps at most one of them checked.
    m_choices[kDefaultChoice]->setChecked(true);
    auto* note = new QLabel(text(StringId::AutoRefreshNote), this);
    note->setWordWrap(true);
    layout->addWidget(note);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

int AutoRefreshDialog::intervalMs() const {
    for (size_t i = 0; i < m_choices.size(); ++i) {
        if (m_choices[i]->isChecked()) {
            return kIntervalsMs[i];
        }
    }
    // Reached only if no button reports itself checked.
    return kIntervalsMs[kDefaultChoice];
}

void AutoRefreshDialog::setIntervalMs(int milliseconds) {
    for (size_t i = 0; i < m_choices.size(); ++i) {
        // Matching is exact: 750 matches no entry.
        m_choices[i]->setChecked(kIntervalsMs[i] == milliseconds);
    }
}

}  // namespace corvix
