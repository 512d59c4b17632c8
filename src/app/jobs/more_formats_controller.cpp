#include "app/jobs/more_formats_controller.h"

#include "app/jobs/conversion_controller.h"
#include "markup/lines.h"

#include <stdexcept>
#include <string>
#include <utility>

namespace rainquill {

namespace {

std::optional<ColourPattern> parsePattern(const QString& text, bool coloursAllowed,
                                          MoreFormatsProblem::Field field,
                                          std::optional<MoreFormatsProblem>& problem)
{
    try {
        return ColourPattern::parse(text.toStdU16String(), coloursAllowed);
    } catch (const ColourPattern::Error& error) {
        if (!problem)
            problem = MoreFormatsProblem{field, error};
        return std::nullopt;
    }
}

} // namespace

MoreFormatsTarget ResolveMoreFormats(const MoreFormatsSettings& choices)
{
    const QByteArray name = choices.target.toUtf8();
    const OutputTarget* chosen =
        findOutputTarget(std::string_view(name.constData(), std::size_t(name.size())));
    if (!chosen)
        throw std::invalid_argument("ResolveMoreFormats: no such target");

    MoreFormatsTarget resolved;
    if (chosen->id == TargetId::Template) {
        // As the converter's --format template: an opening is needed, the rest may be empty.
        using Field = MoreFormatsProblem::Field;
        if (choices.templateOpen.isEmpty())
            resolved.problem = MoreFormatsProblem{Field::Open, std::nullopt};
        auto open = parsePattern(choices.templateOpen, true, Field::Open, resolved.problem);
        auto close = parsePattern(choices.templateClose, true, Field::Close, resolved.problem);
        const auto lineEnd =
            parsePattern(choices.templateLineEnd, false, Field::LineEnd, resolved.problem);
        if (resolved.problem)
            return resolved;
        resolved.target = templateTarget(std::move(*open), std::move(*close), lineEnd->text());
    } else {
        resolved.target = *chosen;
    }
    resolved.options.formatting =
        choices.formatting & ~unwritableFormatting(*resolved.target, choices.formatting);
    resolved.options.plainSpaces = choices.plainSpaces;
    if (choices.maxLength > 0)
        resolved.options.maxLength = std::size_t(choices.maxLength);
    return resolved;
}

MoreFormatsResult ConvertForMoreFormats(const QString& input, int styleIndex, const Raster& swatch,
                                        const OutputTarget& target, const TargetOptions& options,
                                        const std::function<bool()>& cancelled)
{
    const std::function<void()> checkpoint = [&cancelled] {
        if (cancelled && cancelled())
            throw ConversionCancelled();
    };
    const std::vector<std::u16string_view> lines = splitLineViews(std::u16string_view(
        reinterpret_cast<const char16_t*>(input.utf16()), std::size_t(input.size())));
    MoreFormatsResult result;
    result.maxLength = options.maxLength;
    result.fit = fitTarget(lines, styleIndex, swatch, target, options, checkpoint);
    if (!result.fit.fits)
        return result;
    std::u16string text;
    text.reserve(result.fit.length); // measured only with a budget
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
    m_waiting = true;
    // Work on the old source would only hold up the designed texts.
    m_jobs.cancel();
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
    if (resolved.problem) {
        m_jobs.cancel();
        MoreFormatsResult result;
        result.problem = resolved.problem;
        finish(std::move(result));
        return;
    }
    m_jobs.start([input = m_input, styleIndex = m_styleIndex, swatch = m_swatch,
                  target = std::move(*resolved.target),
                  options = resolved.options](JobControl& control) -> std::any {
        return ConvertForMoreFormats(input, styleIndex, swatch, target, options,
                                     [&control] { return control.isCancelled(); });
    });
}

void MoreFormatsController::finish(MoreFormatsResult result)
{
    m_last = std::move(result);
    emit resultReady(m_last);
}

} // namespace rainquill
