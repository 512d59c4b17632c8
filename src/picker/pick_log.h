#pragma once

#include <QLoggingCategory>

// Diagnostics of picking colours from the screen, quiet by default:
// QT_LOGGING_RULES="rainquill.pick.debug=true" shows them.
Q_DECLARE_LOGGING_CATEGORY(lcPick)
