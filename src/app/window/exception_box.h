#pragma once

#include <QString>

#include <functional>

namespace rainquill {

// The text of the box: the message, with a full stop added when the message is not empty and its
// last character's code is above that of ".".
QString ExceptionBoxText(const QString& message);

// Shows a failure that reached the top: a stop-icon box with OK, captioned with the application
// title.
void ShowException(const QString& message);

// Shows the exception being handled; call only inside a catch block. A std::exception shows its
// what() (UTF-8); anything else shows an empty message.
void ShowCurrentException();
// The message of the exception being handled, as ShowCurrentException shows it; call only inside
// a catch block.
QString CurrentExceptionMessage();

// Lets tests see the box instead of it being shown: the hook gets the caption and the text.
// An empty hook restores the real box.
using ExceptionBoxHook = std::function<void(const QString& caption, const QString& text)>;
void SetExceptionBoxHook(ExceptionBoxHook hook);

} // namespace rainquill
