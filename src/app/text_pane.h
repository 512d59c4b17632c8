#pragma once

#include <QPlainTextEdit>

namespace rainquill {

// A multi-line editor of UTF-16 text: long lines are never wrapped, Tab moves the focus on and
// there is no length limit. Its text is lines joined by CR LF.
class TextPane : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit TextPane(QWidget* parent = nullptr);

    // The whole text with every line break as CR LF.
    QString text() const;
    // The length of text() in UTF-16 units, worked out without copying the text.
    qint64 textLength() const;

protected:
    // Shift+Enter and pasted U+2028 would otherwise make soft breaks inside a line, which look
    // like line breaks but are not; every break the user makes is a real one.
    void keyPressEvent(QKeyEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
};

} // namespace rainquill
