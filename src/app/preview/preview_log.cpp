/*
 * Warnings and worse show unless logging rules enable more.
 */
#include "app/preview/preview_log.h"

Q_LOGGING_CATEGORY(lcPreview, "rainquill.preview", QtWarningMsg)
