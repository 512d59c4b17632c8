#include "app/window/text_file.h"

#include "app/settings/rainquill_error.h"
#include "app_info.h"
#include "markup/utf8_check.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMessageBox>

#include <string_view>
#include <utility>

namespace rainquill {

namespace {

class TextFileWords
{
    Q_DECLARE_TR_FUNCTIONS(rainquill::MainWindow)

public:
    static QString folder(const QString& file) { return tr("“%1”是文件夹，不是文本文件。").arg(file); }
    static QString notRegular(const QString& file)
    {
        return tr("“%1”不是普通文件，无法载入。").arg(file);
    }
    static QString unreadable(const QString& file, const QString& reason)
    {
        return tr("无法读取文件“%1”：%2").arg(file, reason);
    }
    static QString tooLarge(const QString& file)
    {
        return tr("文件“%1”太大了，能载入的文本文件最大为 %2。")
            .arg(file, QLocale().formattedDataSize(kLargestTextFile, 0));
    }
    // byteNumber counts from 1.
    static QString notUtf8(const QString& file, qint64 byteNumber)
    {
        return tr("文件“%1”不是 UTF-8 编码的文本（第 %2 个字节有误），原文没有改动。")
            .arg(file)
            .arg(byteNumber);
    }
};

const QByteArray kByteOrderMark = QByteArrayLiteral("\xEF\xBB\xBF");

TextFileProblemBoxHook& problemHook()
{
    static TextFileProblemBoxHook instance;
    return instance;
}

} // namespace

QString ReadTextFile(const QString& path)
{
    const QString name = QDir::toNativeSeparators(path);
    const QFileInfo info(path);
    if (info.isDir())
        throw RainquillError(TextFileWords::folder(name));
    // A file that is not regular (a pipe, a device) may have no size, or no end.
    if (info.exists() && !info.isFile())
        throw RainquillError(TextFileWords::notRegular(name));
    if (info.size() > kLargestTextFile)
        throw RainquillError(TextFileWords::tooLarge(name));

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw RainquillError(TextFileWords::unreadable(name, file.errorString()));
    QByteArray bytes = file.read(kLargestTextFile + 1);
    if (file.error() != QFileDevice::NoError)
        throw RainquillError(TextFileWords::unreadable(name, file.errorString()));
    // The file may have grown since its size was looked at.
    if (bytes.size() > kLargestTextFile)
        throw RainquillError(TextFileWords::tooLarge(name));

    const qsizetype start = bytes.startsWith(kByteOrderMark) ? kByteOrderMark.size() : 0;
    const std::string_view text(bytes.constData() + start, std::size_t(bytes.size() - start));
    const std::ptrdiff_t malformed = firstMalformedUtf8(text);
    if (malformed >= 0)
        throw RainquillError(TextFileWords::notUtf8(name, start + qint64(malformed) + 1));
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

void ShowTextFileProblem(QWidget* window, const QString& text)
{
    if (problemHook()) {
        problemHook()(window, text);
        return;
    }
    auto* box = new QMessageBox(QMessageBox::Warning, QString::fromUtf8(kApplicationTitle), text,
                                QMessageBox::Ok, window);
    box->setObjectName(QStringLiteral("textFileProblemBox"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

void SetTextFileProblemBoxHook(TextFileProblemBoxHook hook)
{
    problemHook() = std::move(hook);
}

} // namespace rainquill
