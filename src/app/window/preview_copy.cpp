/*
 * Builds the clipboard data for the preview's converted text and makes Copy after Select All use
 * that text directly. ConvertedTextData keeps the input text and a shared handle to the preview
 * body, and it produces text/html or text/plain only when an application asks for that format.
 * PreviewCopyKeys filters every application event and keeps a flag that Select All sets and that a
 * click or any other non-modifier key in the preview clears. Copy while the flag is set calls
 * copyAll and is consumed.
 */
#include "app/window/preview_copy.h"

#include "app/jobs/window_conversion.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QWidget>

#include <memory>
#include <string>
#include <utility>

namespace rainquill {

namespace {

const QString kHtml = QStringLiteral("text/html");
const QString kPlain = QStringLiteral("text/plain");

class ConvertedTextData : public QMimeData
{
public:
    ConvertedTextData(QString input, std::shared_ptr<const std::string> body)
        : m_input(std::move(input)), m_body(std::move(body))
    {
    }

    bool hasFormat(const QString& mimeType) const override
    {
        // Answers from formats, so the two always agree.
        return formats().contains(mimeType);
    }

    QStringList formats() const override
    {
        QStringList formats;
        // HTML is offered only when there is a body.
        if (m_body)
            formats << kHtml;
        formats << kPlain;
        return formats;
    }

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType) const override
    {
        if (mimeType == kHtml && m_body) {
            // Handed over as it lies in memory: the text keeps it alive as long as the clipboard
            // holds this.
            return QByteArray::fromRawData(m_body->data(), qsizetype(m_body->size()));
        }
        if (mimeType == kPlain) {
            QString plain = m_input;
            // CRLF line ends become LF.
            plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            return plain;
        }
        return {};
    }

private:
    QString m_input;
    std::shared_ptr<const std::string> m_body;
};

} // namespace

QMimeData* PreviewClipboardData(const ConversionOutputs& outputs)
{
    // No data at all for empty input.
    if (outputs.input.isEmpty())
        return nullptr;
    std::shared_ptr<const std::string> body = outputs.previewBody.latin1();
    // An empty body counts as none, so only plain text is offered.
    if (body && body->empty())
        body.reset();
    return new ConvertedTextData(outputs.input, std::move(body));
}

PreviewCopyKeys::PreviewCopyKeys(QWidget* preview, std::function<void()> copyAll,
                                 QObject* parent)
    : QObject(parent), m_preview(preview), m_copyAll(std::move(copyAll))
{
    // The browser's widgets inside the preview come and go: the keys are watched on their way.
    qApp->installEventFilter(this);
}

PreviewCopyKeys::~PreviewCopyKeys()
{
    qApp->removeEventFilter(this);
}

bool PreviewCopyKeys::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::MouseButtonPress)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    // Events outside the preview and its child widgets are ignored.
    if (!m_preview || !widget || (widget != m_preview && !m_preview->isAncestorOf(widget)))
        return false;
    if (type == QEvent::MouseButtonPress) {
        // A click may change the selection, so the flag is cleared; the click itself passes on.
        m_allSelected = false;
        return false;
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->matches(QKeySequence::SelectAll)) {
        m_allSelected = true;
        return false; // the browser shows the selection
    }
    if (key->matches(QKeySequence::Copy) && m_allSelected) {
        m_copyAll();
        // Consumed, so the browser does not copy too.
        return true;
    }
    // A modifier pressed on its way to a shortcut changes nothing.
    switch (key->key()) {
    case Qt::Key_Control:
    case Qt::Key_Shift:
    case Qt::Key_Alt:
    case Qt::Key_Meta:
        return false;
    default:
        m_allSelected = false;
        return false;
    }
}

} // namespace rainquill
