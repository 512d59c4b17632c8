#pragma once

#include "app/jobs/window_conversion.h"

#include "app/jobs/latest_job_runner.h"

#include <QObject>
#include <QString>

#include <any>
#include <cstddef>

namespace rainquill {

// Runs the window's conversions and owns what they leave: the background work, the busy state and
// the last conversion's outputs. A short input is converted at once, on the calling thread; a long
// one on a thread of its own, the window's thread staying free meanwhile. A conversion asked for
// while one runs replaces it: the running one stops and its results are dropped.
//
// Each conversion reports its preview first (previewReady), so that the browser can start on the
// page while the texts are written, then the texts (textsReady), or why it failed (failed). All
// arrive on the thread that owns the controller.
class ConversionController : public QObject
{
    Q_OBJECT
public:
    // Inputs from this length (UTF-16 units) on are converted on another thread; shorter ones take
    // a few milliseconds.
    static constexpr qsizetype kInBackgroundFrom = 16 * 1024;
    // A conversion running longer than this turns busy; a quicker one finishes before anything
    // flickers.
    static constexpr int kBusyDelayMs = LatestJobRunner::kBusyDelayMs;
    // Preview pages past this size are more than the browser lays out in reasonable time and
    // memory: a 160 MB page (10 MB of text) took half a minute of the page process and 3 GB.
    static constexpr std::size_t kPageLimit = std::size_t(64) << 20;

    explicit ConversionController(QObject* parent = nullptr);

    void convert(ConversionRequest request);
    // Stops the running conversion, if any; nothing of it is reported.
    void cancel();

    bool isConverting() const { return m_jobs.isRunning(); }
    bool isBusy() const { return m_jobs.isBusy(); }
    // The outputs of the last conversion that finished.
    const ConversionOutputs& lastOutputs() const { return m_last; }
    // The background work, for those who follow it (tests among them).
    const LatestJobRunner& jobs() const { return m_jobs; }

    // For tests: the page limit, the input length from which work goes to another thread, and how
    // long a conversion runs before it turns busy.
    void setPageLimit(std::size_t bytes) { m_pageLimit = bytes; }
    void setInBackgroundFrom(qsizetype length) { m_inBackgroundFrom = length; }
    void setBusyDelay(int ms) { m_jobs.setBusyDelay(ms); }

signals:
    // The preview page has started (outputs.page), or is too large (outputs.pageTooLarge).
    void previewReady(const rainquill::ConversionOutputs& outputs);
    // Every text of the conversion is written; outputs.page as in previewReady.
    void textsReady(const rainquill::ConversionOutputs& outputs);
    // The conversion could not be made; the message says why.
    void failed(const QString& message);
    // A conversion has run longer than kBusyDelayMs (true), and has ended (false).
    void busyChanged(bool busy);

private:
    void startInBackground(ConversionRequest request);
    void jobFinished(const std::any& result);

    ConversionOutputs m_last;
    std::size_t m_pageLimit = kPageLimit;
    qsizetype m_inBackgroundFrom = kInBackgroundFrom;
    // Last, so that it goes first: its job stops before anything it reports to is gone.
    LatestJobRunner m_jobs{this};
};

} // namespace rainquill
