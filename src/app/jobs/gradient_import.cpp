/*
 * Reads text as gradient text and turns it into what the window imports. DecodeForWindow decodes
 * it, joins the plain lines with CR LF into one QString while keeping one colour per UTF-16 unit,
 * and fits a ramp for each mixing. GradientDecoder runs that on a LatestJobRunner thread, where a
 * newer request replaces the running one, and sends the shared result back by the decoded signal.
 * decodePaste first reads the pasted part alone, and reads the whole text only when the paste
 * turns out to be gradient text.
 */
#include "app/jobs/gradient_import.h"

#include "markup/ramp_fit.h"

#include <utility>

namespace rainquill {

namespace {

bool breaksLine(char16_t unit)
{
    // What the input pane takes for a line break, besides the CR LF it joins lines with.
    return unit == u'\n' || unit == u'\r' || unit == u'\u2028' || unit == u'\u2029';
}

// The lines joined as the input pane gives its text back, and the colour of each unit of that.
void joinLines(const std::vector<std::u16string>& lines,
               const std::vector<std::vector<std::optional<Colour>>>& colours, QString& text,
               UnitColours& unitColours)
{
    // This is only a reservation: two units per line is two more than the separators need, but a
    // lone break inside a line becomes two units and can go past it.
    std::size_t length = 0;
    for (const std::u16string& line : lines)
        length += line.size() + 2;
    text.reserve(qsizetype(length));
    unitColours.reserve(length);
    for (std::size_t l = 0; l < lines.size(); ++l) {
        if (l > 0) {
            text += QLatin1String("\r\n");
            // Separator units carry no colour, so unitColours keeps exactly one entry per unit of
            // text.
            unitColours.insert(unitColours.end(), 2, std::nullopt);
        }
        const std::u16string& line = lines[l];
        for (std::size_t i = 0; i < line.size(); ++i) {
            if (breaksLine(line[i])) {
                // A CR LF pair inside a line becomes one CR LF, not two. So "a\r\nb" and "a\nb"
                // both come out as "a\r\nb", with the colour vector stepping by the line's own
                // index i.
                if (line[i] == u'\r' && i + 1 < line.size() && line[i + 1] == u'\n')
                    ++i;
                text += QLatin1String("\r\n");
                unitColours.insert(unitColours.end(), 2, std::nullopt);
                continue;
            }
            text += QChar(line[i]);
            unitColours.push_back(colours[l][i]);
        }
    }
}

// Gives no ramp when there are no samples, when the fit is outside tolerance, or when it needs
// more than kMaxRampStops stops.
std::optional<ColourRamp> fittingRamp(const std::vector<RampSample>& samples, Mixing mixing)
{
    if (samples.empty())
        return std::nullopt;
    const RampFit fit = fitRamp(samples, mixing);
    if (!fit.withinTolerance() || fit.stops.size() > std::size_t(kMaxRampStops))
        return std::nullopt;
    ColourRamp ramp;
    for (const FittedStop& stop : fit.stops)
        ramp.stops.push_back(RampStop{stop.colour, stop.position});
    return ramp;
}

} // namespace

ImportedText DecodeForWindow(const QString& text, const std::function<bool()>& cancelled)
{
    // `cancelled` may be empty (the default), and then nothing ever stops the work.
    const auto checkCancelled = [&cancelled] {
        if (cancelled && cancelled())
            throw JobCancelled();
    };
    const DecodedText decoded = decodeText(std::u16string_view(
        reinterpret_cast<const char16_t*>(text.utf16()), std::size_t(text.size())));
    ImportedText imported;
    imported.status = decoded.status;
    imported.format = QString::fromStdString(decoded.format);
    imported.colourCodes = decoded.colourCodes;
    // Text without colour codes returns with only its status, format and code count; no text,
    // colours or ramps are built.
    if (!imported.found())
        return imported;
    imported.stoppedLine = decoded.stoppedLine;
    imported.stoppedColumn = decoded.stoppedColumn;
    imported.problem = QString::fromStdString(decoded.problem);
    // Cancellation is asked between the costly steps: after decoding, after joining, and between
    // the two ramp fits.
    checkCancelled();
    const std::vector<std::u16string> lines = decoded.plainLines();
    const std::vector<std::vector<std::optional<Colour>>> lineColours = decoded.colours();
    auto colours = std::make_shared<UnitColours>();
    joinLines(lines, lineColours, imported.text, *colours);
    imported.colours = std::move(colours);
    checkCancelled();
    const std::vector<RampSample> samples = rampSamples(lines, lineColours);
    imported.standardRamp = fittingRamp(samples, Mixing::Standard);
    checkCancelled();
    imported.oklabRamp = fittingRamp(samples, Mixing::Oklab);
    return imported;
}

GradientDecoder::GradientDecoder(QObject* parent) : QObject(parent)
{
    connect(&m_jobs, &LatestJobRunner::finished, this,
            [this](LatestJobRunner::JobId, const std::any& result) {
                // Both jobs return a shared_ptr to const ImportedText, so this cast matches what
                // every job of this runner yields.
                emit decoded(std::any_cast<std::shared_ptr<const ImportedText>>(result));
            });
    connect(&m_jobs, &LatestJobRunner::failed, this,
            [this](LatestJobRunner::JobId, const QString& message) { emit failed(message); });
}

void GradientDecoder::decode(const QString& text)
{
    // The text is captured by value, so the job reads its own copy while the pane may change.
    m_jobs.start([text](JobControl& control) -> std::any {
        return std::shared_ptr<const ImportedText>(std::make_shared<ImportedText>(
            DecodeForWindow(text, [&control] { return control.isCancelled(); })));
    });
}

void GradientDecoder::decodePaste(const QString& pasted, const QString& whole)
{
    m_jobs.start([pasted, whole](JobControl& control) -> std::any {
        const auto cancelled = [&control] { return control.isCancelled(); };
        auto imported = std::make_shared<ImportedText>(DecodeForWindow(pasted, cancelled));
        // The whole text is read only when the paste itself is gradient text, and its result
        // replaces the paste's. When the two texts are equal, the text is not read twice.
        if (imported->found() && whole != pasted)
            *imported = DecodeForWindow(whole, cancelled);
        return std::shared_ptr<const ImportedText>(std::move(imported));
    });
}

} // namespace rainquill
