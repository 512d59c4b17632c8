#pragma once

// The two writers of runs: RunsWriter for targets whose runs stand between open and close
// patterns, JsonWriter for the JSON document. Internal to the target writer.

#include "markup/output_targets.h"
#include "markup/target_segments.h"
#include "markup/target_writer.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rainquill::writing {

// Whether a run may go on from one line into the next.
bool runsJoinAcrossLines(const OutputTarget& target, const TargetOptions& options);

std::u16string_view lineBreakOf(const OutputTarget& target, const TargetOptions& options);

// Takes the output piece by piece, with the length of the lines' text that a writer measuring
// without it left out of the piece (0 when it writes the text).
using MeasuredSink = std::function<void(std::u16string_view piece, std::size_t textLeftOut)>;

// Writes the lines of a target whose runs stand between open and close patterns, handing each
// finished output line to the sink (for a target of one line, each input line's part of it).
class RunsWriter
{
public:
    // Without writeText, writes everything but the lines' text; the sink then learns the length
    // of the text left out from textLengths, each line's length as written. liveCodes: the text
    // may hold live codes of the target, which are then looked for. With exactColours, text in
    // no run stands outside every run, wherever it is in its line (writeColouredLines);
    // otherwise only white space before a line's first run is uncoloured, and it goes on in a
    // run left open by the line before.
    RunsWriter(const OutputTarget& target, const TargetOptions& options, const MeasuredSink& sink,
               bool writeText, const std::vector<std::size_t>* textLengths, bool liveCodes,
               bool exactColours = false);

    void blankLine(std::size_t index, std::u16string_view line);

    // A line that is not blank. joinColour: the colour the next line's first run must have to
    // continue this line's last run. A line without a coloured segment (white space alone, with
    // plainSpaces) has no run of its own; coloured whole (per-line style), it still has the
    // colour its run would have, lineColour, and the joins around it stay as they are without
    // plainSpaces: a run it would open is opened at the next line that continues it.
    void line(std::size_t index, std::u16string_view line, const std::vector<Segment>& segments,
              Colour joinColour, std::optional<Colour> lineColour);

    void finish();

    // Where the live codes of the next line start, when known; otherwise it is searched.
    void setLiveCodePositions(const std::vector<std::uint32_t>* positions)
    {
        m_livePositions = positions;
    }

    // Measuring without the text: the colour codes written again at live codes are left out too,
    // their length being counted with the text's (TargetPass::countRestatesWithText).
    void leaveOutRestates() { m_restatesLeftOut = true; }

private:
    // Where the text of line `index` starts in the output; whether it follows a line join.
    bool startLine(std::size_t index);
    // The segment's text; where a live code of the target starts in it, the run's colour code
    // again after its code character, even where the next run's code follows: so every live code
    // adds the same to the output at every step. Text without a colour (only decoded text has
    // codes there) has no colour to write again: the target's reset, and the formatting again,
    // stand there instead. Without writeText, only those codes.
    void appendText(std::u16string_view line, const Segment& segment);
    void openRun(Colour colour);
    void writeOpen(Colour colour);
    void closeRun();
    // Closes the run if its opening was written.
    void endRun();
    void formattingAtLineStart();
    void formattingAtLineEnd();
    void appendFormattingOpen();
    void endLine();
    void sinkText();

    const OutputTarget& m_target;
    unsigned m_formatting;
    std::u16string_view m_lineBreak;
    const MeasuredSink& m_sink;
    bool m_writeText;
    const std::vector<std::size_t>* m_textLengths;
    bool m_liveCodes;
    bool m_exactColours;
    const std::vector<std::uint32_t>* m_livePositions = nullptr;
    bool m_restatesLeftOut = false;
    bool m_joins = false;
    bool m_started = false; // a line has been started
    // The first line's text may start a Java properties value, where a space would be dropped.
    bool m_atValueStart = false;
    std::size_t m_textLeftOut = 0;
    // The last line's end is not written yet: its last run may go on in this line.
    bool m_pending = false;
    // The run's colour, for its close, and whether its opening is written: the run of a line of
    // white space alone is opened only where a line continues it.
    Colour m_runColour = 0;
    bool m_runWritten = false;
    Colour m_joinColour = 0;
    std::u16string m_text;
};

// Writes the runs of every line as one JSON document, one input line to an output line.
class JsonWriter
{
public:
    JsonWriter(const OutputTarget& target, const TargetOptions& options, const MeasuredSink& sink,
               std::size_t lineCount, bool writeText, const std::vector<std::size_t>* textLengths);

    void line(std::size_t index, std::u16string_view line, const std::vector<Segment>& segments);

    static constexpr std::u16string_view kColouredStart = u"{\"color\":\"#";
    static constexpr std::u16string_view kColourEnd = u"\",\"text\":\"";
    static constexpr std::u16string_view kEnd = u"\"}";

    void finish();

private:
    std::u16string_view m_lineBreak;
    const MeasuredSink& m_sink;
    std::size_t m_linesLeft;
    bool m_writeText;
    const std::vector<std::size_t>* m_textLengths;
    std::u16string m_text;
};

// What one more coloured segment adds to the output (a join across lines takes as much away):
// its tags and the formatting written after every colour; nothing when that depends on the
// colour.
std::optional<std::size_t> fixedSegmentLength(const OutputTarget& target,
                                              const TargetOptions& options);

} // namespace rainquill::writing
