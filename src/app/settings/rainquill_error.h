#pragma once

#include <QString>

#include <exception>
#include <string>

namespace rainquill {

// The exception the window layer throws; its message is what the user is shown.
class RainquillError : public std::exception
{
public:
    explicit RainquillError(const QString& message)
        : m_message(message), m_utf8(message.toStdString())
    {}

    const QString& message() const { return m_message; }
    const char* what() const noexcept override { return m_utf8.c_str(); }

private:
    QString m_message;
    std::string m_utf8;
};

} // namespace rainquill
