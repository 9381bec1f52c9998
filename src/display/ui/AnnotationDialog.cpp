// SPDX-License-Identifier: MIT
#include "display/ui/AnnotationDialog.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QVBoxLayout>

#include "shell/AppContext.h"
#include "shell/Profile.h"
#include "shell/Strings.h"
#include "shell/UserInterface.h"

namespace corvix {

namespace {

// Settings section shared by loadDefaults and storeDefaults.
constexpr const char* kSection = "ScopeDisplay";
constexpr const char* kDefaultFace = "Arial";
// Negative, the sign storeDefaults writes; fontOf uses its absolute value as a pixel size.
constexpr int kDefaultHeight = -13;
constexpr int kNormalWeight = 400;
// Read by fromColourRef with red in the low byte: red 255, green 255, blue 128, the light yellow;
// the few-colours value below has blue 0.
constexpr uint32_t kDefaultBack = 0x80FFFF;
constexpr uint32_t kDefaultBackFewColours = 0xFFFF;
// Below this many bits per pixel the light yellow background is not available.
constexpr int kRichScreenDepth = 16;
constexpr QSize kSwatchSize{22, 18};

// Example: 0x80FFFF becomes QColor(255, 255, 128).
QColor fromColourRef(uint32_t value) {
    return QColor(static_cast<int>(value & 0xFF), static_cast<int>(value >> 8 & 0xFF),
                  static_cast<int>(value >> 16 & 0xFF));
}

// Inverse of fromColourRef; alpha is dropped.
uint32_t toColourRef(const QColor& colour) {
    return static_cast<uint32_t>(colour.red()) | static_cast<uint32_t>(colour.green()) << 8 |
           static_cast<uint32_t>(colour.blue()) << 16;
}

// Without a primary screen the rich default is used.
uint32_t defaultBack() {
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen && screen->depth() < kRichScreenDepth ? kDefaultBackFewColours : kDefaultBack;
}

int screenDpi() {
    QScreen* screen = QGuiApplication::primaryScreen();
    // 96 without a screen, and never below 1.
    return screen ? std::max(1, static_cast<int>(screen->logicalDotsPerInchY())) : 96;
}

QFont fontOf(const QString& face, int height, int weight, bool italic) {
    QFont font(face);
    font.setPixelSize(std::max(1, std::abs(height)));
    // The weight is rounded down to a multiple of 10 and clamped to 100 to 900: 405 gives 400, 50
    // gives 100.
    font.setWeight(static_cast<QFont::Weight>(std::clamp(weight / 10 * 10, 100, 900)));
    font.setItalic(italic);
    return font;
}

void paintSwatch(QLabel* swatch, const QColor& colour) {
    swatch->setStyleSheet(
        QString("background-color: %1; border: 1px solid gray;").arg(colour.name()));
}

}  // namespace

CAnnotationLabel::Content AnnotationDialog::loadDefaults() {
    const Profile& settings = profile();
    CAnnotationLabel::Content content;
    // Colours are stored as ints and cast back to unsigned before splitting into bytes.
    content.background = fromColourRef(static_cast<uint32_t>(
        settings.getInt(kSection, "BackColor", static_cast<int>(defaultBack()))));
    content.textColour =
        fromColourRef(static_cast<uint32_t>(settings.getInt(kSection, "TextColor", 0)));
    content.font =
        fontOf(QString::fromStdString(settings.getString(kSection, "FontName", kDefaultFace)),
               settings.getInt(kSection, "FontHeight", kDefaultHeight),
               settings.getInt(kSection, "FontWeight", kNormalWeight),
               settings.getInt(kSection, "FontItalic", 0) != 0);
    return content;
}

void AnnotationDialog::storeDefaults(const CAnnotationLabel::Content& content) {
    Profile& settings = profile();
    settings.setInt(kSection, "BackColor", static_cast<int>(toColourRef(content.background)));
    settings.setInt(kSection, "TextColor", static_cast<int>(toColourRef(content.textColour)));
    settings.setInt(kSection, "FontWidth", 0);
    // Stored negated, matching kDefaultHeight; loadDefaults takes the absolute value.
    settings.setInt(kSection, "FontHeight", -content.font.pixelSize());
    settings.setInt(kSection, "FontWeight", static_cast<int>(content.font.weight()));
    settings.setInt(kSection, "FontItalic", content.font.italic() ? 1 : 0);
    settings.setString(kSection, "FontName", content.font.family().toStdString());
}

// m_openedImageFont is the opening font scaled from view to image size; keepImageFont can replace
// it after construction.
AnnotationDialog::AnnotationDialog(const CAnnotationLabel::Content& content, QSize imageSize,
                                   QSize clientSize, QWidget* parent)
    : QDialog(parent),
      m_content(content),
      m_imageSize(imageSize),
      m_clientSize(clientSize),
      m_openedFont(content.font),
      m_openedImageFont(CAnnotationLabel::scaled(content.font, clientSize, imageSize)),
      m_text(new QPlainTextEdit(content.text, this)),
      m_fontName(new QLabel(this)),
      m_points(new QSpinBox(this)),
      m_textSwatch(new QLabel(this)),
      m_backSwatch(new QLabel(this)) {
    setObjectName("AnnotationDialog");
    setWindowTitle("Corvix Annotation Dialog");
    // The same limits pointsOf clamps to, so setValue is never clamped again by the spin box.
    m_points->setRange(kMinPoints, kMaxPoints);
    m_points->setSuffix(" pt. size");
    m_textSwatch->setFixedSize(kSwatchSize);
    m_backSwatch->setFixedSize(kSwatchSize);

    auto* fontButton = new QPushButton("&Font", this);
    auto* textButton = new QPushButton("&Text Color", this);
    auto* backButton = new QPushButton("&Background Color", this);
    auto* defaultsButton = new QPushButton("Defaults", this);
    connect(fontButton, &QPushButton::clicked, this, &AnnotationDialog::chooseFont);
    // The lambdas pass the member itself, so chooseColour edits m_content in place.
    connect(textButton, &QPushButton::clicked, this,
            [this] { chooseColour(m_content.textColour); });
    connect(backButton, &QPushButton::clicked, this,
            [this] { chooseColour(m_content.background); });
    connect(defaultsButton, &QPushButton::clicked, this, &AnnotationDialog::restoreDefaults);

    auto* choices = new QGridLayout;
    choices->addWidget(fontButton, 0, 0);
    choices->addWidget(m_fontName, 0, 1);
    choices->addWidget(m_points, 0, 2);
    choices->addWidget(textButton, 1, 0);
    choices->addWidget(m_textSwatch, 1, 1);
    choices->addWidget(backButton, 2, 0);
    choices->addWidget(m_backSwatch, 2, 1);
    choices->addWidget(defaultsButton, 3, 0);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &AnnotationDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &AnnotationDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Enter the annotation text.", this));
    layout->addWidget(m_text);
    layout->addLayout(choices);
    layout->addWidget(buttons);

    // Fills the controls from m_content; the whole text is selected so typing replaces it.
    showValues();
    m_text->selectAll();
    m_text->setFocus();
}

int AnnotationDialog::pointsOf(const QFont& font) const {
    // Pixel size converted to points at the screen's DPI, then held within the spin box's range.
    return std::clamp(AnnotationGeometry::pointsFromPixels(font.pixelSize(), screenDpi()),
                      kMinPoints, kMaxPoints);
}

void AnnotationDialog::showValues() {
    m_fontName->setText(m_content.font.family());
    m_points->setValue(pointsOf(m_content.font));
    paintSwatch(m_textSwatch, m_content.textColour);
    paintSwatch(m_backSwatch, m_content.background);
}

CAnnotationLabel::Content AnnotationDialog::content() const {
    CAnnotationLabel::Content result = m_content;
    result.text = m_text->toPlainText();
    // Whole points are coarser than pixels: only a size the user changed is converted back.
    if (m_points->value() != pointsOf(m_content.font)) {
        result.font.setPixelSize(
            std::max(1, AnnotationGeometry::pixelsFromPoints(m_points->value(), screenDpi())));
    }
    return result;
}

CAnnotationLabel::Content AnnotationDialog::imageContent() const {
    CAnnotationLabel::Content result = content();
    // An unchanged font reuses the stored image font, so opening and pressing OK never rescales
    // the label; any other font is scaled from view to image size.
    result.font = result.font == m_openedFont
                      ? m_openedImageFont
                      : CAnnotationLabel::scaled(result.font, m_clientSize, m_imageSize);
    return result;
}

void AnnotationDialog::chooseFont() {
    bool chosen = false;
    // Starts from content(), so a size typed in the spin box is what the font dialog shows.
    QFont font = QFontDialog::getFont(&chosen, content().font, this);
    if (!chosen) {
        return;
    }
    // A font chosen in points is converted at the screen's DPI; otherwise its pixel size is used.
    // Italic, underline and strike-out are then cleared whatever the dialog returned.
    const int pixels = font.pointSize() > 0
                           ? AnnotationGeometry::pixelsFromPoints(font.pointSize(), screenDpi())
                           : font.pixelSize();
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    font.setPixelSize(std::max(1, pixels));
    m_content.font = font;
    showValues();
}

void AnnotationDialog::chooseColour(QColor& colour) {
    const QColor chosen = QColorDialog::getColor(colour, this);
    // A cancelled colour dialog returns an invalid colour, which leaves the value as it was.
    if (chosen.isValid()) {
        colour = chosen;
        showValues();
    }
}

void AnnotationDialog::restoreDefaults() {
    // Resets font and colours only; the text and the stored settings stay as they are.
    m_content.font = fontOf(kDefaultFace, kDefaultHeight, kNormalWeight, false);
    m_content.textColour = Qt::black;
    m_content.background = fromColourRef(defaultBack());
    showValues();
}

void AnnotationDialog::accept() {
    // Measured in image pixels with the image-scale font, the size in which the label is burned
    // in.
    const CAnnotationLabel::Content chosen = imageContent();
    const QSize size = CAnnotationLabel::measure(chosen.text, chosen.font);
    if (AnnotationGeometry::tooLarge(size.width(), size.height(), m_imageSize.width(),
                                     m_imageSize.height())) {
        ui().showMessage(text(StringId::AnnotationTooLarge), MessageIcon::Warning);
        // The dialog stays open so the user can shorten the text or pick a smaller font.
        return;
    }
    // Set only on this path, so measuredSize reflects the accepted values.
    m_measured = size;
    QDialog::accept();
}

}  // namespace corvix
