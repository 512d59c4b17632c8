/*
 * Builds the text of the more-formats tab. ResolveMoreFormats turns the tab's settings into a
 * target and options. ConvertForMoreFormats writes and measures the text, either from a style and
 * swatch fitted against the budgets or from one colour per input unit. MoreFormatsController runs
 * that in the background and keeps the last source and choices: setSource() cancels and starts
 * waiting, mainOutputsReady() ends the wait and starts, and setChoices() starts at once only when
 * not waiting. A template problem is delivered as a result without text; thrown errors go out
 * through failed().
 */
#include "app/jobs/more_formats_controller.h"

#include "app/jobs/conversion_controller.h"
#include "markup/lines.h"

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
    // An empty opening is left unset for resolveTarget to judge, while closing and line end are
    // passed even when empty.
    if (!open.empty())
        patterns.open = open;
    patterns.close = close;
    patterns.lineEnd = lineEnd;
    const QByteArray name = choices.target.toUtf8();
    ResolvedTarget chosen =
        resolveTarget(std::string_view(name.constData(), std::size_t(name.size())), patterns);
    // Neither a target nor a problem means the name matched nothing; a problem alone means the
    // template was refused.
    if (!chosen.target && !chosen.problem)
        throw std::invalid_argument("ResolveMoreFormats: no such target");

    MoreFormatsTarget resolved;
    resolved.problem = chosen.problem;
    if (resolved.problem)
        return resolved;
    resolved.target = std::move(chosen.target);
    // Formatting the target cannot write is masked off. With bold and italic chosen and italic
    // unwritable, only bold is kept.
    resolved.options.formatting =
        choices.formatting & ~unwritableFormatting(*resolved.target, choices.formatting);
    resolved.options.plainSpaces = choices.plainSpaces;
    // A limit of zero or below means no limit, and the option stays unset.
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
    // One checkpoint serves both the fitting and the writer, which asks it before appending each
    // piece.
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
    // Text that cannot fit the budgets is never written; the result carries only the fit, which
    // tells why.
    if (!result.fit.fits)
        return result;
    std::u16string text;
    text.reserve(result.fit.length); // measured only with a budget
    // The step fitTarget settled on is passed in, so the written text is the one that was
    // measured.
    writeTarget(lines, styleIndex, swatch, target, options, result.fit.step,
                [&text, &checkpoint](std::u16string_view piece) {
                    checkpoint();
                    text += piece;
                });
    result.text = SharedText(std::move(text));
    return result;
}

MoreFormatsResult ConvertForMoreFormats(const QString& input, const UnitColours& colours,
                                        const OutputTarget& target, const TargetOptions& options,
                                        const std::function<bool()>& cancelled)
{
    const std::u16string_view text(reinterpret_cast<const char16_t*>(input.utf16()),
                                   std::size_t(input.size()));
    const std::vector<std::u16string_view> lines = splitLineViews(text);
    std::u16string written;
    // With fixed colours there is nothing to fit: the whole text is written first and then
    // measured against the budgets.
    writeColouredLines(lines, LineColours(text, lines, colours), target, options,
                       [&written, &cancelled](std::u16string_view piece) {
                           if (cancelled && cancelled())
                               throw ConversionCancelled();
                           written += piece;
                       });
    MoreFormatsResult result;
    result.maxLength = options.maxLength;
    result.maxLineLength = options.maxLineLength;
    TargetFit& fit = result.fit;
    fit.length = written.size();
    // The longest output line, without its line break.
    for (std::size_t from = 0, line = 0; from < written.size(); ++line) {
        std::size_t end = written.find(u'\n', from);
        if (end == std::u16string::npos)
            end = written.size();
        std::size_t length = end - from;
        if (length > 0 && written[end - 1] == u'\r')
            --length;
        if (length > fit.lineLength) {
            fit.line = line;
            fit.lineLength = length;
        }
        from = end + 1;
    }
    // A budget that is not set always passes.
    fit.linesFit = !options.maxLineLength || fit.lineLength <= *options.maxLineLength;
    fit.fits = fit.linesFit && (!options.maxLength || fit.length <= *options.maxLength);
    // Text over a budget is dropped, keeping only the measurements.
    if (fit.fits)
        result.text = SharedText(std::move(written));
    return result;
}

MoreFormatsController::MoreFormatsController(QObject* parent) : QObject(parent)
{
    connect(&m_jobs, &LatestJobRunner::finished, this,
            [this](LatestJobRunner::JobId, const std::any& result) {
                finish(std::any_cast<const MoreFormatsResult&>(result));
            });
    connect(&m_jobs, &LatestJobRunner::failed, this,
            [this](LatestJobRunner::JobId, const QString& message) { emit failed(message); });
    connect(&m_jobs, &LatestJobRunner::busyChanged, this, &MoreFormatsController::busyChanged);
}

void MoreFormatsController::setSource(const ConversionRequest& request)
{
    m_input = request.input;
    m_styleIndex = request.styleIndex;
    m_swatch = request.swatch;
    // Colours are taken only when there is one per input unit. For 5 units with 4 colours, the
    // pointer is cleared and the style and swatch path is used.
    m_colours = request.input.size() == qsizetype(request.colours ? request.colours->size() : 0)
                    ? request.colours
                    : nullptr;
    m_waiting = true;
    // Work on the old source would only hold up the four main outputs.
    m_jobs.cancel();
}

void MoreFormatsController::mainOutputsReady()
{
    // Without a pending setSource, a ready notice starts nothing.
    if (!m_waiting)
        return;
    m_waiting = false;
    start();
}

void MoreFormatsController::mainOutputsFailed()
{
    // Nothing starts here; the next setChoices converts the kept source.
    m_waiting = false;
}

void MoreFormatsController::setChoices(const MoreFormatsSettings& choices)
{
    m_choices = choices;
    if (!m_waiting)
        start();
}

void MoreFormatsController::start()
{
    // With no target chosen yet, nothing starts and no result is emitted.
    if (m_choices.target.isEmpty())
        return; // nothing chosen yet
    // Started from the window's handlers: a failure here is reported as the work's own are.
    try {
        MoreFormatsTarget resolved = ResolveMoreFormats(m_choices);
        if (resolved.problem) {
            // The running job is cancelled so that its older result cannot arrive after, and
            // overwrite, this problem result.
            m_jobs.cancel();
            MoreFormatsResult result;
            result.problem = resolved.problem;
            finish(std::move(result));
            return;
        }
        // Source, colours and resolved target are copied or moved into the job, so a later
        // setSource or setChoices cannot change a running conversion.
        m_jobs.start([input = m_input, styleIndex = m_styleIndex, swatch = m_swatch,
                      colours = m_colours, target = std::move(*resolved.target),
                      options = resolved.options](JobControl& control) -> std::any {
            const auto cancelled = [&control] { return control.isCancelled(); };
            if (colours)
                return ConvertForMoreFormats(input, *colours, target, options, cancelled);
            return ConvertForMoreFormats(input, styleIndex, swatch, target, options, cancelled);
        });
    } catch (const std::exception& error) {
        // An unknown target name, thrown as std::invalid_argument by ResolveMoreFormats, ends up
        // here.
        emit failed(QString::fromUtf8(error.what()));
    }
}

void MoreFormatsController::finish(MoreFormatsResult result)
{
    // The result is kept before the signal, so handlers can read lastResult() during resultReady.
    m_last = std::move(result);
    emit resultReady(m_last);
}

} // namespace rainquill
