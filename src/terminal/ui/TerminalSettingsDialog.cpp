// SPDX-License-Identifier: MIT
#include "terminal/ui/TerminalSettingsDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>

namespace corvix {

namespace {

// The font size box takes at most two digits and the refresh rate three; whether the numbers lie
// in range is checked by validate on OK.
constexpr int kFontSizeDigits = 2;
constexpr int kRefreshRateDigits = 3;

// Accepts the empty string or up to count digits, so a box can be cleared while retyping.
QRegularExpressionValidator* digitsValidator(int count, QObject* parent) {
    return new QRegularExpressionValidator(QRegularExpression(QString("[0-9]{0,%1}").arg(count)),
                                           parent);
}

}  // namespace

TerminalSettingsDialog::TerminalSettingsDialog(QWidget* parent)
    : QDialog(parent),
      m_autoUpdate(new QCheckBox("Automatic refresh of lower window", this)),
      m_ascii(new QRadioButton("ASCII", this)),
      m_hex(new QRadioButton("HEX", this)),
      m_fontSize(new QComboBox(this)),
      m_refreshRate(new QLineEdit(this)) {
    setWindowTitle("Terminal Settings");
    const TerminalSettings stored = TerminalSettings::load();
    m_autoUpdate->setObjectName("AutoUpdate");
    m_autoUpdate->setChecked(stored.autoUpdate);
    m_ascii->setObjectName("Ascii");
    m_hex->setObjectName("Hex");
    (stored.hexDisplay() ? m_hex : m_ascii)->setChecked(true);
    m_fontSize->setObjectName("FontSize");
    // Editable so sizes outside the choices can be typed; setEditText runs after the list is
    // filled, so the stored size shows even when it is not among the choices.
    m_fontSize->setEditable(true);
    for (int size : TerminalSettings::kFontSizeChoices) {
        m_fontSize->addItem(QString::number(size));
    }
    // The length cap and the validator both hold the typed size to two digits.
    m_fontSize->lineEdit()->setMaxLength(kFontSizeDigits);
    m_fontSize->lineEdit()->setValidator(digitsValidator(kFontSizeDigits, this));
    m_fontSize->setEditText(QString::number(stored.fontSize));
    m_refreshRate->setObjectName("RefreshRate");
    m_refreshRate->setValidator(digitsValidator(kRefreshRateDigits, this));
    m_refreshRate->setText(QString::number(stored.refreshRate));

    auto* format = new QGroupBox("Display Format", this);
    auto* formatLayout = new QHBoxLayout(format);
    formatLayout->addWidget(m_ascii);
    formatLayout->addWidget(m_hex);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // OK goes to this class's accept, so the settings are checked and saved before the dialog
    // closes.
    connect(buttons, &QDialogButtonBox::accepted, this, &TerminalSettingsDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QFormLayout(this);
    // Rows appear top to bottom in this order: polling box, format group, font size, refresh rate,
    // then the buttons.
    layout->addRow(m_autoUpdate);
    layout->addRow(format);
    layout->addRow("Font Size", m_fontSize);
    layout->addRow("Refresh Rate (per sec.)", m_refreshRate);
    layout->addRow(buttons);
}

TerminalSettings TerminalSettingsDialog::settings() const {
    TerminalSettings shown;
    shown.autoUpdate = m_autoUpdate->isChecked();
    // Only a checked HEX button gives kHex; every other state maps to kText.
    shown.displayFormat = m_hex->isChecked() ? TerminalSettings::kHex : TerminalSettings::kText;
    // An empty box counts as 0, which the range check refuses.
    shown.fontSize = m_fontSize->currentText().toInt();
    shown.refreshRate = m_refreshRate->text().toInt();
    return shown;
}

void TerminalSettingsDialog::accept() {
    TerminalSettings shown = settings();
    // When validate fails nothing is saved and the dialog stays open; save runs only after the
    // values pass.
    if (!shown.validate()) {
        return;
    }
    shown.save();
    QDialog::accept();
}

}  // namespace corvix
