// SPDX-License-Identifier: MIT
#include "shell/ui/WhatsNewDialog.h"

#include <QDialogButtonBox>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "shell/Strings.h"

namespace corvix {

namespace {

// Shown as rich text through setHtml in the constructor below. Versions run newest first, each an
// h3 heading followed by a ul list, so a new version's entry goes at the top in the same form.
constexpr const char* kChanges = R"(<h3>Version 2.19</h3>
<ul><li>Firmware update wizard: downloads resume the database check after a dropped connection.</li>
<li>Mass storage explorer: drives of the newer instruments are listed with their free space.</li></ul>
<h3>Version 2.18</h3>
<ul><li>Front panels for the newer instrument families, with knobs that turn by mouse wheel.</li>
<li>Trace list: sequence traces keep their trigger times in ASCII export.</li></ul>
<h3>Version 2.16</h3>
<ul><li>Display: auto-refresh from every half second to every 30 seconds.</li>
<li>Annotations can be burnt into the captured image.</li>
<li>Compressed screen captures for faster refresh over the network.</li></ul>
<h3>Version 2.14</h3>
<ul><li>Batch conversion of whole folders of trace files to ASCII.</li>
<li>Terminal macros may redirect files into commands and replies into files.</li></ul>
<h3>Version 2.1</h3>
<ul><li>Network connection to the instrument over TCP/IP.</li>
<li>Scope Finder searches GPIB boards and serial ports for instruments.</li></ul>)";

}  // namespace

// Builds a read-only text browser above a single Ok button.
WhatsNewDialog::WhatsNewDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(text(StringId::WhatsNewCaption));
    auto* changes = new QTextBrowser(this);
    changes->setHtml(kChanges);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    // Ok's accepted signal goes to QDialog::accept, so exec() ends with Accepted.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(changes);
    layout->addWidget(buttons);
    // A starting size in pixels; the layout resizes both widgets with the dialog.
    resize(520, 420);
}

}  // namespace corvix
