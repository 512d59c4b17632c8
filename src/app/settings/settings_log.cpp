/*
 * Defines the logging category that settings diagnostics are written to.
 */
#include "app/settings/settings_log.h"

// QtWarningMsg enables warnings and above; debug and info stay off.
Q_LOGGING_CATEGORY(lcSettings, "rainquill.settings", QtWarningMsg)
