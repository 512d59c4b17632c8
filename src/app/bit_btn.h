#pragma once

#include "swatch/colour.h"
#include "swatch/raster.h"

#include <QPushButton>

namespace rainquill {

// A push button with a small picture (its glyph) and a Tag. The colour buttons hold their colour
// as the glyph painted from it; the others show a drawn picture.
class TBitBtn : public QPushButton
{
    Q_OBJECT
public:
    explicit TBitBtn(const QString& caption = QString(), QWidget* parent = nullptr);

    int Tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    // Holds the colour and shows the glyph painted from it.
    void setColour(Colour colour);
    Colour colour() const { return m_colour; }
    // The glyph last painted, 16 x 16 (empty until the first setColour).
    const Raster& glyph() const { return m_glyph; }

signals:
    // Every mouse press that reaches the button (a disabled button gets none).
    void mouseDown(rainquill::TBitBtn* sender, Qt::MouseButton button,
                   Qt::KeyboardModifiers modifiers, int x, int y);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    int m_tag = 0;
    Colour m_colour = kBlack;
    Raster m_glyph{0, 0};
};

// Raster (0x00BBGGRR) to image and back, for glyphs and the swatch.
QImage ToImage(const Raster& raster);
QColor ToQColor(Colour colour);
Colour FromQColor(const QColor& colour);

} // namespace rainquill
