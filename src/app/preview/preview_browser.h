#pragma once

#include "app/preview/preview_page_stream.h"
#include "markup/preview_page.h"

#include <QByteArray>
#include <QSize>
#include <QString>
#include <QUrl>
#include <QtPlugin>

class QWidget;

namespace rainquill {

// The preview browser as the window uses it. The browser itself (PreviewView) lives in the
// preview module, the one part of the program that links Qt WebEngine, which the window loads
// once it is on screen (preview_module.h).
class PreviewBrowser
{
public:
    virtual ~PreviewBrowser() = default;

    // The browser's widget; its parent owns it, and with it the browser.
    virtual QWidget* widget() = 0;

    // Starts loading the address ("about:blank" is the one the window uses).
    virtual void navigate(const QString& address) = 0;
    // Shows the page, an HTML document; returns at once, the page then loads on events. A page
    // still being written shows as far as it is written, and the rest as it comes.
    virtual void loadPage(PreviewPage page) = 0;

    // How a page in blocks fits the view at its present size (see PreviewBlocksFor); no part of
    // it is written as markup when the view cannot put in the blocks.
    virtual PreviewBlocks pageBlocks() const = 0;

    // A copy of the page last handed to loadPage, and the address it is served under.
    virtual QByteArray lastPage() const = 0;
    virtual QUrl lastPageUrl() const = 0;

    // The page's text as plain text, for screen readers: the preview reads as this one text
    // (the page itself would read as one label per colour run), its lines ending in LF.
    // navigate() empties it.
    virtual void setReadableText(const QString& text) = 0;
    virtual QString readableText() const = 0;

    // Shows a message in place of the preview until the next page or address is loaded. The
    // browser shows one by itself when its page process ends abnormally.
    virtual void showMessage(const QString& text) = 0;
    // The message shown, or an empty text when the preview is shown.
    virtual QString message() const = 0;
};

// How a page in blocks fits a preview of this size that puts in the blocks kept in comments: how
// many characters make a row, how tall the rows are, how much of it is written as markup.
PreviewBlocks PreviewBlocksFor(QSize size);

// What the preview module hands the window: browsers, made in a parent widget.
class PreviewBrowserMaker
{
public:
    virtual ~PreviewBrowserMaker() = default;
    virtual PreviewBrowser* makePreviewBrowser(QWidget* parent) = 0;
};

} // namespace rainquill

// A module built for another version of the interface is refused when it is loaded.
#define RAINQUILL_PREVIEW_BROWSER_MAKER_IID "org.example.Rainquill.PreviewBrowserMaker/2"
Q_DECLARE_INTERFACE(rainquill::PreviewBrowserMaker, RAINQUILL_PREVIEW_BROWSER_MAKER_IID)
