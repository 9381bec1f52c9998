// SPDX-License-Identifier: MIT
#pragma once

#include <QDialog>

#include "display/ui/CAnnotationLabel.h"

class QLabel;
class QPlainTextEdit;
class QSpinBox;

namespace corvix {

// "Corvix Annotation Dialog": the text, font and colours of a label. OK is refused while the
// label, at the image's scale where it is burned in, would not fit the image with 10 pixels
// to spare.
class AnnotationDialog : public QDialog {
    Q_OBJECT

public:
    // Smallest and largest font sizes accepted, in points.
    static constexpr int kMinPoints = 4;
    static constexpr int kMaxPoints = 72;

    // content.font's pixel size is in screen pixels, those of a view of clientSize showing
    // the picture of imageSize; the label must fit the picture.
    AnnotationDialog(const CAnnotationLabel::Content& content, QSize imageSize, QSize clientSize,
                     QWidget* parent = nullptr);

    // The values chosen; the font's pixel size in screen pixels.
    CAnnotationLabel::Content content() const;
    // The same at image scale, as the label keeps them.
    CAnnotationLabel::Content imageContent() const;
    // The label's image-scale font while the font is not changed (editing a label), so that
    // an unchanged OK does not resize it through a round trip between scales.
    void keepImageFont(const QFont& font) { m_openedImageFont = font; }
    // The label's size in image pixels with the chosen values, as OK measured it.
    QSize measuredSize() const { return m_measured; }

    // The defaults of the dialog from the "ScopeDisplay" settings, and storing them back.
    static CAnnotationLabel::Content loadDefaults();
    static void storeDefaults(const CAnnotationLabel::Content& content);

    QPlainTextEdit* textField() const { return m_text; }
    QSpinBox* sizeField() const { return m_points; }

    void accept() override;

private:
    void chooseFont();
    void chooseColour(QColor& colour);
    void restoreDefaults();
    void showValues();
    int pointsOf(const QFont& font) const;

    CAnnotationLabel::Content m_content;
    QSize m_imageSize;
    QSize m_clientSize;
    QFont m_openedFont;
    QFont m_openedImageFont;
    QSize m_measured;
    QPlainTextEdit* m_text;
    QLabel* m_fontName;
    QSpinBox* m_points;
    QLabel* m_textSwatch;
    QLabel* m_backSwatch;
};

}  // namespace corvix
