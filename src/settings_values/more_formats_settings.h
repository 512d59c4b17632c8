#pragma once

#include <QString>

#include <cstdint>

namespace rainquill {

// The choices of the "更多格式" tab, under the keys MoreFormats/...; absent keys give these. Kept
// apart from the settings schema (presets/settings_schema.h) so that the tab's background work,
// which may not see the settings, takes them as the settings keep them.
struct MoreFormatsSettings
{
    QString target;             // Target: a --format name the tab offers; empty for its first
    unsigned formatting = 0;    // Bold, Italic, Underline, Strike: "true" or "false"
    bool plainSpaces = false;   // PlainSpaces
    std::int32_t maxLength = 0; // MaxLength, 0 for no limit: the whole text
    QString templateOpen;       // TemplateOpen, TemplateClose, TemplateLineEnd
    QString templateClose;
    QString templateLineEnd;
    std::int32_t maxLineLength = 0; // MaxLineLength, 0 for no limit: every line
};

} // namespace rainquill
