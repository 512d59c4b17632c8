/*
 * Draws the command buttons' pictures with QPainter onto transparent images and keeps each in a
 * function-local static, so it is painted once however many threads ask. The public functions turn
 * the kept image into a new pixmap on each call, and DrawButtonPictures asks for all four to draw
 * them ahead of use. The colour strip is not kept: it is painted anew on every call.
 */
#include "app/colours/button_pictures.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace rainquill {

namespace {

// Drawn on images, which any thread may paint on.
QImage blank(int side)
{
    // Premultiplied ARGB filled transparent, so whatever is left unpainted stays see-through
    // around the shape.
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

void drawDocument(QPainter& p, const QRectF& r)
{
    // The page is a rectangle with its top-right corner cut off by the fold; the two lines after
    // the path draw that corner's crease.
    const qreal fold = 4;
    QPainterPath page;
    page.moveTo(r.left(), r.top());
    page.lineTo(r.right() - fold, r.top());
    page.lineTo(r.right(), r.top() + fold);
    page.lineTo(r.right(), r.bottom());
    page.lineTo(r.left(), r.bottom());
    page.closeSubpath();
    p.setPen(QPen(QColor(64, 64, 64), 1));
    p.setBrush(Qt::white);
    p.drawPath(page);
    p.drawLine(QPointF(r.right() - fold, r.top()), QPointF(r.right() - fold, r.top() + fold));
    p.drawLine(QPointF(r.right() - fold, r.top() + fold), QPointF(r.right(), r.top() + fold));
    p.setPen(QPen(QColor(150, 150, 150), 1));
    // Grey text lines every 2 pixels, from 4 below the top to short of the bottom: for drawCopy's
    // page, top 1.5 and bottom 14.5, they fall at 5.5, 7.5, 9.5 and 11.5.
    for (qreal y = r.top() + 4; y < r.bottom() - 1; y += 2)
        p.drawLine(QPointF(r.left() + 2, y), QPointF(r.right() - 3, y));
}

void drawArrowHead(QPainter& p, QPointF tip, QPointF back, qreal halfWidth, const QColor& colour)
{
    // The head is a triangle with its point at tip and its base through back, square to the line
    // between them and halfWidth to each side: tip (8, 11.5), back (8, 7) and halfWidth 3.2 give
    // base corners (4.8, 7) and (11.2, 7).
    const QPointF along = tip - back;
    const qreal length = std::hypot(along.x(), along.y());
    const QPointF unit = along / length;
    const QPointF normal(-unit.y(), unit.x());
    QPolygonF head;
    head << tip << back + normal * halfWidth << back - normal * halfWidth;
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPolygon(head);
}

QImage drawConvert()
{
    QImage image = blank(16);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The tray.
    p.setPen(QPen(QColor(90, 90, 90), 1.2));
    p.setBrush(QColor(220, 220, 220));
    QPainterPath tray;
    tray.moveTo(1.5, 10.5);
    tray.lineTo(4.5, 10.5);
    tray.lineTo(6, 12.5);
    tray.lineTo(10, 12.5);
    tray.lineTo(11.5, 10.5);
    tray.lineTo(14.5, 10.5);
    tray.lineTo(14.5, 15);
    tray.lineTo(1.5, 15);
    tray.closeSubpath();
    p.drawPath(tray);
    // The arrow: from the upper left across, then bending down into the tray.
    const QColor blue(30, 90, 200);
    QPainterPath shaft;
    shaft.moveTo(2.5, 3);
    shaft.lineTo(6, 3);
    shaft.quadTo(8, 3, 8, 5.5);
    // The shaft ends at 7.5, past the head's base at 7, so the two overlap rather than meet at a
    // seam.
    shaft.lineTo(8, 7.5);
    p.setPen(QPen(blue, 2.2, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shaft);
    drawArrowHead(p, QPointF(8, 11.5), QPointF(8, 7), 3.2, blue);
    p.end();
    return image;
}

QImage drawCopy()
{
    QImage image = blank(17);
    QPainter p(&image);
    // The page goes down before antialiasing is switched on, so its one-pixel lines on half-pixel
    // coordinates fill whole pixels.
    drawDocument(p, QRectF(1.5, 1.5, 10, 13));
    p.setRenderHint(QPainter::Antialiasing);
    const QColor green(20, 140, 40);
    p.setPen(QPen(green, 2, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(7, 11.5), QPointF(12.5, 11.5));
    drawArrowHead(p, QPointF(16.5, 11.5), QPointF(12, 11.5), 3, green);
    p.end();
    return image;
}

QImage drawClear()
{
    QImage image = blank(18);
    QPainter p(&image);
    drawDocument(p, QRectF(0.5, 0.5, 9, 12));
    p.setRenderHint(QPainter::Antialiasing);
    // The burst at the lower right.
    const QPointF centre(13.5, 13.5);
    QPolygonF burst;
    // Sixteen points every pi/8, alternating between radii 4.5 and 2, make an eight-pointed star.
    for (int i = 0; i < 16; ++i) {
        const qreal radius = (i % 2 == 0) ? 4.5 : 2.0;
        const qreal angle = i * 3.14159265358979 / 8;
        burst << centre + QPointF(radius * std::cos(angle), radius * std::sin(angle));
    }
    p.setPen(QPen(QColor(200, 60, 0), 0.8));
    p.setBrush(QColor(255, 200, 0));
    p.drawPolygon(burst);
    // The arrow from the document to the burst.
    const QColor red(200, 0, 0);
    p.setPen(QPen(red, 1.6, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(5, 7), QPointF(8.5, 10.5));
    drawArrowHead(p, QPointF(10.5, 12.5), QPointF(8, 10), 2.4, red);
    p.end();
    return image;
}

QImage drawHeart()
{
    QImage image = blank(32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath heart;
    heart.moveTo(16, 28);
    heart.cubicTo(4, 20, 1, 13, 3, 8);
    heart.cubicTo(5, 3, 13, 2, 16, 9);
    heart.cubicTo(19, 2, 27, 3, 29, 8);
    heart.cubicTo(31, 13, 28, 20, 16, 28);
    QLinearGradient fill(8, 4, 24, 28);
    fill.setColorAt(0, QColor(255, 90, 90));
    fill.setColorAt(1, QColor(190, 0, 20));
    p.setPen(QPen(QColor(130, 0, 10), 1.2));
    p.setBrush(fill);
    p.drawPath(heart);
    // A highlight, so it reads as a shape rather than a blot.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 150));
    p.drawEllipse(QRectF(7, 7, 5, 3.5));
    p.end();
    return image;
}

// Each drawn once, by the first thread to ask.
const QImage& convertImage()
{
    static const QImage image = drawConvert();
    return image;
}

const QImage& copyImage()
{
    static const QImage image = drawCopy();
    return image;
}

const QImage& clearImage()
{
    static const QImage image = drawClear();
    return image;
}

const QImage& heartImage()
{
    static const QImage image = drawHeart();
    return image;
}

} // namespace

void DrawButtonPictures()
{
    convertImage();
    copyImage();
    clearImage();
    heartImage();
}

QPixmap ConvertPicture()
{
    return QPixmap::fromImage(convertImage());
}

QPixmap CopyPicture()
{
    return QPixmap::fromImage(copyImage());
}

QPixmap ClearPicture()
{
    return QPixmap::fromImage(clearImage());
}

QPixmap HeartPicture()
{
    return QPixmap::fromImage(heartImage());
}

QPixmap ColourStripPicture(const std::vector<Colour>& colours, QSize size, qreal devicePixelRatio)
{
    // The image holds device pixels while painting uses logical ones: a 40 x 12 strip at ratio 1.5
    // is a 60 x 18 image painted as 40 x 12.
    QImage image(size * devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);
    QPainter p(&image);
    // Inside the frame, each band from one whole pixel to the next, so that none blurs.
    const int inner = size.width() - 2;
    const int count = int(colours.size());
    for (int i = 0; i < count; ++i) {
        const Colour c = colours[std::size_t(i)];
        // Band edges come from integer division, so the bands tile the inner width with no gap or
        // overlap: width 20 and four colours give inner 18, edges 1, 5, 10, 14 and 19, and bands
        // of 4, 5, 4 and 5 pixels.
        const int left = 1 + inner * i / count;
        const int right = 1 + inner * (i + 1) / count;
        p.fillRect(QRect(left, 1, right - left, size.height() - 2),
                   QColor(redOf(c), greenOf(c), blueOf(c)));
    }
    p.setPen(QPen(QColor(96, 96, 96), 1));
    // The half-pixel rectangle puts the one-pixel pen on the outermost ring of pixels, around the
    // bands that start at 1.
    p.drawRect(QRectF(0.5, 0.5, size.width() - 1, size.height() - 1));
    p.end();
    return QPixmap::fromImage(image);
}

} // namespace rainquill
