// The preview module's entry: the object the window's loader asks for browsers
// (preview_module.h).

#include "app/preview/preview_browser.h"
#include "app/preview/preview_view.h"

#include <QObject>

namespace rainquill {

class PreviewPlugin : public QObject, public PreviewBrowserMaker
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID RAINQUILL_PREVIEW_BROWSER_MAKER_IID)
    Q_INTERFACES(rainquill::PreviewBrowserMaker)

public:
    PreviewBrowser* makePreviewBrowser(QWidget* parent) override
    {
        return new PreviewView(parent);
    }
};

} // namespace rainquill

#include "preview_plugin.moc"
