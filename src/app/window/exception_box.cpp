/*
 * Reports a failure in a modal stop-icon box with an OK button, captioned with the application
 * title, or passes the caption and text to a hook when one is set. The hook is a function-local
 * static, so the last SetExceptionBoxHook call holds for every later ShowException.
 */
#include "app/window/exception_box.h"

#include "app_info.h"

#include <QMessageBox>

#include <exception>
#include <utility>

namespace rainquill {

namespace {

ExceptionBoxHook& hook()
{
    static ExceptionBoxHook instance;
    return instance;
}

} // namespace

QString ExceptionBoxText(const QString& message)
{
    // A message ending in "!" (code below ".") is left as it is; one ending in a letter gets a
    // full stop.
    if (!message.isEmpty() && message.back().unicode() > u'.')
        return message + u'.';
    return message;
}

void ShowException(const QString& message)
{
    const QString caption = QString::fromUtf8(kApplicationTitle);
    const QString text = ExceptionBoxText(message);
    if (hook()) {
        hook()(caption, text);
        return;
    }
    QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok);
    box.exec();
}

void ShowCurrentException()
{
    ShowException(CurrentExceptionMessage());
}

QString CurrentExceptionMessage()
{
    try {
        // Rethrowing the exception being handled lets the catch clauses sort it; with none being
        // handled, `throw;` calls std::terminate.
        throw;
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QString();
    }
}

void SetExceptionBoxHook(ExceptionBoxHook newHook)
{
    hook() = std::move(newHook);
}

} // namespace rainquill
