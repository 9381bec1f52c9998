// SPDX-License-Identifier: MIT
#include "waveform/ui/CaptureTraceDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <climits>

namespace corvix {

namespace {

// One row's label and the text of its "all" box. The rows are in the order of the first four
// CaptureSettings fields, which both the constructor and settings() rely on.
struct NumberRow {
    const char* label;
    const char* allBox;
};

constexpr std::array<NumberRow, 4> kRows = {{
    {"Sparsing", "All Points"},
    {"Number Of Points", "All Points"},
    {"First Point", "First Point"},
    {"Segment Number", "All Segments"},
}};

}  // namespace

CaptureTraceDialog::CaptureTraceDialog(const CaptureSettings& settings, QWidget* parent)
    : QDialog(parent), m_advanced(new QWidget(this)), m_advancedButton(new QPushButton(this)) {
    setWindowTitle("Capture Trace");
    auto* byte = new QRadioButton("Byte", this);
    m_word = new QRadioButton("Word", this);
    (settings.wordData ? m_word : byte)->setChecked(true);
    auto* note = new QLabel(
        "Acquired (non-processed) waveforms should be transferred using 'Byte' mode. Most "
        "processed waveforms should be transferred using 'Word' mode.",
        this);
    note->setWordWrap(true);

    auto* grid = new QGridLayout(m_advanced);
    std::array<int, 4> values = {settings.sparsing, settings.points, settings.firstPoint,
                                 settings.segment};
    for (size_t i = 0; i < kRows.size(); ++i) {
        int row = static_cast<int>(i);
        m_numbers[i] = new QSpinBox(m_advanced);
        // Values range from 0 to INT_MAX. A stored 0 ticks the row's "all" box, because 0 is what
        // a ticked box sends back.
        m_numbers[i]->setRange(0, INT_MAX);
        m_numbers[i]->setValue(values[i]);
        m_allBoxes[i] = new QCheckBox(kRows[i].allBox, m_advanced);
        m_allBoxes[i]->setChecked(values[i] == 0);
        grid->addWidget(new QLabel(kRows[i].label, m_advanced), row, 0);
        grid->addWidget(m_numbers[i], row, 1);
        grid->addWidget(m_allBoxes[i], row, 2);
    }
    // The numbers start hidden; toggleAdvanced shows them.
    m_advanced->hide();
    m_advancedButton->setText("Advanced>>");
    connect(m_advancedButton, &QPushButton::clicked, this, &CaptureTraceDialog::toggleAdvanced);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->addButton(m_advancedButton, QDialogButtonBox::ActionRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* sizes = new QHBoxLayout;
    sizes->addWidget(byte);
    sizes->addWidget(m_word);
    sizes->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(sizes);
    layout->addWidget(note);
    layout->addWidget(m_advanced);
    layout->addWidget(buttons);
    // The fixed size constraint makes the dialog grow and shrink as the advanced panel is shown or
    // hidden.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void CaptureTraceDialog::toggleAdvanced() {
    // isHidden is read before the change, so show is the new state, and the button text offers the
    // opposite action.
    bool show = m_advanced->isHidden();
    m_advanced->setVisible(show);
    m_advancedButton->setText(show ? "<< Simple" : "Advanced>>");
}

CaptureSettings CaptureTraceDialog::settings() const {
    std::array<int, 4> values{};
    for (size_t i = 0; i < values.size(); ++i) {
        // A ticked box gives 0 whatever the spin box holds. For example, Segment Number 3 with All
        // Segments ticked returns segment 0.
        values[i] = m_allBoxes[i]->isChecked() ? 0 : m_numbers[i]->value();
    }
    // Aggregate order: sparsing, points, firstPoint, segment, then wordData from the Word button.
    return {values[0], values[1], values[2], values[3], m_word->isChecked()};
}

}  // namespace corvix
