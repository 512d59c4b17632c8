#pragma once

#include <QLoggingCategory>

// Diagnostics of the preview browser and its module, quiet by default:
// QT_LOGGING_RULES="rainquill.preview.debug=true" shows them.
Q_DECLARE_LOGGING_CATEGORY(lcPreview)
