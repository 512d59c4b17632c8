// Time from starting a program to its window painted on screen: Rainquill against a bare Qt
// Widgets window, started in turns. Run it on a display (tests/run-under-xvfb.sh gives it one):
//
//   tests/run-under-xvfb.sh build/bench/rainquill-startup-bench [--runs N]
//
// Each start is a fresh process with its own settings folder; the window says "shown" on standard
// output once painted (RAINQUILL_STARTUP_PROBE), and the process is ended then. Rainquill starts
// twice a run: with no presets saved, and with ten thousand, which should cost it next to nothing.

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kTimeoutMs = 60'000;

constexpr int kManyPresets = 10'000;

// A presets file of that many saved presets.
QByteArray manyPresets(int count)
{
    QJsonArray presets;
    for (int i = 0; i < count; ++i) {
        presets.append(QJsonObject{
            {QStringLiteral("name"), QStringLiteral("Preset %1").arg(i)},
            {QStringLiteral("style"), i % 7},
            {QStringLiteral("colors"),
             QJsonArray{QStringLiteral("#FF0000"), QStringLiteral("#00FF00"),
                        QStringLiteral("#0000FF"), QStringLiteral("#FFFF00"),
                        QStringLiteral("#00FFFF"), QStringLiteral("#%1").arg(i % 0x1000000, 6, 16,
                                                                            QLatin1Char('0'))}}});
    }
    return QJsonDocument(QJsonObject{{QStringLiteral("format"), QStringLiteral("rainquill-presets")},
                                     {QStringLiteral("version"), 1},
                                     {QStringLiteral("presets"), presets}})
        .toJson();
}

// Milliseconds until the program says "shown"; -1 when it does not. A presets file, when given,
// is in the settings folder the program finds.
double timeToShown(const QString& program, const QByteArray& presetsFile = QByteArray())
{
    QTemporaryDir config;
    if (!presetsFile.isEmpty()) {
        QDir(config.path()).mkpath(QStringLiteral("Marrowfen"));
        QFile file(config.filePath(QStringLiteral("Marrowfen/presets.json")));
        if (file.open(QIODevice::WriteOnly))
            file.write(presetsFile);
    }
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("RAINQUILL_STARTUP_PROBE"), QStringLiteral("1"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    process.start(program, {});
    double ms = -1;
    while (clock.elapsed() < kTimeoutMs && process.state() != QProcess::NotRunning) {
        process.waitForReadyRead(100);
        if (process.readAll().contains("shown")) {
            ms = double(clock.nsecsElapsed()) / 1e6;
            break;
        }
    }
    process.kill();
    process.waitForFinished();
    return ms;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? -1 : values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int runs = 5;
    const QStringList args = QCoreApplication::arguments();
    if (args.size() == 3 && args[1] == QLatin1String("--runs"))
        runs = std::max(1, args[2].toInt());
    const QByteArray presets = manyPresets(kManyPresets);
    std::vector<double> rainquill, withPresets, bare;
    for (int run = 0; run < runs; ++run) {
        rainquill.push_back(timeToShown(QStringLiteral(RAINQUILL_PATH)));
        withPresets.push_back(timeToShown(QStringLiteral(RAINQUILL_PATH), presets));
        bare.push_back(timeToShown(QStringLiteral(BARE_WINDOW_PATH)));
        std::printf("run %d: rainquill %.0f ms, with %d presets %.0f ms, bare window %.0f ms\n",
                    run + 1, rainquill.back(), kManyPresets, withPresets.back(), bare.back());
        std::fflush(stdout);
    }
    const double r = median(rainquill), p = median(withPresets), b = median(bare);
    std::printf("median: rainquill %.0f ms, with %d presets %.0f ms, bare window %.0f ms, "
                "ratio %.2f\n",
                r, kManyPresets, p, b, b > 0 ? r / b : 0);
    const bool shown = *std::min_element(rainquill.begin(), rainquill.end()) > 0 &&
                       *std::min_element(withPresets.begin(), withPresets.end()) > 0 &&
                       *std::min_element(bare.begin(), bare.end()) > 0;
    return shown ? 0 : 1;
}
