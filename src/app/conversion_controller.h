#pragma once

#include "app/window_conversion.h"

#include <QFutureWatcher>
#include <QObject>
#include <QThreadPool>
#include <QTimer>

#include <cstddef>
#include <exception>
#include <optional>

namespace rainquill {

// Runs the window's conversions and owns what they leave: the background work, the busy state and
// the last conversion's outputs. A short input is converted at once, on the calling thread; a long
// one on a thread of its own, the window's thread staying free meanwhile. A conversion asked for
// while one runs replaces it: the running one stops and its results are dropped.
//
// Each conversion reports its preview first (previewReady), so that the browser can start on the
// page while the texts are written, then the texts (textsReady). Both arrive on the thread that
// owns the controller. A failure of the work is thrown out of the handler that receives the
// work's end, where the event loop shows it like any failure of a handler.
class ConversionController : public QObject
{
    Q_OBJECT
public:
    // Inputs from this length (UTF-16 units) on are converted on another thread; shorter ones take
    // a few milliseconds.
    static constexpr qsizetype kInBackgroundFrom = 16 * 1024;
    // A conversion running longer than this turns busy; a quicker one finishes before anything
    // flickers.
    static constexpr int kBusyDelayMs = 200;
    // Preview pages past this size are more than the browser lays out in reasonable time and
    // memory: a 160 MB page (10 MB of text) took half a minute of the page process and 3 GB.
    static constexpr std::size_t kPageLimit = std::size_t(64) << 20;

    explicit ConversionController(QObject* parent = nullptr);
    // Stops a running conversion and waits for its thread, which lets go within a few hundred
    // milliseconds whatever the input's size.
    ~ConversionController() override;

    void convert(ConversionRequest request);
    // Stops the running conversion, if any; nothing of it is reported.
    void cancel();

    bool isConverting() const { return m_running; }
    bool isBusy() const { return m_busy; }
    // The outputs of the last conversion that finished.
    const ConversionOutputs& lastOutputs() const { return m_last; }

    // For tests: the page limit, the input length from which work goes to another thread, and how
    // long a conversion runs before it turns busy.
    void setPageLimit(std::size_t bytes) { m_pageLimit = bytes; }
    void setInBackgroundFrom(qsizetype length) { m_inBackgroundFrom = length; }
    void setBusyDelay(int ms) { m_busyDelay.setInterval(ms); }

signals:
    // The preview page has started (outputs.page), or is too large (outputs.pageTooLarge).
    void previewReady(const rainquill::ConversionOutputs& outputs);
    // Every text of the conversion is written; outputs.page as in previewReady.
    void textsReady(const rainquill::ConversionOutputs& outputs);
    // A conversion has run longer than kBusyDelayMs (true), and has ended (false).
    void busyChanged(bool busy);

private:
    // What the work hands back: the preview's stage, then the whole.
    struct Stage
    {
        ConversionOutputs outputs;
        bool whole = false;
        std::exception_ptr error;
    };

    void startInBackground(ConversionRequest request);
    void stageReady(int index);
    void workEnded();
    void setBusy(bool busy);

    QThreadPool m_pool;
    QFutureWatcher<Stage> m_watcher;
    // The running conversion's page: made and dropped on this thread; the work only writes it.
    PreviewPage m_page;
    bool m_running = false;
    bool m_busy = false;
    std::optional<ConversionRequest> m_next;
    QTimer m_busyDelay;
    ConversionOutputs m_last;
    std::size_t m_pageLimit = kPageLimit;
    qsizetype m_inBackgroundFrom = kInBackgroundFrom;
};

} // namespace rainquill
