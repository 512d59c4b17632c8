#pragma once

namespace rainquill {

// Captions the program's own message boxes.
constexpr const char* kApplicationTitle = "RainquillPro V1.1";
constexpr const char* kVersion = "1.1.0";

} // namespace rainquill
