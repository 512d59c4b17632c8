#include "markup/preview_page.h"

#include "markup/colour_text.h"

namespace rainquill {

std::string previewPage(const std::string& previewBody, Colour background)
{
    const std::string head = previewPageHead(background);
    const std::string tail = previewPageTail();
    std::string page;
    page.reserve(head.size() + previewBody.size() + tail.size());
    page += head;
    page += previewBody;
    page += tail;
    return page;
}

std::string previewPageHead(Colour background)
{
    return "<body bgcolor=" + ColourText(background) + "><font Style=\"font-size:9pt\">\r\n";
}

std::string previewPageTail()
{
    return "</font></body>\r\n";
}

} // namespace rainquill
