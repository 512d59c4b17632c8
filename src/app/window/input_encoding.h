#pragma once

#include <QToolButton>

class QMenu;

namespace rainquill {

class TextPane;

// Says in the status bar which encoding the input's last file was read in, and reads the file
// again in another one picked from its menu when the text looks wrong. Hidden until a file is
// taken, and again once the input is empty.
class InputEncodingButton : public QToolButton
{
    Q_OBJECT
public:
    explicit InputEncodingButton(TextPane* input, QWidget* parent = nullptr);

    // The encoding the file was read in; empty before any.
    const QString& encoding() const { return m_encoding; }
    const QString& filePath() const { return m_path; }

    // Reads the last file again in that encoding; a file that is not text in it changes nothing,
    // and a message says why.
    void readAgainAs(const QString& encoding);
    // The window put another whole text in the input (undo, redo, an import): the button stays
    // only while that text is the file's as it was read.
    void inputReplaced();

private:
    void fileTaken(const QString& path, const QString& encoding);
    void fillMenu();

    TextPane* m_input;
    QMenu* m_menu;
    QString m_path;
    QString m_encoding;
    QString m_readText; // the input's text as the file gave it
};

} // namespace rainquill
