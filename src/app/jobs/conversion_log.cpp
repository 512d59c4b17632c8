/*
 * Defines the conversion logging category; by default only warnings and worse show.
 */
#include "app/jobs/conversion_log.h"

Q_LOGGING_CATEGORY(lcConversion, "rainquill.conversion", QtWarningMsg)
