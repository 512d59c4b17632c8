#pragma once

#include "swatch/raster.h"

#include <QString>

namespace rainquill::cli {

// Writes the swatch as binary PPM (P6) for a .ppm path or PNG for a .png path, replacing the file
// only once it is complete. Throws CliError (kExitFailure) naming the file and the reason.
void writeSwatchFile(const Raster& swatch, const QString& path);

} // namespace rainquill::cli
