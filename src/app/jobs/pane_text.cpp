/*
 * Holds a text in one of three forms (a shared UTF-16 string, a shared Latin-1 string or a
 * QString) and answers length, single units and slices from whichever was set. Each accessor tries
 * UTF-16, then Latin-1, then falls back to the QString, which is empty for a default-made text.
 */
#include "app/jobs/pane_text.h"

namespace rainquill {

PaneText::PaneText(std::u16string text)
    : m_utf16(std::make_shared<const std::u16string>(std::move(text)))
{}

PaneText PaneText::fromLatin1(std::string text)
{
    PaneText result;
    result.m_latin1 = std::make_shared<const std::string>(std::move(text));
    return result;
}

PaneText PaneText::fromQString(const QString& text)
{
    PaneText result;
    result.m_qstring = text;
    return result;
}

qsizetype PaneText::size() const
{
    if (m_utf16)
        return qsizetype(m_utf16->size());
    if (m_latin1)
        return qsizetype(m_latin1->size());
    return m_qstring.size();
}

char16_t PaneText::at(qsizetype index) const
{
    if (m_utf16)
        return (*m_utf16)[std::size_t(index)];
    // Going through unsigned char turns a byte above 0x7F, say 0xE9, into U+00E9 rather than a
    // sign-extended value.
    if (m_latin1)
        return static_cast<unsigned char>((*m_latin1)[std::size_t(index)]);
    return m_qstring.at(index).unicode();
}

QString PaneText::mid(qsizetype from, qsizetype length) const
{
    if (m_utf16)
        return QString::fromUtf16(m_utf16->data() + from, length);
    if (m_latin1)
        return QString::fromLatin1(m_latin1->data() + from, length);
    return m_qstring.mid(from, length);
}

QString PaneText::toQString() const
{
    if (m_utf16 || m_latin1)
        return mid(0, size());
    return m_qstring;
}

} // namespace rainquill
