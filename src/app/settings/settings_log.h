#pragma once

#include <QLoggingCategory>

// Diagnostics of the settings file, quiet by default:
// QT_LOGGING_RULES="rainquill.settings.debug=true" shows them.
Q_DECLARE_LOGGING_CATEGORY(lcSettings)
