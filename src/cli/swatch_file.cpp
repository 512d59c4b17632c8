#include "cli/swatch_file.h"

#include "cli/cli_error.h"
#include "cli/options.h"

#include <QImage>
#include <QImageWriter>
#include <QSaveFile>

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

void writeSwatchFile(const Raster& swatch, const QString& path)
{
    const std::optional<SwatchFileType> type = swatchFileType(path);
    if (!type)
        fail(path, QStringLiteral("not a .ppm or .png file"));

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        fail(path, file.errorString());
    if (*type == SwatchFileType::Ppm) {
        const QByteArray bytes = ppmBytes(swatch);
        if (file.write(bytes) != bytes.size())
            fail(path, file.errorString());
    } else {
        QImageWriter writer(&file, "png");
        if (!writer.write(toImage(swatch)))
            fail(path, writer.errorString());
    }
    if (!file.commit())
        fail(path, file.errorString());
}

} // namespace rainquill::cli
