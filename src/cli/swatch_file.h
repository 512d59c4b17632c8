#pragma once

#include "swatch/raster.h"

#include <QSaveFile>
#include <QString>

namespace rainquill::cli {

// The swatch written in full beside its place as binary PPM (P6) for a .ppm path or PNG for a
// .png path, and put in place only by commit(): a run that fails before then leaves an existing
// file as it was and creates none. A replaced file keeps its permissions.
// Both steps throw CliError (kExitFailure) naming the file and the reason.
class SwatchFile
{
public:
    SwatchFile(const Raster& swatch, const QString& path);
    void commit();

private:
    QString m_path;
    QSaveFile m_file;
};

} // namespace rainquill::cli
