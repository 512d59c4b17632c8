#include "app/preview_view.h"

#include <QChildEvent>
#include <QIODevice>
#include <QLabel>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>

#include <algorithm>
#include <cstring>

namespace rainquill {

namespace {

const QByteArray kPreviewScheme = QByteArrayLiteral("rainquill-preview");

const char* const kPageProcessEnded = "预览无法显示：显示预览的浏览器进程意外结束了。\n"
                                      "文字和代码都不受影响，下次转换时预览会重新显示。";
constexpr int kMessageMargin = 12;

// The page's 9pt text in the browser's default fonts: the average width of a narrow character,
// the body's margins and the scroll bar.
constexpr int kNarrowCharacterWidth = 6;
constexpr int kPageMargins = 2 * 8 + 15;

} // namespace

// Reads a shared page. The browser reads it on a thread of its own; the page never changes.
class PageReader : public QIODevice
{
public:
    PageReader(PreviewPage page, QObject* parent) : QIODevice(parent), m_page(std::move(page))
    {
        open(QIODevice::ReadOnly);
    }
    qint64 size() const override { return m_page ? qint64(m_page->size()) : 0; }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        const qint64 n = std::min(maxSize, size() - pos());
        if (n <= 0)
            return 0;
        std::memcpy(data, m_page->data() + pos(), std::size_t(n));
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    PreviewPage m_page;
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
      m_profile(new QWebEngineProfile), // no storage name: off the record, nothing on disk
      m_page(nullptr), m_handler(new PreviewSchemeHandler(m_profile)),
      m_filter(new PreviewRequestFilter(m_profile))
{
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

    // Back and forward would bring an earlier page into view.
    connect(m_page, &QWebEnginePage::loadFinished, m_page, [this] { m_page->history()->clear(); });
    setContextMenuPolicy(Qt::NoContextMenu);

    // Without a page process the view would stay blank grey; the next page starts a new one.
    m_processEnded = connect(m_page, &QWebEnginePage::renderProcessTerminated, this,
                             [this](QWebEnginePage::RenderProcessTerminationStatus status, int) {
                                 if (status != QWebEnginePage::NormalTerminationStatus)
                                     showMessage(QString::fromUtf8(kPageProcessEnded));
                             });
    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("previewMessage"));
    m_message->setAccessibleName(QString::fromUtf8("预览提示"));
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    m_message->setTextFormat(Qt::PlainText);
    m_message->setMargin(kMessageMargin);
    m_message->setAutoFillBackground(true);
    m_message->setBackgroundRole(QPalette::Window);
    m_message->hide();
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
    m_page->setUrl(QUrl(address));
}

void PreviewView::loadPage(PreviewPage page)
{
    hideMessage();
    m_page->setUrl(m_handler->setPage(std::move(page)));
}

void PreviewView::loadPage(const QByteArray& page)
{
    loadPage(std::make_shared<const std::string>(page.toStdString()));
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
    // stays above it.
    if (event->added() && m_message && event->child() != m_message) {
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (!m_message->isHidden())
                    m_message->raise();
            },
            Qt::QueuedConnection);
    }
}

void PreviewView::resizeEvent(QResizeEvent* event)
{
    QWebEngineView::resizeEvent(event);
    m_message->setGeometry(rect());
}

PreviewBlocks PreviewView::pageBlocks() const
{
    PreviewBlocks blocks;
    blocks.columnsPerRow = std::max(1, (width() - kPageMargins) / kNarrowCharacterWidth);
    return blocks;
}

QByteArray PreviewView::lastPage() const
{
    const PreviewPage& page = m_handler->page();
    return page ? QByteArray(page->data(), qsizetype(page->size())) : QByteArray();
}

QUrl PreviewView::lastPageUrl() const
{
    return m_handler->url();
}

} // namespace rainquill
