#pragma once

#include "swatch/colour.h"
#include "swatch/raster.h"

#include <QPushButton>

namespace rainquill {

// A push button that holds a colour and shows it as a small picture (its glyph): the six slot
// buttons and the background button.
class ColourButton : public QPushButton
{
    Q_OBJECT
public:
    explicit ColourButton(const QString& caption = QString(), QWidget* parent = nullptr);

    // Holds the colour and shows the glyph painted from it.
    void setColour(Colour colour);
    // What the colour is for ("颜色 1", "预览背景色"). The button's accessible name is this and
    // the colour's code, kept up to date with the colour.
    void setPurpose(const QString& purpose);
    Colour colour() const { return m_colour; }
    // The glyph last painted, 16 x 16 (empty until the first setColour).
    const Raster& glyph() const { return m_glyph; }

signals:
    // Every mouse press that reaches the button (a disabled button gets none).
    void mousePressed(rainquill::ColourButton* sender, Qt::MouseButton button,
                      Qt::KeyboardModifiers modifiers, int x, int y);
    // The menu key or Shift+F10 on the button (a right click picks from the screen instead).
    void keyboardMenuRequested(rainquill::ColourButton* sender);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void nameAfterColour();

    QString m_purpose;
    Colour m_colour = kBlack;
    Raster m_glyph{0, 0};
};

// Raster (0x00BBGGRR) to image and back, for glyphs and the swatch.
QImage ToImage(const Raster& raster);
QColor ToQColor(Colour colour);
Colour FromQColor(const QColor& colour);

} // namespace rainquill
