// Measuring each output line's length step by step, for the search for a step within the budget.

#include "markup/output_line_lengths.h"

#include <algorithm>
#include <string_view>

namespace rainquill::writing {

bool OutputLineLengths::measure(std::int64_t step, std::size_t limit)
{
    if ((!m_inContext && !m_apart) || !m_measured) {
        writeEverything(step);
        if (m_inContext || m_apart)
            findLinesThatChange(step);
        m_measured = true;
        return true;
    }
    if (m_apart) {
        measureApart(step);
        return true;
    }
    // Lines sure to have two runs at least, and their bounds.
    std::size_t bound = m_settledTotal;
    for (const std::size_t i : m_changing) {
        m_longer[i] = m_segment && m_pass.twoRunsAtLeast(i, step);
        bound += (m_longer[i] ? m_longerThan[i] : m_lineTexts[i]) + m_lineBreak;
    }
    if (m_checkpoint)
        m_checkpoint();
    if (bound > limit)
        return false;
    for (const std::size_t i : m_changing) {
        if (m_longer[i] && m_longerThan[i] > m_maxLine)
            setTooLong(i, m_longerThan[i]);
        else
            set(i, m_pass.lineLengthInContext(i, m_before[i], step, m_lineTexts));
        if (m_checkpoint)
            m_checkpoint();
    }
    dropSettled(step);
    return true;
}

std::size_t OutputLineLengths::totalAt(std::int64_t step)
{
    std::size_t total = m_settledTotal;
    for (const std::size_t i : m_changing) {
        total += m_pass.lineLengthInContext(i, m_before[i], step, m_lineTexts) + m_lineBreak;
        if (m_checkpoint)
            m_checkpoint();
    }
    return total;
}

void OutputLineLengths::writeEverything(std::int64_t step)
{
    m_lengths.clear();
    m_total = 0;
    std::size_t current = 0;
    m_pass.write(
        step,
        [&](std::u16string_view piece, std::size_t textLeftOut) {
            if (m_checkpoint)
                m_checkpoint();
            m_total += piece.size() + textLeftOut;
            current += textLeftOut;
            std::size_t from = 0;
            for (std::size_t end = piece.find(u'\n'); end != piece.npos;
                 end = piece.find(u'\n', from)) {
                m_lengths.push_back(current + end + 1 - from - m_lineBreak);
                current = 0;
                from = end + 1;
            }
            current += piece.size() - from;
        },
        false, &m_lineTexts);
    if (m_shortest.empty())
        m_shortest = m_lengths;
    m_tooLong = 0;
    for (std::size_t i = 0; i < m_lengths.size(); ++i) {
        m_shortest[i] = std::min(m_shortest[i], m_lengths[i]);
        m_tooLong += m_lengths[i] > m_maxLine ? 1 : 0;
    }
}

void OutputLineLengths::measureApart(std::int64_t step)
{
    for (const std::size_t i : m_changing) {
        const std::size_t piece = m_pass.pieceAlone(i, step, m_lineTexts);
        const std::size_t line = outputLineOf(i);
        setTooLong(line, m_lengths[line] - m_pieces[i] + piece); // modulo: never below 0
        m_pieces[i] = piece;
        if (m_checkpoint)
            m_checkpoint();
    }
    for (const std::size_t i : m_changing) {
        const std::size_t line = outputLineOf(i);
        m_shortest[line] = std::min(m_shortest[line], m_lengths[line]);
    }
    dropSettled(step);
}

void OutputLineLengths::findLinesThatChange(std::int64_t step)
{
    if (m_apart) {
        const std::size_t count = m_lineTexts.size();
        m_settledAt.assign(count, 1);
        m_pieces.assign(count, 0);
        m_changing.clear();
        for (std::size_t i = 0; i < count; ++i) {
            m_settledAt[i] = m_pass.oneColourStep(i);
            if (m_settledAt[i] > step)
                m_changing.push_back(i);
        }
        std::sort(m_changing.begin(), m_changing.end(),
                  [this](std::size_t a, std::size_t b) { return m_settledAt[a] > m_settledAt[b]; });
        for (const std::size_t i : m_changing)
            m_pieces[i] = m_pass.pieceAlone(i, step, m_lineTexts);
        return;
    }
    m_before = m_pass.linesBefore();
    const std::size_t count = m_lengths.size();
    m_settledAt.assign(count, 1);
    m_changing.clear();
    // The next line's first run has its colour for good once its first coloured cluster is
    // in the first step.
    // (A backslash kept outside a tag takes the colour after it: there, once all of it is.)
    const auto firstRunSettles = [this](std::size_t i) {
        return m_target.bracketsOutsideTags ? m_pass.oneColourStep(i) : m_pass.firstColourStep(i);
    };
    m_neighboursSettle.assign(count, 1);
    for (std::size_t i = 0; i < count; ++i) {
        std::int64_t settles = 1;
        // A line of white space alone before another is its text alone, whatever run goes on
        // through it: the run's close, if any, comes later.
        const bool throughWhiteSpace =
            m_pass.whiteSpaceAlone(i) && i + 1 < count && m_pass.whiteSpaceAlone(i + 1);
        if (m_before[i] != TargetPass::kNone && !throughWhiteSpace)
            settles = std::max(settles, m_pass.oneColourStep(m_before[i]));
        if (i + 1 < count)
            settles = std::max(settles, firstRunSettles(i + 1));
        m_neighboursSettle[i] = settles;
        m_settledAt[i] = std::max(settles, m_pass.oneColourStep(i));
        m_changing.push_back(i);
    }
    std::sort(m_changing.begin(), m_changing.end(),
              [this](std::size_t a, std::size_t b) { return m_settledAt[a] > m_settledAt[b]; });
    m_settledTotal = 0;
    dropSettled(step);
    // What a line of two runs at least takes: with runs joined across lines, its text and
    // one close and open; otherwise, each run standing alone, what it takes in one colour and
    // one run's tags more.
    // Tags whose length depends on their colour give no such bound.
    m_longer.assign(count, false);
    m_longerThan.assign(count, 0);
    m_segment = fixedSegmentLength(m_target, m_options);
    const bool joins = runsJoinAcrossLines(m_target, m_options);
    for (const std::size_t i : m_changing) {
        if (!m_segment)
            m_longerThan[i] = m_lineTexts[i];
        else if (joins)
            m_longerThan[i] = m_lineTexts[i] + *m_segment;
        else
            m_longerThan[i] =
                m_pass.measureLine(i, m_pass.oneColourStep(i), m_lineTexts[i]) + *m_segment;
    }
}

void OutputLineLengths::dropSettled(std::int64_t step)
{
    while (!m_changing.empty() && m_settledAt[m_changing.back()] <= step) {
        if (m_inContext) {
            m_settledTotal += m_lengths[m_changing.back()] + m_lineBreak;
            m_settledTooLong = m_settledTooLong || m_lengths[m_changing.back()] > m_maxLine;
        }
        m_changing.pop_back();
    }
}

void OutputLineLengths::findShortestAlone(std::int64_t step)
{
    if (!m_inContext || !m_measured || !m_segment || m_target.bracketsOutsideTags)
        return;
    const auto found = [&](std::size_t i) {
        if (m_neighboursSettle[i] > step)
            return false;
        const std::size_t oneRun =
            m_pass.lineLengthInContext(i, m_before[i], m_settledAt[i], m_lineTexts);
        m_shortest[i] = std::min(m_shortest[i], oneRun);
        if (m_checkpoint)
            m_checkpoint();
        return true;
    };
    m_changing.erase(std::remove_if(m_changing.begin(), m_changing.end(), found), m_changing.end());
}

void OutputLineLengths::set(std::size_t i, std::size_t length)
{
    setTooLong(i, length);
    m_shortest[i] = std::min(m_shortest[i], length);
}

void OutputLineLengths::setTooLong(std::size_t i, std::size_t length)
{
    m_tooLong -= m_lengths[i] > m_maxLine ? 1 : 0;
    m_tooLong += length > m_maxLine ? 1 : 0;
    m_total = m_total - m_lengths[i] + length;
    m_lengths[i] = length;
}

} // namespace rainquill::writing
