#pragma once

// Each output line's length at the steps the line budget tries, measured again only where a step
// changes it. Internal to the target writer.

#include "markup/output_targets.h"
#include "markup/run_writers.h"
#include "markup/target_pass.h"
#include "markup/target_writer.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

namespace rainquill::writing {

// Each output line's length without its line break, for steps asked in ascending order, and the
// shortest each has been. A target writing a line of output for each line measures again only
// the lines whose length may still change: a line is as long at every step from the one at
// which it, the line whose last run decides how it starts and the next line's first run are each
// of one colour. A line that has two runs at least at a step is longer there than at any step at
// which it has one, its tags being those of one run and a close and an open more; when that bound
// is already too long, the line is not measured at that step. A step then costs what the lines
// still of more than one colour and within the bounds cost there. A target whose runs never go on
// into the next line but whose lines share an output line (one line for all) or stand in a
// document measures again the changing lines alone too (measureApart); only one line for all
// with runs joined across lines would write everything at every step.
class OutputLineLengths
{
public:
    // maxLine: lines longer are counted (linesFit). The pass needs keepLayouts before.
    OutputLineLengths(TargetPass& pass, const std::vector<std::size_t>& lineTexts,
                      const OutputTarget& target, const TargetOptions& options, std::size_t maxLine,
                      const std::function<void()>& checkpoint)
        : m_pass(pass), m_lineTexts(lineTexts), m_target(target), m_options(options),
          m_lineBreak(lineBreakOf(target, options).size()), m_maxLine(maxLine),
          m_checkpoint(checkpoint), m_inContext(pass.measuresLinesInContext()),
          m_apart(!m_inContext && !runsJoinAcrossLines(target, options))
    {}

    // Measures the lines with this step. With a limit, gives up (false) when the output is sure
    // to be longer, measuring nothing exactly; the lengths are then not this step's.
    bool measure(std::int64_t step, std::size_t limit = std::numeric_limits<std::size_t>::max());

    // The whole output's length at a step beyond the last measured, measuring the lines that
    // may change alone and keeping nothing.
    std::size_t totalAt(std::int64_t step);

    const std::vector<std::size_t>& lengths() const { return m_lengths; }
    const std::vector<std::size_t>& shortest() const { return m_shortest; }
    // The whole output's length, when the lines fit or a limit was given.
    std::size_t total() const { return m_total; }
    bool linesFit() const { return m_tooLong == 0; }
    // No line's length changes at a larger step.
    bool settled() const { return (m_inContext || m_apart) && m_measured && m_changing.empty(); }

    static constexpr std::size_t kNoLimit = std::numeric_limits<std::size_t>::max();

private:
    void writeEverything(std::int64_t step);

    // A target whose runs never go on into the next line, but whose lines are not output lines
    // of their own (one line for all, or a document around them): each line's part changes the
    // output line that holds it by what it changes itself.
    void measureApart(std::int64_t step);
    std::size_t outputLineOf(std::size_t i) const
    {
        return m_target.shape == TargetShape::JsonDocument ? i + 1 : 0;
    }

    void findLinesThatChange(std::int64_t step);

    // Drops the lines that no larger step changes, their lengths now final.
    void dropSettled(std::int64_t step);

public:
    // A line stays too long at every larger step.
    bool settledTooLong() const { return m_settledTooLong; }

    // Once no step can fit, only each line's shortest length is still sought: a line whose
    // neighbours' runs no longer change is as long at every step at which it has one run, and
    // no shorter at any other (see the class comment), so its shortest is found at once and it
    // is measured no more. The lengths are then no step's.
    void findShortestAlone(std::int64_t step);

private:
    void set(std::size_t i, std::size_t length);
    // Only a bound: kept out of the shortest lengths, which one run's step gives.
    void setTooLong(std::size_t i, std::size_t length);

    TargetPass& m_pass;
    const std::vector<std::size_t>& m_lineTexts;
    const OutputTarget& m_target;
    const TargetOptions& m_options;
    std::size_t m_lineBreak;
    std::size_t m_maxLine;
    const std::function<void()>& m_checkpoint;
    bool m_inContext;
    bool m_apart;                      // measureApart
    std::vector<std::size_t> m_pieces; // with m_apart: each changing line's part, written alone
    bool m_measured = false;
    std::vector<std::size_t> m_lengths;
    std::vector<std::size_t> m_shortest;
    std::size_t m_total = 0;
    std::size_t m_tooLong = 0;
    std::vector<std::size_t> m_before;
    std::vector<std::int64_t> m_settledAt;
    std::vector<std::size_t> m_changing; // the line that settles last first
    std::size_t m_settledTotal = 0;      // of the lines no longer changing, line breaks included
    std::vector<bool> m_longer;          // sure to have two runs at least at this step
    std::vector<std::size_t> m_longerThan;
    std::optional<std::size_t> m_segment; // the tags of a run, when as long whatever its colour
    std::vector<std::int64_t> m_neighboursSettle; // of the runs the line's length depends on
    bool m_settledTooLong = false;
};

} // namespace rainquill::writing
