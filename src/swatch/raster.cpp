/*
 * Keeps a row-major grid of Colours, with pixel (x, y) at index y * width + x, and draws into it.
 * Reading outside the grid throws, but every write drops what falls outside: line paints through
 * setPixel, while rectangle clamps its loop bounds and writes the vector directly.
 */
#include "swatch/raster.h"

#include <algorithm>
#include <stdexcept>

namespace rainquill {

Raster::Raster(int width, int height, Colour fill) : m_width(width), m_height(height)
{
    if (width < 0 || height < 0)
        throw std::invalid_argument("Raster: negative size");
    // Both sizes are cast before multiplying, so the product is formed in size_t; a zero width or
    // height gives an empty grid.
    m_pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), fill);
}

Colour Raster::pixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        throw std::out_of_range("Raster::pixel: point outside the raster");
    return m_pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) + x];
}

void Raster::setPixel(int x, int y, Colour c)
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return;
    m_pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) + x] = c;
}

void Raster::rectangle(int x1, int y1, int x2, int y2, Colour pen, Colour brush)
{
    // Only the part inside the raster is visited; the frame test still uses the full rectangle.
    const int left = std::max(x1, 0);
    const int top = std::max(y1, 0);
    const int right = std::min(x2, m_width);
    const int bottom = std::min(y2, m_height);
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            // Example: rectangle(-2, 0, 5, 3) visits columns 0 to 4. Column 0 is not x1, so it
            // takes the brush, while column 4 and rows 0 and 2 take the pen.
            const bool frame = x == x1 || x == x2 - 1 || y == y1 || y == y2 - 1;
            m_pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) + x] =
                frame ? pen : brush;
        }
    }
}

void Raster::line(int x0, int y0, int x1, int y1, Colour pen)
{
    if (x0 != x1 && y0 != y1)
        throw std::invalid_argument("Raster::line: only horizontal and vertical lines");
    // The end point is not painted, in whichever direction the line runs.
    if (y0 == y1) {
        const int step = x1 > x0 ? 1 : -1;
        // Stepping with != stops just before x1 in either direction: (5, 0) to (2, 0) paints x =
        // 5, 4 and 3, and two equal points paint nothing.
        for (int x = x0; x != x1; x += step)
            setPixel(x, y0, pen);
    } else {
        const int step = y1 > y0 ? 1 : -1;
        for (int y = y0; y != y1; y += step)
            setPixel(x0, y, pen);
    }
}

} // namespace rainquill
