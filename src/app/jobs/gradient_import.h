#pragma once

#include "app/jobs/latest_job_runner.h"
#include "app/jobs/window_conversion.h"
#include "markup/decode.h"
#include "swatch/ramp.h"

#include <QObject>
#include <QString>

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

namespace rainquill {

// Gradient text read back for the window: its plain text as the input pane holds it (lines joined
// by CR LF) and the colour of each of its units.
struct ImportedText
{
    DecodeStatus status = DecodeStatus::NoColourCodes;
    std::size_t colourCodes = 0; // read; some even where the text is not gradient text
    QString text;
    std::shared_ptr<const UnitColours> colours;
    QString format; // the output target it was read as, by name
    // For DecodeStatus::Stopped: where the reading stopped (1-based) and why.
    std::size_t stoppedLine = 0;
    std::size_t stoppedColumn = 0;
    QString problem;
    // For each mixing, the ramp of the fewest stops that gives every character's colour within
    // the fitting's tolerance when painted with that mixing; none when no ramp of at most 16
    // stops does. The window keeps its mixing on import and takes the ramp for it.
    std::optional<ColourRamp> standardRamp;
    std::optional<ColourRamp> oklabRamp;
    const std::optional<ColourRamp>& ramp(Mixing mixing) const
    {
        return mixing == Mixing::Oklab ? oklabRamp : standardRamp;
    }

    bool found() const { return status != DecodeStatus::NoColourCodes; }
};

// Reads the text as gradient text of any format the engine reads, the format found by itself,
// and fits a ramp to its colours. Plain work, safe on any thread; throws JobCancelled once
// `cancelled` says so (asked between the steps).
ImportedText DecodeForWindow(const QString& text, const std::function<bool()>& cancelled = {});

// Reads texts as gradient text on a thread of its own, the newest text winning: the window stays
// free while a long paste is read.
class GradientDecoder : public QObject
{
    Q_OBJECT
public:
    explicit GradientDecoder(QObject* parent = nullptr);

    void decode(const QString& text);
    // Reads `pasted`, and when it is gradient text, the whole text it was pasted into, which is
    // what gets imported: what stood around the paste stays, uncoloured.
    void decodePaste(const QString& pasted, const QString& whole);
    // Drops the running reading, if any; nothing of it is reported.
    void cancel() { m_jobs.cancel(); }
    bool isDecoding() const { return m_jobs.isRunning(); }

signals:
    void decoded(std::shared_ptr<const rainquill::ImportedText> imported);
    // The text could not be read (no memory, say); the message says why.
    void failed(const QString& message);

private:
    // Last, so that it goes first: its job stops before anything it reports to is gone.
    LatestJobRunner m_jobs{this};
};

} // namespace rainquill
