#pragma once

#include <QByteArray>
#include <QUrl>
#include <QWebEngineView>

class QWebEngineProfile;

namespace rainquill {

class PreviewSchemeHandler;
class PreviewRequestFilter;

// The preview browser. Pages are handed over from memory, of any size; the browser runs no
// script, reaches neither the network nor local files, and keeps no history, so each page
// replaces the one before it completely.
class PreviewView : public QWebEngineView
{
    Q_OBJECT
public:
    // Must run before the application object exists.
    static void registerPreviewScheme();

    explicit PreviewView(QWidget* parent = nullptr);
    ~PreviewView() override;

    // Starts loading the address ("about:blank" is the one the window uses).
    void navigate(const QString& address);
    // Shows the page, an HTML document; returns at once, the page then loads on events.
    void loadPage(const QByteArray& page);

    // The page last handed to loadPage and the address it is served under.
    QByteArray lastPage() const;
    QUrl lastPageUrl() const;

private:
    QWebEngineProfile* m_profile;
    QWebEnginePage* m_page;
    PreviewSchemeHandler* m_handler;
    PreviewRequestFilter* m_filter;
};

} // namespace rainquill
