#include "cli/json_runs.h"

#include "markup/colour_text.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace rainquill::cli {

void writeJsonRuns(ChunkedOutput& out, const ColouredLines& lines, std::string_view lineBreak)
{
    const QString textKey = QStringLiteral("text");
    const QString colorKey = QStringLiteral("color");

    out.append(std::string_view("{\"lines\":["));
    out.append(lineBreak);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Each line is a document of its own, so that a large input is never held as one.
        const std::u16string_view line = lines.line(i);
        QJsonArray runs;
        for (const ColourRun& run : lines.runs(i)) {
            const QString text(reinterpret_cast<const QChar*>(line.data() + run.begin),
                               static_cast<qsizetype>(run.length));
            const QString colour =
                QLatin1Char('#') + QString::fromStdString(ColourText(run.colour));
            runs.append(QJsonObject{{colorKey, colour}, {textKey, text}});
        }
        const QByteArray json = QJsonDocument(runs).toJson(QJsonDocument::Compact);
        out.append(std::string_view(json.constData(), static_cast<std::size_t>(json.size())));
        if (i + 1 < lines.size())
            out.append(std::string_view(","));
        out.append(lineBreak);
    }
    out.append(std::string_view("]}"));
    out.append(lineBreak);
}

} // namespace rainquill::cli
