/*
 * Turns the chosen extra output format into a resolved target, then converts the source to it on
 * one worker thread. At most one conversion runs and one waits. ResolveMoreFormats checks the
 * target and its template, and ConvertForMoreFormats measures the text before writing it.
 * MoreFormatsController runs them when the source or the choices change. After setSource, work
 * waits until designedTextsReady is called; otherwise setChoices starts at once. Each uncancelled
 * result, and each target problem, goes out through resultReady.
 */
#include "app/more_formats_controller.h"

#include "app/conversion_controller.h"
#include "markup/lines.h"

#include <QtConcurrent/QtConcurrentRun>

#include <stdexcept>
#include <string>
#include <utility>

namespace rainquill {

MoreFormatsTarget ResolveMoreFormats(const MoreFormatsSettings& choices)
{
    // As the converter's --format template: an opening is needed, the rest may be empty.
    const std::u16string open = choices.templateOpen.toStdU16String();
    const std::u16string close = choices.templateClose.toStdU16String();
    const std::u16string lineEnd = choices.templateLineEnd.toStdU16String();
    TemplatePatterns patterns;
    // An empty opening leaves patterns.open unset, while close and line end are passed even when
    // empty.
    if (!open.empty())
        patterns.open = open;
    patterns.close = close;
    patterns.lineEnd = lineEnd;
    const QByteArray name = choices.target.toUtf8();
    ResolvedTarget chosen =
        resolveTarget(std::string_view(name.constData(), std::size_t(name.size())), patterns);
    // A name that resolves to neither a target nor a problem is a caller error, not a message for
    // the user.
    if (!chosen.target && !chosen.problem)
        throw std::invalid_argument("ResolveMoreFormats: no such target");

    MoreFormatsTarget resolved;
    resolved.problem = chosen.problem;
    if (resolved.problem)
        return resolved;
    resolved.target = std::move(chosen.target);
    // Flags the target cannot write are masked off: if formatting holds two flags and
    // unwritableFormatting returns one, only the other stays.
    resolved.options.formatting =
        choices.formatting & ~unwritableFormatting(*resolved.target, choices.formatting);
    resolved.options.plainSpaces = choices.plainSpaces;
    // Zero or a negative number leaves the limit at its default.
    if (choices.maxLength > 0)
        resolved.options.maxLength = std::size_t(choices.maxLength);
    if (choices.maxLineLength > 0)
        resolved.options.maxLineLength = std::size_t(choices.maxLineLength);
    return resolved;
}

MoreFormatsResult ConvertForMoreFormats(const QString& input, int styleIndex, const Raster& swatch,
                                        const OutputTarget& target, const TargetOptions& options,
                                        const std::function<bool()>& cancelled)
{
    // Called between steps of fitting and writing; throwing unwinds the conversion, so the worker
    // returns without a result.
    const std::function<void()> checkpoint = [&cancelled] {
        if (cancelled && cancelled())
            throw ConversionCancelled();
    };
    const std::vector<std::u16string_view> lines = splitLineViews(std::u16string_view(
        reinterpret_cast<const char16_t*>(input.utf16()), std::size_t(input.size())));
    MoreFormatsResult result;
    result.maxLength = options.maxLength;
    result.maxLineLength = options.maxLineLength;
    result.fit = fitTarget(lines, styleIndex, swatch, target, options, checkpoint);
    // A text that breaks its limits is reported with the fit alone and no text.
    if (!result.fit.fits)
        return result;
    std::u16string text;
    text.reserve(result.fit.length); // measured only with a budget
    // Reuses the step fitTarget found, so the written text matches the measured one.
    writeTarget(lines, styleIndex, swatch, target, options, result.fit.step,
                [&text, &checkpoint](std::u16string_view piece) {
                    checkpoint();
                    text += piece;
                });
    result.text = PaneText(std::move(text));
    return result;
}

MoreFormatsController::MoreFormatsController(QObject* parent) : QObject(parent)
{
    // With one thread, a new job can begin only after the cancelled one ends; run keeps it in
    // m_next meanwhile.
    m_pool.setMaxThreadCount(1);
    m_busyDelay.setSingleShot(true);
    m_busyDelay.setInterval(ConversionController::kBusyDelayMs);
    connect(&m_busyDelay, &QTimer::timeout, this, [this] {
        if (m_running)
            setBusy(true);
    });
    connect(&m_watcher, &QFutureWatcher<Outcome>::finished, this,
            &MoreFormatsController::workEnded);
}

MoreFormatsController::~MoreFormatsController()
{
    // Disconnecting first keeps workEnded from running during destruction; waitForDone blocks
    // until the worker has returned.
    m_watcher.disconnect(this);
    m_next.reset();
    m_watcher.cancel();
    m_pool.waitForDone();
}

void MoreFormatsController::setSource(const ConversionRequest& request)
{
    m_input = request.input;
    m_styleIndex = request.styleIndex;
    m_swatch = request.swatch;
    // Until designedTextsReady, setChoices only stores the choices, so the designed texts are
    // converted first.
    m_waiting = true;
    // Work on the old source would only hold up the designed texts.
    m_next.reset();
    if (m_running)
        m_watcher.cancel();
}

void MoreFormatsController::designedTextsReady()
{
    if (!m_waiting)
        return;
    m_waiting = false;
    start();
}

void MoreFormatsController::setChoices(const MoreFormatsSettings& choices)
{
    m_choices = choices;
    if (!m_waiting)
        start();
}

void MoreFormatsController::start()
{
    if (m_choices.target.isEmpty())
        return; // nothing chosen yet
    MoreFormatsTarget resolved = ResolveMoreFormats(m_choices);
    // A target problem replaces any running or queued work and is reported at once as a result
    // without text.
    if (resolved.problem) {
        m_next.reset();
        if (m_running)
            m_watcher.cancel();
        MoreFormatsResult result;
        result.problem = resolved.problem;
        finish(std::move(result));
        return;
    }
    run(Job{m_input, m_styleIndex, m_swatch, std::move(*resolved.target), resolved.options});
}

void MoreFormatsController::run(Job job)
{
    // Only the newest job is kept: each call while running overwrites m_next and cancels the
    // running job, so workEnded starts this one.
    if (m_running) {
        m_next = std::move(job);
        m_watcher.cancel();
        return;
    }
    m_running = true;
    m_watcher.setFuture(
        QtConcurrent::run(&m_pool, [job = std::move(job)](QPromise<Outcome>& promise) {
            Outcome outcome;
            try {
                outcome.result =
                    ConvertForMoreFormats(job.input, job.styleIndex, job.swatch, job.target,
                                          job.options, [&promise] { return promise.isCanceled(); });
            } catch (const ConversionCancelled&) {
                // A cancelled run adds no result, so workEnded emits nothing for it.
                return;
            } catch (...) {
                outcome.error = std::current_exception();
            }
            promise.addResult(std::move(outcome));
        }));
    m_busyDelay.start();
}

void MoreFormatsController::workEnded()
{
    const QFuture<Outcome> future = m_watcher.future();
    std::optional<Outcome> outcome;
    if (!future.isCanceled() && future.resultCount() > 0)
        outcome = future.resultAt(0);
    m_watcher.setFuture(QFuture<Outcome>());
    m_running = false;
    m_busyDelay.stop();
    setBusy(false);

    // A queued job wins over the outcome just taken, which is dropped without being emitted.
    if (m_next) {
        Job next = std::move(*m_next);
        m_next.reset();
        run(std::move(next));
        return;
    }
    if (!outcome)
        return;
    // Worker exceptions are rethrown here, in the watcher's finished handler on the controller's
    // thread.
    if (outcome->error)
        std::rethrow_exception(outcome->error);
    finish(std::move(outcome->result));
}

void MoreFormatsController::finish(MoreFormatsResult result)
{
    m_last = std::move(result);
    emit resultReady(m_last);
}

void MoreFormatsController::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    emit busyChanged(busy);
}

} // namespace rainquill
