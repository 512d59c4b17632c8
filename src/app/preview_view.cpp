#include "app/preview_view.h"

#include <QBuffer>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>

namespace rainquill {

namespace {

const QByteArray kPreviewScheme = QByteArrayLiteral("rainquill-preview");

} // namespace

// Serves the current page from memory. Each page gets an address of its own, so the browser never
// shows an older page from a cache; a request for any other address fails.
class PreviewSchemeHandler : public QWebEngineUrlSchemeHandler
{
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;

    QUrl setPage(const QByteArray& page)
    {
        m_page = page;
        m_url = QUrl(
            QStringLiteral("%1:page-%2").arg(QString::fromLatin1(kPreviewScheme)).arg(++m_serial));
        return m_url;
    }
    const QByteArray& page() const { return m_page; }
    const QUrl& url() const { return m_url; }

    void requestStarted(QWebEngineUrlRequestJob* job) override
    {
        if (job->requestUrl() != m_url) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        // The buffer shares the bytes and lives as long as the job that reads it.
        auto* buffer = new QBuffer(job);
        buffer->setData(m_page);
        job->reply(QByteArrayLiteral("text/html"), buffer);
    }

private:
    QByteArray m_page;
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
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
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
}

PreviewView::~PreviewView()
{
    // The page must go before its profile.
    delete m_page;
    delete m_profile;
}

void PreviewView::navigate(const QString& address)
{
    m_page->setUrl(QUrl(address));
}

void PreviewView::loadPage(const QByteArray& page)
{
    m_page->setUrl(m_handler->setPage(page));
}

QByteArray PreviewView::lastPage() const
{
    return m_handler->page();
}

QUrl PreviewView::lastPageUrl() const
{
    return m_handler->url();
}

} // namespace rainquill
