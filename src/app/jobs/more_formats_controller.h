#pragma once

#include "app/jobs/shared_text.h"
#include "app/jobs/window_conversion.h"
#include "markup/output_targets.h"
#include "markup/target_writer.h"
#include "settings_values/more_formats_settings.h"

#include "app/jobs/latest_job_runner.h"

#include <QObject>

#include <cstddef>
#include <functional>
#include <optional>

namespace rainquill {

// Why the choices of the "更多格式" tab cannot be written: a template pattern that is missing or
// refused, and the refusal.
using MoreFormatsProblem = TemplateProblem;

// The tab's choices as the engine takes them: a target and its options (CR LF line ends, runs
// joined across lines as in the converter), or the reason there are none.
struct MoreFormatsTarget
{
    std::optional<OutputTarget> target;
    TargetOptions options;
    std::optional<MoreFormatsProblem> problem;
};

// Formatting the chosen target has no code for is left out; the choice stays for targets that
// have one. Precondition: choices.target names a target (std::invalid_argument otherwise).
MoreFormatsTarget ResolveMoreFormats(const MoreFormatsSettings& choices);

// What the tab shows of one conversion.
struct MoreFormatsResult
{
    SharedText text; // empty when it cannot fit or the choices cannot be written
    TargetFit fit;
    std::optional<std::size_t> maxLength;
    std::optional<std::size_t> maxLineLength;
    std::optional<MoreFormatsProblem> problem;
};

// Converts the text for the tab. Plain work on copies, safe on any thread; throws
// ConversionCancelled once `cancelled` says so (asked after every output line).
MoreFormatsResult ConvertForMoreFormats(const QString& input, int styleIndex, const Raster& swatch,
                                        const OutputTarget& target, const TargetOptions& options,
                                        const std::function<bool()>& cancelled = {});
// The same with every unit of the input in the colour given (ConversionRequest::colours): written
// once, with colours changing where they change, and measured against the budgets afterwards.
// Precondition: one colour for every unit of the input.
MoreFormatsResult ConvertForMoreFormats(const QString& input, const UnitColours& colours,
                                        const OutputTarget& target, const TargetOptions& options,
                                        const std::function<bool()>& cancelled = {});

// Runs the conversions of the "更多格式" tab and owns their background work, in the way
// ConversionController does for the window's four outputs (the three panes and the preview), a
// newer request stopping the running one. The tab's text never holds up those four: after
// setSource() it waits until mainOutputsReady(), and then it is made on a thread of its own
// whatever the input's length, the window's thread only taking the result.
class MoreFormatsController : public QObject
{
    Q_OBJECT
public:
    explicit MoreFormatsController(QObject* parent = nullptr);

    // The text and colours the four main outputs are now being made from. Stops the tab's running
    // conversion; the tab's one for this source starts at mainOutputsReady().
    void setSource(const ConversionRequest& request);
    void mainOutputsReady();
    // The four main outputs could not be made: the tab stops waiting for them and takes choice
    // changes again, converting the last source, without converting it now.
    void mainOutputsFailed();
    // Converts the last source again with these choices, unless it still waits for the four main
    // outputs. Choices it cannot take (a target no row of the table names) are reported by
    // failed(), not thrown.
    void setChoices(const MoreFormatsSettings& choices);

    // Running, or waiting for the four main outputs.
    bool isConverting() const { return m_jobs.isRunning() || m_waiting; }
    const MoreFormatsResult& lastResult() const { return m_last; }
    // The background work, for those who follow it (tests among them).
    const LatestJobRunner& jobs() const { return m_jobs; }

signals:
    void resultReady(const rainquill::MoreFormatsResult& result);
    // The tab's text could not be made; the message says why.
    void failed(const QString& message);
    // A conversion has run longer than ConversionController::kBusyDelayMs (true), and has ended.
    void busyChanged(bool busy);

private:
    void start();
    void finish(MoreFormatsResult result);

    QString m_input;
    int m_styleIndex = kNoStyle;
    Raster m_swatch{kSwatchSide, kSwatchSide};
    std::shared_ptr<const UnitColours> m_colours;
    MoreFormatsSettings m_choices;
    bool m_waiting = false;
    MoreFormatsResult m_last;
    // Last, so that it goes first: its job stops before anything it reports to is gone.
    LatestJobRunner m_jobs{this};
};

} // namespace rainquill
