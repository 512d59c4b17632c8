#include "cli/swatch_file.h"

#include "cli/cli_error.h"
#include "cli/options.h"

#include <QFileInfo>
#include <QImage>
#include <QImageWriter>

namespace rainquill::cli {

namespace {

[[noreturn]] void fail(const QString& path, const QString& reason)
{
    throw CliError(kExitFailure, QStringLiteral("%1: %2").arg(path, reason));
}

QByteArray ppmBytes(const Raster& swatch)
{
    QByteArray bytes = QByteArrayLiteral("P6\n") + QByteArray::number(swatch.width()) + ' ' +
                       QByteArray::number(swatch.height()) + "\n255\n";
    bytes.reserve(bytes.size() + qsizetype(3) * swatch.width() * swatch.height());
    for (const Colour colour : swatch.pixels()) {
        bytes.append(static_cast<char>(redOf(colour)));
        bytes.append(static_cast<char>(greenOf(colour)));
        bytes.append(static_cast<char>(blueOf(colour)));
    }
    return bytes;
}

QImage toImage(const Raster& swatch)
{
    QImage image(swatch.width(), swatch.height(), QImage::Format_RGB32);
    for (int y = 0; y < swatch.height(); ++y) {
        for (int x = 0; x < swatch.width(); ++x) {
            const Colour colour = swatch.pixel(x, y);
            image.setPixel(x, y, qRgb(redOf(colour), greenOf(colour), blueOf(colour)));
        }
    }
    return image;
}

} // namespace

SwatchFile::SwatchFile(const Raster& swatch, const QString& path) : m_path(path), m_file(path)
{
    const std::optional<SwatchFileType> type = swatchFileType(path);
    if (!type)
        fail(path, QStringLiteral("not a .ppm or .png file"));

    // The permissions of a file being replaced, for the new one: by itself the new file would get
    // them with the owner's write bit added whenever the user may write (as root, 444 became 644).
    // The "User" flags say what this user may do, not the mode, so only the owner's are kept.
    const QFileInfo existing(path);
    const bool replacing = existing.exists();
    const QFileDevice::Permissions permissions =
        existing.permissions() &
        ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);

    if (!m_file.open(QIODevice::WriteOnly))
        fail(path, m_file.errorString());
    if (*type == SwatchFileType::Ppm) {
        const QByteArray bytes = ppmBytes(swatch);
        if (m_file.write(bytes) != bytes.size())
            fail(path, m_file.errorString());
    } else {
        QImageWriter writer(&m_file, "png");
        if (!writer.write(toImage(swatch)))
            fail(path, writer.errorString());
    }
    if (replacing && !m_file.setPermissions(permissions))
        fail(path, m_file.errorString());
}

void SwatchFile::commit()
{
    if (!m_file.commit())
        fail(m_path, m_file.errorString());
}

} // namespace rainquill::cli
