#pragma once

namespace rainquill {

// Captions the program's own message boxes.
constexpr const char* kApplicationTitle = "RainquillPro V1.1";
constexpr const char* kVersion = "1.1.0";

// Credits shown in the main window and the about window (UTF-8). Addresses use domains reserved
// for examples.
constexpr const char* kAuthorName = "林墨";
constexpr const char* kCreditDomain = "rainquill.example.org";
constexpr const char* kForum1Name = "彩笔论坛";
constexpr const char* kForum1Url = "https://forum.example.com/";
constexpr const char* kForum2Name = "雨墨社区";
constexpr const char* kForum2Url = "https://community.example.net/";

} // namespace rainquill
