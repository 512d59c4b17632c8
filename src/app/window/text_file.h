#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>

class QWidget;

namespace rainquill {

// The largest text file the input takes; a larger one is refused rather than holding up the
// window while it is read and laid out.
constexpr qint64 kLargestTextFile = qint64(64) * 1024 * 1024;

// The whole text of a UTF-8 text file, a leading byte order mark dropped. Throws RainquillError
// naming the file when it is a folder, cannot be read, is larger than kLargestTextFile or is not
// well-formed UTF-8.
QString ReadTextFile(const QString& path);

// Tells why a file was not taken: a warning box over the window, captioned with the application
// title. Returns at once; the box closes by itself when answered.
void ShowTextFileProblem(QWidget* window, const QString& text);

// Lets tests see the message instead of it being shown: the hook gets the window the box would
// stand over and the text. An empty hook restores the real box.
using TextFileProblemBoxHook = std::function<void(QWidget* window, const QString& text)>;
void SetTextFileProblemBoxHook(TextFileProblemBoxHook hook);

} // namespace rainquill
