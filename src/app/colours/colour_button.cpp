#include "app/colours/colour_button.h"

#include "markup/colour_text.h"
#include "swatch/glyph.h"

#include <QContextMenuEvent>
#include <QMouseEvent>

namespace rainquill {

ColourButton::ColourButton(const QString& caption, QWidget* parent) : QPushButton(caption, parent)
{
    setIconSize(QSize(kGlyphSide, kGlyphSide));
    // The screen pick is a right press with the mouse; from the keyboard it is in the menu.
    setToolTip(tr("单击选择颜色，右键从屏幕取色（键盘：菜单键）"));
}

void ColourButton::setColour(Colour colour)
{
    m_colour = colour;
    m_glyph = SlotGlyph(colour);
    setIcon(QIcon(QPixmap::fromImage(ToImage(m_glyph))));
    nameAfterColour();
}

void ColourButton::setPurpose(const QString& purpose)
{
    m_purpose = purpose;
    nameAfterColour();
}

void ColourButton::nameAfterColour()
{
    setAccessibleName(m_purpose + tr("：") + QString::fromStdString(ColourText(m_colour)));
}

void ColourButton::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    emit mousePressed(this, event->button(), event->modifiers(), at.x(), at.y());
    if (event->button() == Qt::RightButton) {
        // Taken here so the press does not travel on to the panel.
        event->accept();
        return;
    }
    QPushButton::mousePressEvent(event);
}

void ColourButton::contextMenuEvent(QContextMenuEvent* event)
{
    // Taken either way, so that no menu of the panel shows over a pick.
    event->accept();
    if (event->reason() == QContextMenuEvent::Keyboard)
        emit keyboardMenuRequested(this);
}

QImage ToImage(const Raster& raster)
{
    QImage image(raster.width(), raster.height(), QImage::Format_RGB32);
    for (int y = 0; y < raster.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < raster.width(); ++x) {
            const Colour c = raster.pixel(x, y);
            line[x] = qRgb(redOf(c), greenOf(c), blueOf(c));
        }
    }
    return image;
}

QColor ToQColor(Colour colour)
{
    return QColor(redOf(colour), greenOf(colour), blueOf(colour));
}

Colour FromQColor(const QColor& colour)
{
    const QColor c = colour.toRgb();
    return rgb(c.red(), c.green(), c.blue());
}

} // namespace rainquill
