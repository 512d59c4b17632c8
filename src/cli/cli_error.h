#pragma once

#include <QString>

namespace rainquill::cli {

// Exit codes of rainquill-text.
constexpr int kExitUsage = 2;   // a bad option or option value
constexpr int kExitFailure = 1; // unreadable or malformed input, a failed write

// A failure that ends the run: one line on standard error and the exit code.
class CliError
{
  public:
    CliError(int exitCode, QString message) : m_exitCode(exitCode), m_message(std::move(message)) {}

    int exitCode() const { return m_exitCode; }
    const QString& message() const { return m_message; }

  private:
    int m_exitCode;
    QString m_message;
};

} // namespace rainquill::cli
