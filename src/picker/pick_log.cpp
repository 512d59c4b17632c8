/*
 * Defines the pick logging category; only warnings and worse show by default.
 */
#include "picker/pick_log.h"

Q_LOGGING_CATEGORY(lcPick, "rainquill.pick", QtWarningMsg)
