#pragma once

// Where the conversion pass's texts go: into strings, or to a sink in pieces. Internal to the
// pass.

#include "markup/conversion.h"

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>

namespace rainquill::detail {

template <typename Char> class TextTarget;

// The write position in one output and the end of the room it has. The pass makes room before
// each stretch of a line for the most that stretch can write, and then writes without checks.
template <typename Char> struct Output
{
    Char* at = nullptr;
    Char* limit = nullptr;
    TextTarget<Char>* target = nullptr;

    void reserve(std::size_t n)
    {
        if (static_cast<std::size_t>(limit - at) < n)
            target->makeRoom(*this, n);
    }
};

// Where an output's text goes: a string, or a sink in pieces.
template <typename Char> class TextTarget
{
public:
    virtual ~TextTarget() = default;
    // Gives `out` room for at least n units at its position; the text before it is kept.
    virtual void makeRoom(Output<Char>& out, std::size_t n) = 0;
    // The text ends at out.at.
    virtual void finish(const Output<Char>& out) = 0;
};

// Writes into a string over what it already holds and grows it a stretch at a time, so that each
// unit is filled once before it is written and the string's capacity grows geometrically.
template <typename Char> class StringTarget final : public TextTarget<Char>
{
public:
    explicit StringTarget(std::basic_string<Char>& text) : m_text(text) {}

    void start(Output<Char>& out)
    {
        out.at = m_text.data();
        out.limit = out.at + m_text.size();
        out.target = this;
    }
    void makeRoom(Output<Char>& out, std::size_t n) override
    {
        const auto used = static_cast<std::size_t>(out.at - m_text.data());
        std::size_t size = used + std::max(n, kGrowthUnits);
        // Room reserved beforehand is used up before the string is moved to a larger one.
        if (used + n <= m_text.capacity())
            size = std::min(size, m_text.capacity());
        m_text.resize(size);
        out.at = m_text.data() + used;
        out.limit = m_text.data() + m_text.size();
    }
    void finish(const Output<Char>& out) override
    {
        m_text.resize(static_cast<std::size_t>(out.at - m_text.data()));
    }

private:
    static constexpr std::size_t kGrowthUnits = std::size_t(1) << 16;
    std::basic_string<Char>& m_text;
};

inline void deliver(ConversionSink& sink, MarkupText text, std::u16string_view piece)
{
    sink.writeMarkup(text, piece);
}
inline void deliver(ConversionSink& sink, MarkupText, std::string_view piece)
{
    sink.writePreviewBody(piece);
}

// Writes into a buffer of its own and hands each full buffer to the sink.
template <typename Char> class SinkTarget final : public TextTarget<Char>
{
public:
    SinkTarget(ConversionSink& sink, MarkupText text) : m_sink(sink), m_text(text) {}

    void start(Output<Char>& out)
    {
        out.at = m_buffer.get();
        out.limit = out.at + m_capacity;
        out.target = this;
    }
    void makeRoom(Output<Char>& out, std::size_t n) override
    {
        handOn(out);
        if (n > m_capacity) {
            m_buffer.reset();
            m_capacity = std::max(n, kBufferUnits);
            m_buffer.reset(new Char[m_capacity]);
        }
        start(out);
    }
    void finish(const Output<Char>& out) override { handOn(out); }

private:
    static constexpr std::size_t kBufferUnits = std::size_t(1) << 17;

    void handOn(const Output<Char>& out)
    {
        const auto length = static_cast<std::size_t>(out.at - m_buffer.get());
        if (length > 0)
            deliver(m_sink, m_text, std::basic_string_view<Char>(m_buffer.get(), length));
    }

    ConversionSink& m_sink;
    MarkupText m_text;
    std::unique_ptr<Char[]> m_buffer;
    std::size_t m_capacity = 0;
};

struct Outputs
{
    Output<char16_t> bb;
    Output<char16_t> bbHash;
    Output<char16_t> html;
    Output<char> preview;
};

} // namespace rainquill::detail
