#pragma once

#include "app/preview/preview_browser.h"

#include <QByteArray>
#include <QUrl>
#include <QWebEngineView>

class QKeyEvent;
class QLabel;
class QWebEngineProfile;

namespace rainquill {

class PreviewSchemeHandler;
class PreviewRequestFilter;

// The preview browser, made by the preview module (preview_module.h). Pages are handed over from
// memory, of any size; a page runs no script (the view's own puts in the blocks that a page in
// blocks keeps in comments), reaches neither the network nor local files, and keeps no history,
// so each page replaces the one before it completely.
class PreviewView : public QWebEngineView, public PreviewBrowser
{
    Q_OBJECT
public:
    // Registers the view's in-memory page scheme, which the browser engine takes only before its
    // first profile exists. The constructor calls it; call it sooner when other Qt WebEngine
    // objects come first.
    static void registerPreviewScheme();

    explicit PreviewView(QWidget* parent = nullptr);
    ~PreviewView() override;

    // The browser as the view it is (tests look inside it); null for none.
    static PreviewView* of(PreviewBrowser* browser);

    QWidget* widget() override { return this; }
    void navigate(const QString& address) override;
    void loadPage(PreviewPage page) override;
    void loadPage(const QByteArray& page);

    PreviewBlocks pageBlocks() const override;

    QByteArray lastPage() const override;
    QUrl lastPageUrl() const override;

    void setReadableText(const QString& text) override;
    QString readableText() const override { return m_readableText; }
    // Where a screen reader reads in the readable text.
    int readingPosition() const { return m_readingPosition; }
    void setReadingPosition(int position);

    void showMessage(const QString& text) override;
    QString message() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void childEvent(QChildEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void hideMessage();
    void moveReadingPosition(const QKeyEvent* key);
    // Asks the page for an address and remembers it as the one the view must end on.
    void requestPage(const QUrl& url);
    void loadEnded();

    QLabel* m_message = nullptr;
    QString m_readableText;
    int m_readingPosition = 0;
    bool m_putsInBlocks = false;
    QUrl m_wanted;         // the address asked for last
    bool m_askedAgain = false;
    QMetaObject::Connection m_processEnded;
    QWebEngineProfile* m_profile;
    QWebEnginePage* m_page;
    PreviewSchemeHandler* m_handler;
    PreviewRequestFilter* m_filter;
};

} // namespace rainquill
