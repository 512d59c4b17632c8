#pragma once

#include "app/jobs/shared_text.h"

#include <QPlainTextEdit>
#include <QTimer>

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

    // Replaces the whole text (lines joined by CR LF) without holding up the window: a pane out
    // of view takes the text into its editor only when it is first shown, and a long text goes in
    // a slice at a time between events, the pane read-only meanwhile. text() and textLength()
    // give the new text at once, and textChanged() is emitted at once.
    void replaceText(const SharedText& text);
    // Whether part of the text given to replaceText is not in the editor yet.
    bool isFilling() const { return m_pendingFrom >= 0; }

    // Whether a text file dropped on the pane replaces its text, as one step (fileTaken) that the
    // window's history takes back (ReadTextFile says which files are taken). Of several files
    // dropped at once the first is taken. A file that is not taken changes nothing; a message
    // over the window says why.
    // Off by default: other drops go in as text.
    void setTakesDroppedFiles(bool takes) { m_takesDroppedFiles = takes; }
    // The encoding a dropped file without a byte order mark is read in when it is not UTF-8;
    // none: such a file is refused.
    void setFallbackEncoding(const QString& encoding) { m_fallbackEncoding = encoding; }

    // Replaces the text with the file's, as a drop does: read as the encoding given, or, when it
    // is empty, as UTF-8 or the fallback encoding (ReadTextFile). Returns whether it was taken.
    bool takeFile(const QString& path, const QString& encoding = QString());

    // Actions the pane's context menu offers after its own.
    void setContextActions(const QList<QAction*>& actions) { m_contextActions = actions; }

signals:
    // Text has been pasted or dropped in (a file the pane takes aside).
    void pasted(const QString& text);
    // A file's text, read in that encoding, has replaced textBefore.
    void fileTaken(const QString& path, const QString& encoding, const QString& textBefore);

protected:
    // Shift+Enter and pasted U+2028 would otherwise make soft breaks inside a line, which look
    // like line breaks but are not; every break the user makes is a real one.
    void keyPressEvent(QKeyEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // The local file a drop brings when the pane takes it; an empty text otherwise.
    QString droppedFile(const QDropEvent* event) const;
    void startFilling();
    void fillSlices(qint64 timeMs);
    void finishFilling();

    SharedText m_pending;
    qsizetype m_pendingFrom = -1; // where the part not yet in the editor starts; -1: none
    bool m_fillingStarted = false;
    bool m_ownChange = false;
    bool m_wasReadOnly = false;
    bool m_takesDroppedFiles = false;
    QString m_fallbackEncoding;
    QTimer m_fillTimer;
    QList<QAction*> m_contextActions;
};

} // namespace rainquill
