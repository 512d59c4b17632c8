#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QMimeData;
class QWidget;

namespace rainquill {

struct ConversionOutputs;

// The converted text for the clipboard as the preview shows it: coloured (text/html, the
// preview's body, which writes every character as a reference and so is ASCII) and plain
// (text/plain, the input with LF line ends). A conversion whose page was too large to make has no
// coloured form: plain text alone. None when there is no text. Each form is made only when an
// application asks for it, from the conversion's own texts, which it keeps.
QMimeData* PreviewClipboardData(const ConversionOutputs& outputs);

// Copy inside the preview after Select All there: the browser would first turn every element of
// the page into markup again, which takes it many seconds for a long text; the whole text is
// already at hand, so Copy hands it over at once (copyAll). Select All is the keys or the
// browser's menu; a press in the preview, any other key or a new page ends it.
class PreviewCopyKeys : public QObject
{
    Q_OBJECT
public:
    PreviewCopyKeys(QWidget* preview, std::function<void()> copyAll, QObject* parent = nullptr);
    ~PreviewCopyKeys() override;

    // Select All was chosen some other way (the browser's menu).
    void selectedAll() { m_allSelected = true; }
    // A new page: nothing of it is selected.
    void pageChanged() { m_allSelected = false; }
    bool isAllSelected() const { return m_allSelected; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_preview;
    std::function<void()> m_copyAll;
    bool m_allSelected = false;
};

} // namespace rainquill
