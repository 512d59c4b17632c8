#include "app/preview/preview_view.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QChildEvent>
#include <QKeyEvent>
#include <QTextBoundaryFinder>
#include <QFile>
#include <QIODevice>
#include <QLabel>
#include <QPointer>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>

#include <QApplication>

#include <algorithm>

namespace rainquill {

namespace {

const QByteArray kPreviewScheme = QByteArrayLiteral("rainquill-preview");

constexpr int kMessageMargin = 12;

// A view's profile, made once the page scheme is registered.
QWebEngineProfile* makeProfile()
{
    PreviewView::registerPreviewScheme();
    return new QWebEngineProfile; // no storage name: off the record, nothing on disk
}

// The preview as screen readers see it: one read-only document, the readable text, which a
// reader can say whole or by line and word. The browser's own description of the page (one label
// per colour run) stays out of it. The view's surface, which holds the focus when the preview has
// it, is described the same way, so that the focus lands on the text.
class PreviewTextAccessible : public QAccessibleWidget, public QAccessibleTextInterface
{
public:
    PreviewTextAccessible(QWidget* widget, PreviewView* view)
        : QAccessibleWidget(widget, QAccessible::Document), m_view(view)
    {
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return m_view->accessibleName();
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = true;
        s.multiLine = true;
        s.focusable = true;
        const QWidget* focused = QApplication::focusWidget();
        s.focused = focused && (focused == m_view || m_view->isAncestorOf(focused));
        return s;
    }

    // Nothing is selected as far as a reader is told; a selection in the page is the browser's.
    void selection(int, int* startOffset, int* endOffset) const override
    {
        *startOffset = *endOffset = 0;
    }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return m_view->readingPosition(); }
    void setCursorPosition(int position) override { m_view->setReadingPosition(position); }
    QString text(int startOffset, int endOffset) const override
    {
        const QString whole = m_view->readableText();
        startOffset = std::clamp(startOffset, 0, int(whole.size()));
        endOffset = std::clamp(endOffset < 0 ? int(whole.size()) : endOffset, startOffset,
                               int(whole.size()));
        return whole.mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return int(m_view->readableText().size()); }
    QRect characterRect(int) const override { return QRect(); }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* startOffset, int* endOffset) const override
    {
        *startOffset = 0;
        *endOffset = characterCount();
        Q_UNUSED(offset);
        return QString();
    }

private:
    PreviewView* m_view;
};

QAccessibleInterface* previewTextInterface(const QString& className, QObject* object)
{
    // Asked once per class of the object, most derived first: answer for the first.
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget || className != QLatin1String(object->metaObject()->className()))
        return nullptr;
    if (auto* view = qobject_cast<PreviewView*>(widget))
        return new PreviewTextAccessible(view, view);
    auto* view = qobject_cast<PreviewView*>(widget->parentWidget());
    if (view && !qobject_cast<QLabel*>(widget))
        return new PreviewTextAccessible(widget, view);
    return nullptr;
}

// Has screen readers see `surface` (when given) as the preview's text. The browser's surface is a
// Qt Quick widget, whose own description is installed when the browser engine is first loaded:
// ours goes after it, as the factory installed last is asked first, and replaces one already made.
void describeAsText(QWidget* surface)
{
    QAccessible::removeFactory(previewTextInterface);
    QAccessible::installFactory(previewTextInterface);
    if (!surface)
        return;
    QAccessibleInterface* described = QAccessible::queryAccessibleInterface(surface);
    if (described && !dynamic_cast<PreviewTextAccessible*>(described))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(described));
}

} // namespace

// Reads a page for the browser, which reads on a thread of its own, as far as the page is
// written; it tells the browser when there is more. (The browser reads a sequential device to its
// first pause only, so this one is not: it keeps its own position.)
class PageReader : public QIODevice
{
public:
    PageReader(PreviewPage page, QObject* parent) : QIODevice(parent), m_page(std::move(page))
    {
        connect(m_page.get(), &PreviewPageStream::grew, this, &QIODevice::readyRead);
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    qint64 bytesAvailable() const override { return qint64(m_page->size() - m_offset); }
    // The browser takes a size as the page's length; a page still being written has none yet.
    qint64 size() const override { return m_page->isFinished() ? qint64(m_page->size()) : 0; }
    bool atEnd() const override { return m_page->isFinished() && m_offset >= m_page->size(); }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        const std::size_t n =
            m_page->read(m_offset, data, std::size_t(std::max<qint64>(maxSize, 0)));
        m_offset += n;
        return qint64(n);
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    PreviewPage m_page;
    std::size_t m_offset = 0;
};

// Serves the current page from memory. Each page gets an address of its own, so the browser never
// shows an older page from a cache; a request for any other address fails. All addresses share one
// host, so one page process serves page after page: an address without a host would be a new
// origin each time, and the browser would start a new page process for every page.
class PreviewSchemeHandler : public QWebEngineUrlSchemeHandler
{
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;

    QUrl setPage(PreviewPage page)
    {
        m_page = std::move(page);
        m_url = QUrl(QStringLiteral("%1://preview/page-%2")
                         .arg(QString::fromLatin1(kPreviewScheme))
                         .arg(++m_serial));
        return m_url;
    }
    const PreviewPage& page() const { return m_page; }
    const QUrl& url() const { return m_url; }

    void requestStarted(QWebEngineUrlRequestJob* job) override
    {
        if (job->requestUrl() != m_url) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        // The reader shares the page and lives as long as the job that reads it.
        job->reply(QByteArrayLiteral("text/html"), new PageReader(m_page, job));
    }

private:
    PreviewPage m_page;
    QUrl m_url;
    quint64 m_serial = 0;
};

// Lets through only our own pages: no remote address, no file, nothing else.
class PreviewRequestFilter : public QWebEngineUrlRequestInterceptor
{
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

    void interceptRequest(QWebEngineUrlRequestInfo& info) override
    {
        const QUrl url = info.requestUrl();
        const bool ours = url.scheme().toLatin1() == kPreviewScheme;
        const bool blank = url.scheme() == QLatin1String("about");
        if (!ours && !blank)
            info.block(true);
    }
};

void PreviewView::registerPreviewScheme()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    QWebEngineUrlScheme scheme(kPreviewScheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::LocalScheme);
    QWebEngineUrlScheme::registerScheme(scheme);
}

PreviewView::PreviewView(QWidget* parent)
    : QWebEngineView(parent),
      m_profile(makeProfile()),
      m_page(nullptr), m_handler(new PreviewSchemeHandler(m_profile)),
      m_filter(new PreviewRequestFilter(m_profile))
{
    describeAsText(nullptr);
    m_profile->installUrlSchemeHandler(kPreviewScheme, m_handler);
    m_profile->setUrlRequestInterceptor(m_filter);
    m_profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);

    m_page = new QWebEnginePage(m_profile);
    QWebEngineSettings* settings = m_page->settings();
    settings->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    settings->setAttribute(QWebEngineSettings::LocalStorageEnabled, false);
    setPage(m_page);

    // Pages written in blocks keep most of theirs in comments; this puts them in.
    QFile blocksScript(QStringLiteral(":/preview/preview_blocks.js"));
    if (blocksScript.open(QIODevice::ReadOnly)) {
        QWebEngineScript script;
        script.setName(QStringLiteral("preview blocks"));
        script.setSourceCode(QString::fromUtf8(blocksScript.readAll()));
        script.setWorldId(QWebEngineScript::ApplicationWorld);
        script.setInjectionPoint(QWebEngineScript::DocumentReady);
        script.setRunsOnSubFrames(false);
        m_page->scripts().insert(script);
        m_putsInBlocks = true;
    }

    // Each load that ends: no history, and the page asked for last is the one on screen.
    connect(m_page, &QWebEnginePage::loadFinished, this, &PreviewView::loadEnded);
    setContextMenuPolicy(Qt::NoContextMenu);

    // Without a page process the view would stay blank grey; the next page starts a new one.
    m_processEnded =
        connect(m_page, &QWebEnginePage::renderProcessTerminated, this,
                [this](QWebEnginePage::RenderProcessTerminationStatus status, int) {
                    if (status != QWebEnginePage::NormalTerminationStatus)
                        showMessage(tr("预览无法显示：显示预览的浏览器进程意外结束了。\n"
                                       "文字和代码都不受影响，下次转换时预览会重新显示。"));
                });
    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("previewMessage"));
    m_message->setAccessibleName(tr("预览提示"));
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    m_message->setTextFormat(Qt::PlainText);
    m_message->setMargin(kMessageMargin);
    m_message->setAutoFillBackground(true);
    m_message->setBackgroundRole(QPalette::Window);
    m_message->hide();
}

PreviewView* PreviewView::of(PreviewBrowser* browser)
{
    return browser ? qobject_cast<PreviewView*>(browser->widget()) : nullptr;
}

PreviewView::~PreviewView()
{
    // The page must go before its profile; its process ending then is no news.
    disconnect(m_processEnded);
    delete m_page;
    delete m_profile;
}

void PreviewView::navigate(const QString& address)
{
    hideMessage();
    setReadableText(QString());
    requestPage(QUrl(address));
}

void PreviewView::loadPage(PreviewPage page)
{
    hideMessage();
    requestPage(m_handler->setPage(std::move(page)));
}

void PreviewView::requestPage(const QUrl& url)
{
    m_wanted = url;
    m_askedAgain = false;
    m_page->setUrl(url);
}

void PreviewView::loadEnded()
{
    // Back and forward would bring an earlier page into view.
    m_page->history()->clear();
    // A blank page asked for just before may still end last and stay on screen over the newer
    // page (Qt 6.8 drops the newer load then): ask for the newer one once more.
    if (!m_askedAgain && !m_wanted.isEmpty() && m_page->url() != m_wanted) {
        m_askedAgain = true;
        m_page->setUrl(m_wanted);
    }
}

void PreviewView::loadPage(const QByteArray& page)
{
    loadPage(
        PreviewPageStream::whole(std::string_view(page.constData(), std::size_t(page.size()))));
}

void PreviewView::setReadableText(const QString& text)
{
    // Readers ask for the text when they read; a change event would carry both texts, of any
    // size, over the accessibility bus. Lines end in LF, as readers count lines.
    m_readableText = text;
    m_readableText.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    m_readingPosition = 0;
}

void PreviewView::setReadingPosition(int position)
{
    position = std::clamp(position, 0, int(m_readableText.size()));
    if (position == m_readingPosition)
        return;
    m_readingPosition = position;
    if (!QAccessible::isActive())
        return;
    QAccessibleTextCursorEvent event(this, position);
    QAccessible::updateAccessibility(&event);
}

void PreviewView::showMessage(const QString& text)
{
    m_message->setText(text);
    m_message->setAccessibleDescription(text);
    m_message->setGeometry(rect());
    m_message->raise();
    m_message->show();
}

QString PreviewView::message() const
{
    return m_message->isHidden() ? QString() : m_message->text();
}

void PreviewView::hideMessage()
{
    m_message->hide();
    m_message->clear();
}

void PreviewView::childEvent(QChildEvent* event)
{
    QWebEngineView::childEvent(event);
    // The browser puts a new surface on top whenever it starts a new page process; the message
    // stays above it. The surface has the focus when the preview has it, so screen readers
    // announce it: it goes by the view's name. (It is still being made here.)
    if (event->added() && m_message && event->child() != m_message) {
        QMetaObject::invokeMethod(
            this,
            [this, child = QPointer<QObject>(event->child())] {
                if (!m_message->isHidden())
                    m_message->raise();
                if (auto* surface = qobject_cast<QWidget*>(child.data())) {
                    surface->setAccessibleName(accessibleName());
                    surface->installEventFilter(this);
                    describeAsText(surface);
                }
            },
            Qt::QueuedConnection);
    }
}

bool PreviewView::eventFilter(QObject* watched, QEvent* event)
{
    // The arrow keys scroll the page as ever; they also move the reading position in the readable
    // text, and a screen reader is told where they lead, so that it speaks the character, word or
    // line there.
    if (event->type() == QEvent::KeyPress && watched != m_message)
        moveReadingPosition(static_cast<QKeyEvent*>(event));
    return QWebEngineView::eventFilter(watched, event);
}

void PreviewView::moveReadingPosition(const QKeyEvent* key)
{
    const QString& text = m_readableText;
    const int at = m_readingPosition;
    const bool byWord = key->modifiers() & Qt::ControlModifier;
    const auto lineStart = [&text](int from) {
        return from <= 0 ? 0 : int(text.lastIndexOf(u'\n', from - 1)) + 1;
    };
    const auto lineEnd = [&text](int from) {
        const qsizetype end = text.indexOf(u'\n', from);
        return end < 0 ? int(text.size()) : int(end);
    };
    // Words are looked for in the line alone: the text may be megabytes long.
    const auto wordEdge = [&](int from, bool forward) {
        const int start = lineStart(from);
        const int end = lineEnd(from);
        if (forward ? from >= end : from <= start) // at the line's edge: the next line's
            return forward ? std::min(end + 1, int(text.size())) : lineStart(std::max(0, from - 1));
        QTextBoundaryFinder words(QTextBoundaryFinder::Word, text.constData() + start, end - start);
        words.setPosition(from - start);
        for (;;) {
            const qsizetype next = forward ? words.toNextBoundary() : words.toPreviousBoundary();
            if (next < 0)
                return forward ? end : start;
            if (words.boundaryReasons() & QTextBoundaryFinder::StartOfItem)
                return start + int(next);
        }
    };
    switch (key->key()) {
    case Qt::Key_Left:
        setReadingPosition(byWord ? wordEdge(at, false) : at - (at > 0));
        break;
    case Qt::Key_Right:
        setReadingPosition(byWord ? wordEdge(at, true) : at + 1);
        break;
    case Qt::Key_Up: {
        const int start = lineStart(at);
        setReadingPosition(start == 0 ? 0 : lineStart(start - 1));
        break;
    }
    case Qt::Key_Down: {
        const int end = lineEnd(at);
        setReadingPosition(end >= text.size() ? at : end + 1);
        break;
    }
    case Qt::Key_Home:
        setReadingPosition(byWord ? 0 : lineStart(at));
        break;
    case Qt::Key_End:
        setReadingPosition(byWord ? int(text.size()) : lineEnd(at));
        break;
    default:
        break;
    }
}

void PreviewView::resizeEvent(QResizeEvent* event)
{
    QWebEngineView::resizeEvent(event);
    m_message->setGeometry(rect());
}

PreviewBlocks PreviewView::pageBlocks() const
{
    PreviewBlocks blocks = PreviewBlocksFor(size());
    if (!m_putsInBlocks)
        blocks.markupHeight = 0;
    return blocks;
}

QByteArray PreviewView::lastPage() const
{
    const PreviewPage& page = m_handler->page();
    if (!page)
        return QByteArray();
    const std::string text = page->text();
    return QByteArray(text.data(), qsizetype(text.size()));
}

QUrl PreviewView::lastPageUrl() const
{
    return m_handler->url();
}

} // namespace rainquill
