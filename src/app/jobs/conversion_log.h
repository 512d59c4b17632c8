#pragma once

#include <QLoggingCategory>

// Diagnostics of the background conversions, quiet by default:
// QT_LOGGING_RULES="rainquill.conversion.debug=true" shows them.
Q_DECLARE_LOGGING_CATEGORY(lcConversion)
