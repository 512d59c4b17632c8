#include "markup/preview_page.h"

#include "markup/colour_text.h"

namespace rainquill {

std::string previewPage(const std::string& previewBody, Colour background)
{
    static const char kBodyOpen[] = "<body bgcolor=";
    static const char kFontOpen[] = "><font Style=\"font-size:9pt\">\r\n";
    static const char kClose[] = "</font></body>\r\n";
    const std::string colour = ColourText(background);
    std::string page;
    page.reserve(sizeof kBodyOpen + colour.size() + sizeof kFontOpen + previewBody.size() +
                 sizeof kClose);
    page += kBodyOpen;
    page += colour;
    page += kFontOpen;
    page += previewBody;
    page += kClose;
    return page;
}

} // namespace rainquill
