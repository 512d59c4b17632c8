#pragma once

#include "app/preview_page_stream.h"
#include "markup/preview_page.h"

#include <QByteArray>
#include <QUrl>
#include <QWebEngineView>

class QLabel;
class QWebEngineProfile;

namespace rainquill {

class PreviewSchemeHandler;
class PreviewRequestFilter;

// The preview browser. Pages are handed over from memory, of any size; a page runs no script
// (the view's own puts in the blocks that a page in blocks keeps in comments), reaches neither
// the network nor local files, and keeps no history, so each page replaces the one before it
// completely.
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
    // Shows the page, an HTML document; returns at once, the page then loads on events. A page
    // still being written shows as far as it is written, and the rest as it comes.
    void loadPage(PreviewPage page);
    void loadPage(const QByteArray& page);

    // How a page in blocks fits the view at its present size: how many characters make a row,
    // how tall the rows are, how much of it is written as markup (the view puts in the rest).
    PreviewBlocks pageBlocks() const;
    // The same for a view of this size that puts in the blocks kept in comments.
    static PreviewBlocks pageBlocksFor(QSize size);

    // A copy of the page last handed to loadPage, and the address it is served under.
    QByteArray lastPage() const;
    QUrl lastPageUrl() const;

    // Shows a message in place of the preview until the next page or address is loaded. The
    // view shows one by itself when the browser's page process ends abnormally.
    void showMessage(const QString& text);
    // The message shown, or an empty text when the preview is shown.
    QString message() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void childEvent(QChildEvent* event) override;

private:
    void hideMessage();

    QLabel* m_message = nullptr;
    bool m_putsInBlocks = false;
    QMetaObject::Connection m_processEnded;
    QWebEngineProfile* m_profile;
    QWebEnginePage* m_page;
    PreviewSchemeHandler* m_handler;
    PreviewRequestFilter* m_filter;
};

} // namespace rainquill
