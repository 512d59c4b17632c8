/*
 * Reads a text file into a QString with kind, size and encoding checks, and shows why a file was
 * refused. ReadTextFile checks the encoding names, then the path's kind and size, reads at most
 * one byte past the limit and hands the bytes to decodeText. Each refusal becomes a RainquillError
 * carrying a message from TextFileWords. ShowTextFileProblem shows such a message in a box that
 * does not wait, unless a hook kept in a function-local static takes it instead.
 */
#include "app/window/text_file.h"

#include "app/settings/rainquill_error.h"
#include "app_info.h"
#include "markup/text_encoding.h"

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
    // tr() here looks up under the rainquill::MainWindow context.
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
    static QString notInEncoding(const QString& file, const QString& encoding, qint64 byteNumber)
    {
        return tr("文件“%1”不是 %2 编码的文本（第 %3 个字节有误），原文没有改动。")
            .arg(file, encoding)
            .arg(byteNumber);
    }
    static QString notUtf8NorFallback(const QString& file, const QString& fallback,
                                      qint64 byteNumber)
    {
        return tr("文件“%1”不是 UTF-8 编码的文本，读作 %2 也不通（第 %3 个字节有误），"
                  "原文没有改动。")
            .arg(file, fallback)
            .arg(byteNumber);
    }
    static QString unknownEncoding(const QString& encoding)
    {
        return tr("不认识的编码“%1”。").arg(encoding);
    }
};

// The view borrows the array's data and is valid only while that array lives unchanged.
std::string_view bytesOf(const QByteArray& bytes)
{
    return std::string_view(bytes.constData(), std::size_t(bytes.size()));
}

TextFileProblemBoxHook& problemHook()
{
    static TextFileProblemBoxHook instance;
    return instance;
}

} // namespace

QString LegacyTextEncoding()
{
    // The locale the interface language is chosen by.
    const QByteArray locale = QLocale::system().uiLanguages().value(0).toLatin1();
    const std::string_view encoding = legacyTextEncoding(bytesOf(locale));
    return QString::fromLatin1(encoding.data(), qsizetype(encoding.size()));
}

TextFileText ReadTextFile(const QString& path, const QString& encoding, const QString& fallback)
{
    // Example: no encoding with fallback GB18030 tries UTF-8, then GB18030. An encoding of Big5
    // tries only Big5, and the fallback is ignored.
    const QByteArray asked = encoding.isEmpty() ? QByteArrayLiteral("UTF-8") : encoding.toLatin1();
    const QByteArray second = encoding.isEmpty() ? fallback.toLatin1() : QByteArray();
    // Both names are checked before the file is touched; an empty second one is skipped.
    for (const QByteArray& name : {asked, second}) {
        if (!name.isEmpty() && !isKnownTextEncoding(bytesOf(name)))
            throw RainquillError(TextFileWords::unknownEncoding(QString::fromLatin1(name)));
    }

    const QString name = QDir::toNativeSeparators(path);
    const QFileInfo info(path);
    if (info.isDir())
        throw RainquillError(TextFileWords::folder(name));
    // A file that is not regular (a pipe, a device) may have no size, or no end.
    if (info.exists() && !info.isFile())
        throw RainquillError(TextFileWords::notRegular(name));
    // A missing path passes these checks with size 0 and fails at open as unreadable.
    if (info.size() > kLargestTextFile)
        throw RainquillError(TextFileWords::tooLarge(name));

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw RainquillError(TextFileWords::unreadable(name, file.errorString()));
    // One byte past the limit is asked for, so a file that grew past it is caught below.
    QByteArray bytes = file.read(kLargestTextFile + 1);
    if (file.error() != QFileDevice::NoError)
        throw RainquillError(TextFileWords::unreadable(name, file.errorString()));
    // The file may have grown since its size was looked at.
    if (bytes.size() > kLargestTextFile)
        throw RainquillError(TextFileWords::tooLarge(name));

    DecodedBytes decoded = decodeText(bytesOf(bytes), bytesOf(asked), bytesOf(second));
    // The raw bytes are released before the text is copied into a QString, so the two are not held
    // together.
    bytes.clear();
    const QString used = QString::fromStdString(decoded.encoding);
    if (!decoded.ok()) {
        // decodeText's offset counts from 0, and the message counts from 1.
        const qint64 byteNumber = qint64(decoded.malformedAt) + 1;
        // The two-encoding message is used only when a fallback was tried, the encoding named is
        // not UTF-8 and no byte order mark chose it. Example: UTF-8 then GB18030, failing in
        // GB18030, gets the message naming UTF-8 and GB18030.
        throw RainquillError(!second.isEmpty() && used != QLatin1String("UTF-8") &&
                                     !decoded.byteOrderMark
                                 ? TextFileWords::notUtf8NorFallback(name, used, byteNumber)
                                 : TextFileWords::notInEncoding(name, used, byteNumber));
    }
    TextFileText result{QString::fromStdU16String(decoded.text), used};
    return result;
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
    // The box deletes itself when closed, and open() returns without waiting.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

void SetTextFileProblemBoxHook(TextFileProblemBoxHook hook)
{
    // An empty hook fails the check in ShowTextFileProblem, so the real box is shown again.
    problemHook() = std::move(hook);
}

} // namespace rainquill
