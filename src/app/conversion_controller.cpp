/*
 * Converts a request either at once on the calling thread or as background work on a one-thread
 * pool, and hands the results on through signals. The work adds one preview stage through its
 * promise, then one final stage that is whole or holds an error. stageReady forwards only preview
 * stages, and workEnded forwards only the final one. workEnded also clears m_running, m_page and
 * the watcher before it starts any request queued in m_next.
 */
#include "app/conversion_controller.h"

#include <QtConcurrent/QtConcurrentRun>

#include <utility>

namespace rainquill {

ConversionController::ConversionController(QObject* parent) : QObject(parent)
{
    // One conversion at a time: a new one waits for the one being stopped to let go.
    m_pool.setMaxThreadCount(1);
    m_busyDelay.setSingleShot(true);
    m_busyDelay.setInterval(kBusyDelayMs);
    connect(&m_busyDelay, &QTimer::timeout, this, [this] {
        if (m_running)
            setBusy(true);
    });
    connect(&m_watcher, &QFutureWatcher<Stage>::resultReadyAt, this,
            &ConversionController::stageReady);
    connect(&m_watcher, &QFutureWatcher<Stage>::finished, this, &ConversionController::workEnded);
}

ConversionController::~ConversionController()
{
    // The watcher's signals are cut first, so no stage or end handler runs on the object being
    // torn down while the work stops and is waited for.
    m_watcher.disconnect(this);
    m_next.reset();
    m_watcher.cancel();
    m_pool.waitForDone();
}

void ConversionController::convert(ConversionRequest request)
{
    if (m_running) {
        // The running conversion works from older settings: it stops, and this one follows.
        m_next = std::move(request);
        m_watcher.cancel();
        return;
    }
    // With the default threshold, an input of 16384 units goes to the background and one of 16383
    // is converted here.
    if (request.input.size() >= m_inBackgroundFrom) {
        startInBackground(std::move(request));
        return;
    }
    // The synchronous path reports both signals with the same outputs and never turns busy.
    m_last = ConvertForWindow(request, m_pageLimit);
    emit previewReady(m_last);
    emit textsReady(m_last);
}

void ConversionController::cancel()
{
    m_next.reset();
    if (m_running)
        m_watcher.cancel();
}

void ConversionController::startInBackground(ConversionRequest request)
{
    m_running = true;
    m_page = std::make_shared<PreviewPageStream>();
    // The work writes the page but never owns it: the page is a QObject of this thread, and goes
    // on this thread, after the work has ended.
    PreviewPageStream* page = m_page.get();
    // The limit is copied so that the work never reads the member from its thread.
    const std::size_t pageLimit = m_pageLimit;
    m_watcher.setFuture(QtConcurrent::run(
        &m_pool, [request = std::move(request), page, pageLimit](QPromise<Stage>& promise) {
            Stage stage;
            try {
                WindowConversion conversion(request, [&promise] { return promise.isCanceled(); });
                conversion.writePreview(stage.outputs, pageLimit, *page,
                                        [&promise](const ConversionOutputs& preview) {
                                            promise.addResult(Stage{preview, false, nullptr});
                                        });
                conversion.writeMarkup(stage.outputs);
                stage.whole = true;
            } catch (const ConversionCancelled&) {
                // A cancelled conversion adds no final result, so workEnded reports nothing for
                // it.
                return;
            } catch (...) {
                // Any other failure is carried to this thread and rethrown by workEnded.
                stage.error = std::current_exception();
            }
            promise.addResult(std::move(stage));
        }));
    m_busyDelay.start();
}

void ConversionController::stageReady(int index)
{
    // Results that arrive after a cancel are dropped.
    if (m_watcher.isCanceled())
        return;
    Stage stage = m_watcher.resultAt(index);
    if (stage.whole || stage.error)
        return; // handed on when the work has ended
    // The page is attached here, on the owning thread, rather than passed through the work's
    // result.
    if (!stage.outputs.pageTooLarge)
        stage.outputs.page = m_page;
    emit previewReady(stage.outputs);
}

void ConversionController::workEnded()
{
    const QFuture<Stage> future = m_watcher.future();
    std::optional<Stage> last;
    // Only the last result counts; a preview stage left last means the work ended early, and
    // nothing is reported.
    if (!future.isCanceled() && future.resultCount() > 0) {
        Stage stage = future.resultAt(future.resultCount() - 1);
        if (stage.whole || stage.error)
            last = std::move(stage);
    }
    m_watcher.setFuture(QFuture<Stage>());
    const PreviewPage page = std::exchange(m_page, nullptr);
    m_running = false;
    m_busyDelay.stop();
    setBusy(false);

    // A queued request runs instead of reporting this work, so the finished results are dropped.
    if (m_next) {
        ConversionRequest next = std::move(*m_next);
        m_next.reset();
        convert(std::move(next));
        return;
    }
    if (!last)
        return;
    if (last->error)
        std::rethrow_exception(last->error);
    if (!last->outputs.pageTooLarge)
        last->outputs.page = page;
    m_last = std::move(last->outputs);
    emit textsReady(m_last);
}

void ConversionController::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    emit busyChanged(busy);
}

} // namespace rainquill
