#include "app/jobs/conversion_controller.h"

#include <memory>
#include <utility>

namespace rainquill {

ConversionController::ConversionController(QObject* parent) : QObject(parent)
{
    connect(&m_jobs, &LatestJobRunner::stageReady, this,
            [this](LatestJobRunner::JobId, const std::any& stage) {
                emit previewReady(std::any_cast<const ConversionOutputs&>(stage));
            });
    connect(&m_jobs, &LatestJobRunner::finished, this,
            [this](LatestJobRunner::JobId, const std::any& result) { jobFinished(result); });
    connect(&m_jobs, &LatestJobRunner::failed, this,
            [this](LatestJobRunner::JobId, const QString& message) { emit failed(message); });
    connect(&m_jobs, &LatestJobRunner::busyChanged, this, &ConversionController::busyChanged);
}

void ConversionController::convert(ConversionRequest request)
{
    // While one runs, the new one waits its turn on the same thread; otherwise a short input is
    // quicker converted here than handed over.
    if (m_jobs.isRunning() || request.input.size() >= m_inBackgroundFrom) {
        startInBackground(std::move(request));
        return;
    }
    try {
        m_last = ConvertForWindow(request, m_pageLimit);
    } catch (const std::exception& error) {
        emit failed(QString::fromUtf8(error.what()));
        return;
    }
    emit previewReady(m_last);
    emit textsReady(m_last);
}

void ConversionController::cancel()
{
    m_jobs.cancel();
}

void ConversionController::startInBackground(ConversionRequest request)
{
    const std::size_t pageLimit = m_pageLimit;
    // The page is a QObject of this thread: made here, written by the job, which holds it, and let
    // go here with the job.
    auto page = std::make_shared<PreviewPageStream>();
    m_jobs.start([request = std::move(request), pageLimit, page](JobControl& control) -> std::any {
        ConversionOutputs outputs;
        WindowConversion conversion(request, [&control] { return control.isCancelled(); });
        conversion.writePreview(outputs, pageLimit, *page,
                                [&control, &page](const ConversionOutputs& preview) {
                                    ConversionOutputs staged = preview;
                                    if (!staged.pageTooLarge)
                                        staged.page = page;
                                    control.report(std::move(staged));
                                });
        conversion.writeMarkup(outputs, &control.besidePool());
        if (!outputs.pageTooLarge)
            outputs.page = page;
        return outputs;
    });
}

void ConversionController::jobFinished(const std::any& result)
{
    m_last = std::any_cast<const ConversionOutputs&>(result);
    emit textsReady(m_last);
}

} // namespace rainquill
