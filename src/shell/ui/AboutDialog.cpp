// SPDX-License-Identifier: MIT
#include "shell/ui/AboutDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

#include "shell/Strings.h"

namespace corvix {

// Each widget is created with the dialog as parent, so Qt deletes it with the dialog. The order of
// the addWidget calls below is the order on screen.
AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(text(StringId::AboutCaption));
    // The version macro must expand to a string literal, because it is joined at compile time to
    // the literal before it.
    auto* name = new QLabel(QStringLiteral("<b>Corvix</b> version " CORVIX_VERSION), this);
    name->setObjectName("VersionLabel");
    auto* purpose =
        new QLabel("The desktop companion for Vireon digital storage oscilloscopes.", this);
    auto* address = new QLabel(
        "Vireon Instruments\n1200 Meridian Parkway\nSuite 400\nSpringfield, OR 97477", this);
    auto* link = new QLabel(
        "<a href=\"https://www.vireon-instruments.example/\">www.vireon-instruments.example</a>",
        this);
    link->setObjectName("WebLink");
    // Rich text makes the anchor clickable, and setOpenExternalLinks passes its URL to the
    // desktop's browser.
    link->setTextFormat(Qt::RichText);
    link->setTextInteractionFlags(Qt::TextBrowserInteraction);
    link->setOpenExternalLinks(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    // OK is the only button, and its accepted signal ends exec() with QDialog::Accepted.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(name);
    layout->addWidget(purpose);
    layout->addSpacing(8);
    layout->addWidget(address);
    layout->addWidget(link);
    layout->addWidget(buttons);
}

}  // namespace corvix
