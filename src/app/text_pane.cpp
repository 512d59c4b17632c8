#include "app/text_pane.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>

namespace rainquill {

TextPane::TextPane(QWidget* parent) : QPlainTextEdit(parent)
{
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setTabChangesFocus(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setMaximumBlockCount(0);
}

QString TextPane::text() const
{
    QString raw = document()->toRawText();
    raw.replace(QChar::LineSeparator, QChar::ParagraphSeparator);
    return raw.replace(QChar::ParagraphSeparator, QLatin1String("\r\n"));
}

qint64 TextPane::textLength() const
{
    // characterCount() holds one separator per block, the last block's included; each break
    // between blocks is two units (CR LF).
    const QTextDocument* doc = document();
    return qint64(doc->characterCount()) - 1 + qint64(doc->blockCount()) - 1;
}

void TextPane::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (event->modifiers() & Qt::ShiftModifier) && !isReadOnly()) {
        textCursor().insertBlock();
        ensureCursorVisible();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void TextPane::insertFromMimeData(const QMimeData* source)
{
    if (source && source->hasText() && source->text().contains(QChar::LineSeparator)) {
        QString text = source->text();
        text.replace(QChar::LineSeparator, u'\n');
        textCursor().insertText(text);
        ensureCursorVisible();
        return;
    }
    QPlainTextEdit::insertFromMimeData(source);
}

} // namespace rainquill
