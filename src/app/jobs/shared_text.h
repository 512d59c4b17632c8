#pragma once

#include <QString>

#include <memory>
#include <string>

namespace rainquill {

// A text a conversion hands to a pane, kept in the form it was made in (UTF-16, or Latin-1 for
// the preview body) and shared, so handing it on copies nothing; it becomes a QString only where
// one is needed.
class SharedText
{
public:
    SharedText() = default;
    explicit SharedText(std::u16string text);
    static SharedText fromLatin1(std::string text);
    static SharedText fromQString(const QString& text);

    qsizetype size() const;
    bool isEmpty() const { return size() == 0; }
    char16_t at(qsizetype index) const;
    QString mid(qsizetype from, qsizetype length) const;
    QString toQString() const;
    // The text as made, when it was made in Latin-1 (the preview body); none otherwise.
    std::shared_ptr<const std::string> latin1() const { return m_latin1; }

private:
    std::shared_ptr<const std::u16string> m_utf16;
    std::shared_ptr<const std::string> m_latin1;
    QString m_qstring;
};

} // namespace rainquill
