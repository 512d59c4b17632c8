#pragma once

#include "swatch/colour.h"

#include <vector>

namespace rainquill {

// A small picture of Colours with exactly the drawing operations the swatch, the slot glyphs and
// the start-up clear need. Rows are stored top to bottom, each left to right.
class Raster
{
public:
    // Precondition: width >= 0 and height >= 0 (std::invalid_argument otherwise).
    Raster(int width, int height, Colour fill = kBlack);

    int width() const { return m_width; }
    int height() const { return m_height; }

    // Precondition: (x, y) lies inside (std::out_of_range otherwise).
    Colour pixel(int x, int y) const;
    // A write outside the raster is dropped.
    void setPixel(int x, int y, Colour c);
    // Framed rectangle with a 1-pixel pen: x2 and y2 are exclusive; the pixels of columns x1 and
    // x2 - 1 and rows y1 and y2 - 1 take the pen colour, those inside them the brush colour.
    // Pixels outside the raster are dropped.
    void rectangle(int x1, int y1, int x2, int y2, Colour pen, Colour brush);
    // MoveTo (x0, y0) then LineTo (x1, y1) for a horizontal or vertical line: the start point is
    // painted, the end point is not; pixels outside the raster are dropped.
    // Precondition: x0 == x1 or y0 == y1 (std::invalid_argument otherwise).
    void line(int x0, int y0, int x1, int y1, Colour pen);

    // Row-major pixels, width() * height() of them.
    const std::vector<Colour>& pixels() const { return m_pixels; }

    friend bool operator==(const Raster& a, const Raster& b)
    {
        return a.m_width == b.m_width && a.m_height == b.m_height && a.m_pixels == b.m_pixels;
    }
    friend bool operator!=(const Raster& a, const Raster& b) { return !(a == b); }

private:
    int m_width;
    int m_height;
    std::vector<Colour> m_pixels;
};

} // namespace rainquill
