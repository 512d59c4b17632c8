/*
 * Each factory fills just one of the three stores, and every reader takes the first one set in the
 * order UTF-16, Latin-1, QString. A default-made text therefore reads as empty.
 */
#include "app/jobs/shared_text.h"

namespace rainquill {

SharedText::SharedText(std::u16string text)
    : m_utf16(std::make_shared<const std::u16string>(std::move(text)))
{}

SharedText SharedText::fromLatin1(std::string text)
{
    SharedText result;
    result.m_latin1 = std::make_shared<const std::string>(std::move(text));
    return result;
}

SharedText SharedText::fromQString(const QString& text)
{
    SharedText result;
    result.m_qstring = text;
    return result;
}

qsizetype SharedText::size() const
{
    if (m_utf16)
        return qsizetype(m_utf16->size());
    if (m_latin1)
        return qsizetype(m_latin1->size());
    return m_qstring.size();
}

char16_t SharedText::at(qsizetype index) const
{
    if (m_utf16)
        return (*m_utf16)[std::size_t(index)];
    if (m_latin1)
        return static_cast<unsigned char>((*m_latin1)[std::size_t(index)]);
    return m_qstring.at(index).unicode();
}

QString SharedText::mid(qsizetype from, qsizetype length) const
{
    // On the shared forms, from and length index the buffer directly, so from + length must not
    // pass size(); only the QString form clamps.
    if (m_utf16)
        return QString::fromUtf16(m_utf16->data() + from, length);
    if (m_latin1)
        return QString::fromLatin1(m_latin1->data() + from, length);
    return m_qstring.mid(from, length);
}

QString SharedText::toQString() const
{
    // The shared forms are copied whole into a new QString here.
    if (m_utf16 || m_latin1)
        return mid(0, size());
    return m_qstring;
}

} // namespace rainquill
