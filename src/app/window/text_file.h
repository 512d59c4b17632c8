#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>

class QWidget;

namespace rainquill {

// The largest text file the input takes; a larger one is refused rather than holding up the
// window while it is read and laid out.
constexpr qint64 kLargestTextFile = qint64(64) * 1024 * 1024;

// The encoding that text files not in UTF-8 are most likely in where the program runs: that of
// the system's language before Unicode ("ANSI" on Windows), GB18030 for Simplified Chinese and
// Big5 for Traditional (legacyTextEncoding).
QString LegacyTextEncoding();

struct TextFileText
{
    QString text;
    QString encoding; // the one read, as the encoding lists name it
};

// The whole text of a text file, a leading byte order mark dropped. A byte order mark decides
// the encoding; without one the file is read as `encoding`, or, when that is empty, as UTF-8 and
// failing that as `fallback` (when not empty). Throws RainquillError naming the file when it is a
// folder, cannot be read, is larger than kLargestTextFile or is not text in the encoding read
// (nothing is replaced).
TextFileText ReadTextFile(const QString& path, const QString& encoding = QString(),
                          const QString& fallback = QString());

// Tells why a file was not taken: a warning box over the window, captioned with the application
// title. Returns at once; the box closes by itself when answered.
void ShowTextFileProblem(QWidget* window, const QString& text);

// Lets tests see the message instead of it being shown: the hook gets the window the box would
// stand over and the text. An empty hook restores the real box.
using TextFileProblemBoxHook = std::function<void(QWidget* window, const QString& text)>;
void SetTextFileProblemBoxHook(TextFileProblemBoxHook hook);

} // namespace rainquill
