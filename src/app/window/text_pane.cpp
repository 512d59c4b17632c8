#include "app/window/text_pane.h"

#include "app/settings/rainquill_error.h"
#include "app/window/exception_box.h"
#include "app/window/text_file.h"

#include <QContextMenuEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QUrl>
#include <QScrollBar>
#include <QTextBlock>

#include <algorithm>
#include <limits>

namespace rainquill {

namespace {

// Texts up to this length go into the editor in one piece (well under 10 ms).
constexpr qsizetype kWholeTextLength = 128 * 1024;
// A longer text goes in slices of this length, for at most this long before the window handles
// its events again.
constexpr qsizetype kSliceLength = 64 * 1024;
constexpr qint64 kSliceTimeMs = 20;

} // namespace

TextPane::TextPane(QWidget* parent) : QPlainTextEdit(parent)
{
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setTabChangesFocus(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setMaximumBlockCount(0);
    // Setting the block limit, even to none, turns the document's undo off.
    document()->setUndoRedoEnabled(true);

    m_fillTimer.setInterval(0);
    connect(&m_fillTimer, &QTimer::timeout, this, [this] { fillSlices(kSliceTimeMs); });
    // Text put in by any other way (setPlainText, clear) replaces a text still to come.
    connect(document(), &QTextDocument::contentsChanged, this, [this] {
        if (!m_ownChange && isFilling())
            finishFilling();
    });
}

QString TextPane::text() const
{
    if (isFilling())
        return m_pending.toQString();
    QString raw = document()->toRawText();
    raw.replace(QChar::LineSeparator, QChar::ParagraphSeparator);
    return raw.replace(QChar::ParagraphSeparator, QLatin1String("\r\n"));
}

qint64 TextPane::textLength() const
{
    if (isFilling())
        return m_pending.size();
    // characterCount() holds one separator per block, the last block's included; each break
    // between blocks is two units (CR LF).
    const QTextDocument* doc = document();
    return qint64(doc->characterCount()) - 1 + qint64(doc->blockCount()) - 1;
}

void TextPane::replaceText(const SharedText& text)
{
    if (isVisible() && text.size() <= kWholeTextLength) {
        setPlainText(text.toQString()); // drops any text still to come
        return;
    }
    if (isFilling())
        finishFilling();
    m_pending = text;
    m_pendingFrom = 0;
    m_fillingStarted = false;
    if (isVisible())
        startFilling();
    emit textChanged();
}

void TextPane::showEvent(QShowEvent* event)
{
    QPlainTextEdit::showEvent(event);
    if (isFilling() && !m_fillingStarted)
        startFilling();
}

void TextPane::startFilling()
{
    m_fillingStarted = true;
    m_wasReadOnly = isReadOnly();
    m_ownChange = true;
    // No undo history for text the program puts in; setPlainText does the same.
    document()->setUndoRedoEnabled(false);
    QPlainTextEdit::clear();
    m_ownChange = false;
    if (m_pending.size() <= kWholeTextLength) {
        fillSlices(std::numeric_limits<qint64>::max());
        return;
    }
    // Typing into a text that is still growing would be lost or misplaced.
    setReadOnly(true);
    fillSlices(kSliceTimeMs);
    if (isFilling())
        m_fillTimer.start();
}

void TextPane::fillSlices(qint64 timeMs)
{
    QElapsedTimer clock;
    clock.start();
    QTextCursor end(document());
    end.movePosition(QTextCursor::End);
    m_ownChange = true;
    while (m_pendingFrom < m_pending.size()) {
        qsizetype sliceEnd = std::min(m_pending.size(), m_pendingFrom + kSliceLength);
        // A CR LF pair split in two would make two line breaks; a surrogate pair stays whole.
        if (sliceEnd < m_pending.size() && (m_pending.at(sliceEnd - 1) == u'\r' ||
                                            QChar::isHighSurrogate(m_pending.at(sliceEnd - 1))))
            ++sliceEnd;
        end.insertText(m_pending.mid(m_pendingFrom, sliceEnd - m_pendingFrom));
        m_pendingFrom = sliceEnd;
        if (clock.elapsed() >= timeMs)
            break;
    }
    m_ownChange = false;
    if (m_pendingFrom >= m_pending.size())
        finishFilling();
}

void TextPane::finishFilling()
{
    m_fillTimer.stop();
    if (m_fillingStarted) {
        document()->setUndoRedoEnabled(true);
        setReadOnly(m_wasReadOnly);
    }
    m_pending = SharedText();
    m_pendingFrom = -1;
    m_fillingStarted = false;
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
        emit pasted(text);
        return;
    }
    QPlainTextEdit::insertFromMimeData(source);
    if (source && source->hasText())
        emit pasted(source->text());
}

void TextPane::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = createStandardContextMenu(event->pos());
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (!m_contextActions.isEmpty()) {
        menu->addSeparator();
        menu->addActions(m_contextActions);
    }
    menu->popup(event->globalPos());
}

QString TextPane::droppedFile(const QDropEvent* event) const
{
    const QMimeData* mime = event->mimeData();
    if (!m_takesDroppedFiles || isReadOnly() || !mime || !mime->hasUrls() ||
        !(event->possibleActions() & Qt::CopyAction))
        return QString();
    const QList<QUrl> urls = mime->urls();
    // A link (from a browser, say) goes in as text.
    if (urls.isEmpty() || !urls.first().isLocalFile())
        return QString();
    return urls.first().toLocalFile();
}

// A file is always copied: a move would have the dragging program delete it.
void TextPane::dragEnterEvent(QDragEnterEvent* event)
{
    if (droppedFile(event).isEmpty()) {
        QPlainTextEdit::dragEnterEvent(event);
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void TextPane::dragMoveEvent(QDragMoveEvent* event)
{
    if (droppedFile(event).isEmpty()) {
        QPlainTextEdit::dragMoveEvent(event);
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void TextPane::dropEvent(QDropEvent* event)
{
    const QString path = droppedFile(event);
    if (path.isEmpty()) {
        QPlainTextEdit::dropEvent(event);
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    takeFile(path);
}

bool TextPane::takeFile(const QString& path, const QString& encoding)
{
    TextFileText file;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        file = ReadTextFile(path, encoding, m_fallbackEncoding);
    } catch (...) {
        // Its own refusals, and no memory for a long file's text.
        QGuiApplication::restoreOverrideCursor();
        // Once the drop is over: the program the file came from waits for its answer.
        QMetaObject::invokeMethod(
            this,
            [window = QPointer<QWidget>(window()), message = CurrentExceptionMessage()] {
                ShowTextFileProblem(window, message);
            },
            Qt::QueuedConnection);
        return false;
    }
    // As a paste, every break a real one. The window's history takes it back; the editor's own
    // undo starts afresh.
    QString& text = file.text;
    text.replace(QChar::LineSeparator, u'\n');
    const QString before = this->text();
    setPlainText(text);
    QGuiApplication::restoreOverrideCursor();
    emit fileTaken(path, file.encoding, before);
    return true;
}

} // namespace rainquill
