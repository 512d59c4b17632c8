#pragma once

#include <QFont>
#include <QStringList>

namespace rainquill {

constexpr int kWindowFontPixels = 12;

// The font of every window: the classic Ming face where it is installed, otherwise Noto's CJK
// faces. The monospaced one comes first because the fixed places of the controls assume Latin
// letters half as wide as ideographs, as in the classic face.
inline QFont WindowFont(int pixels = kWindowFontPixels)
{
    QFont font;
    font.setFamilies({QStringLiteral("細明體"), QStringLiteral("MingLiU"),
                      QStringLiteral("Noto Sans Mono CJK SC"), QStringLiteral("Noto Sans CJK SC")});
    font.setPixelSize(pixels);
    return font;
}

} // namespace rainquill
