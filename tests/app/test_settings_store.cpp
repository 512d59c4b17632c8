/*
 * Tests the settings store that the window and the text converter share. It covers loading and
 * saving the seven values and those kept beside them, and setting aside a file that cannot be used
 * as .bad under a free name with a fresh store written in its place. It also covers failing writes
 * and the lock, and checks that the converter paints the same swatch as the window from any store.
 * Each test gets a new SettingsFolder from init, and main points XDG_CONFIG_HOME at a temporary
 * directory before the application starts. Helpers turn a problem report into short words and a
 * settings text into a key map. Others paint the window's swatch from loaded settings and read the
 * converter's PPM output back as pixels.
 */
#include "app/settings/rainquill_error.h"
#include "app/settings/settings_store.h"
#include "app_test_support.h"
#include "swatch/ramp.h"
#include "swatch/renderers.h"

#include <QLockFile>
#include <QProcess>

#include <csignal>
#include <limits>
#include <optional>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace rainquill;

namespace {

// What the load found wrong, one word for the file as a whole and "KEY reason" for each value.
QStringList problems(const SettingsProblem& problem)
{
    QStringList found;
    // File-wide findings come first, then the values in the order the load reported them.
    if (problem.unreadable)
        found << QStringLiteral("unreadable");
    if (problem.damaged)
        found << QStringLiteral("damaged");
    for (const SettingsProblem::Value& value : problem.values) {
        // Missing gives "missing" and WrongType gives "type". Every other reason gives "invalid",
        // so a row such as "Color2 type" names both the key and the kind of fault.
        const char* reason = value.reason == SettingsProblem::Reason::Missing     ? "missing"
                             : value.reason == SettingsProblem::Reason::WrongType ? "type"
                                                                                  : "invalid";
        found << value.key + u' ' + QLatin1String(reason);
    }
    return found;
}

// A settings file's values by key ("Group/Key" outside [General]), as the text has them.
QMap<QByteArray, QByteArray> storeValues(const QByteArray& text)
{
    // Comparing as maps ignores the order in which the store writes its keys. Values keep their
    // quotes exactly as written.
    QMap<QByteArray, QByteArray> values;
    QByteArray group;
    for (const QByteArray& line : text.split('\n')) {
        if (line.startsWith('[')) {
            // "[General]" clears the prefix, and "[MoreFormats]" turns "Bold=true" into the key
            // "MoreFormats/Bold" with the value "true".
            group = line == "[General]" ? QByteArray() : line.mid(1, line.size() - 2) + '/';
        } else if (const qsizetype equals = line.indexOf('='); equals > 0) {
            values.insert(group + line.left(equals), line.mid(equals + 1));
        }
    }
    return values;
}

// The swatch the window paints from its settings: the ramp when that is chosen, else the style.
Raster windowSwatch(const StoredSettings& settings)
{
    Raster swatch(kSwatchSide, kSwatchSide);
    // The ramp is painted only when chosenStyle picks it, and it uses the stored mixing.
    if (chosenStyle(settings) == kRampStyle) {
        paintRamp(swatch, settings.ramp, settings.mixing);
    } else {
        SlotColours slotColours{};
        // The stored colours are 32-bit integers, converted one by one into the slot colours that
        // the style painter takes.
        for (std::size_t i = 0; i < slotColours.size(); ++i)
            slotColours[i] = Colour(settings.colours[i]);
        paintStyle(settings.selectStyle, swatch, slotColours, settings.mixing);
    }
    return swatch;
}

// The pixels of a binary PPM file as the converter writes its swatch: "P6", width, height, 255,
// then the bytes, red first.
std::optional<Raster> readPpm(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    // The header is fixed to 88 by 88. A file with any other header, or with too few or too many
    // pixel bytes, gives nullopt instead of a partial raster.
    const QByteArray header = "P6\n88 88\n255\n";
    if (!bytes.startsWith(header) || bytes.size() != header.size() + 88 * 88 * 3)
        return std::nullopt;
    Raster swatch(kSwatchSide, kSwatchSide);
    const auto* pixel = reinterpret_cast<const unsigned char*>(bytes.constData() + header.size());
    for (int y = 0; y < kSwatchSide; ++y) {
        for (int x = 0; x < kSwatchSide; ++x, pixel += 3)
            swatch.setPixel(x, y, rgb(pixel[0], pixel[1], pixel[2]));
    }
    return swatch;
}

} // namespace

class TestSettingsStore : public QObject
{
    Q_OBJECT

private:
    // A new one each test, from init. storeFile, readStore and writeStore go through it.
    std::optional<SettingsFolder> m_folder;

private slots:
    void initTestCase()
    {
        // Before any test moves the store: where the program keeps it.
        QCOMPARE(SettingsFileName(), qEnvironmentVariable("XDG_CONFIG_HOME") +
                                         QStringLiteral("/Marrowfen/BrindleboxPro11.conf"));
    }

    void init() { m_folder.emplace(); }

    void firstLoadCreatesSevenZeros()
    {
        // With no store present, the load reports no problem and returns zeros.
        const LoadedSettings loaded = LoadSettings();
        QCOMPARE(loaded.settings.selectStyle, 0);
        QCOMPARE(loaded.settings.colours, (std::array<std::int32_t, 6>{}));
        QVERIFY(!loaded.problem.any());

        // The first load has written exactly seven keys, each with the text "0".
        QSettings written(m_folder->storeFile(), QSettings::IniFormat);
        const QStringList names{"Color1", "Color2", "Color3",     "Color4",
                                "Color5", "Color6", "SelectStyle"};
        QCOMPARE(written.allKeys().size(), names.size());
        for (const QString& name : names)
            QCOMPARE(written.value(name).toString(), QStringLiteral("0"));
    }

    void valuesComeBackAsSaved()
    {
        StoredSettings saved;
        // -1 is the value the converter rows call "no style". It must come back unchanged.
        saved.selectStyle = -1;
        saved.colours = {255, 65280, 16711680, 16777215, 0, 0x7F7F7F};
        SaveSettings(saved);
        // Colours are written as decimal text, one key per line.
        QVERIFY(m_folder->readStore().contains("Color3=16711680\n"));

        const LoadedSettings loaded = LoadSettings();
        QCOMPARE(loaded.settings.selectStyle, saved.selectStyle);
        QCOMPARE(loaded.settings.colours, saved.colours);
        QVERIFY(!loaded.problem.any());

        // A second save replaces the values, it does not add to them.
        saved.selectStyle = 6;
        SaveSettings(saved);
        QCOMPARE(LoadSettings().settings.selectStyle, 6);
    }

    // A value that cannot be used keeps its first-start value and the others are used; the file
    // as found is kept as .bad and a fresh store holds what was used.
    void badValuesAreSetAside_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("problems");
        QTest::addColumn<QByteArray>("fresh"); // the new store's values

        // The colourful store with one line replaced or removed. Called empty, it gives that store
        // unchanged.
        const auto store = [](const QByteArray& change = QByteArray()) {
            return SettingsFolder::colourfulStore(change);
        };
        // A word, a fraction, hexadecimal text, an empty value, a list and a number beyond 32 bits
        // all fail as the wrong type. Each one's fresh value is 0.
        QTest::newRow("word") << store("Color2=abc") << QStringList{"Color2 type"}
                              << store("Color2=0");
        QTest::newRow("fraction") << store("Color2=1.5") << QStringList{"Color2 type"}
                                  << store("Color2=0");
        QTest::newRow("hexadecimal")
            << store("Color2=0x10") << QStringList{"Color2 type"} << store("Color2=0");
        QTest::newRow("empty") << store("Color2=") << QStringList{"Color2 type"}
                               << store("Color2=0");
        QTest::newRow("list") << store("Color2=1, 2") << QStringList{"Color2 type"}
                              << store("Color2=0");
        QTest::newRow("above 32 bits")
            << store("Color2=4294967296") << QStringList{"Color2 type"} << store("Color2=0");
        // One below the smallest 32-bit integer, so it fails as a type, not as a range.
        QTest::newRow("below 32 bits") << store("SelectStyle=-2147483649")
                                       << QStringList{"SelectStyle type"} << store("SelectStyle=0");
        QTest::newRow("missing") << store("Color4") << QStringList{"Color4 missing"}
                                 << store("Color4=0");
        // Well-typed values outside their range are invalid. A style below -1 or past the list is
        // invalid, as is a colour that is negative or above 16777215.
        QTest::newRow("style past the list")
            << store("SelectStyle=7") << QStringList{"SelectStyle invalid"}
            << store("SelectStyle=0");
        QTest::newRow("style below none")
            << store("SelectStyle=-2") << QStringList{"SelectStyle invalid"}
            << store("SelectStyle=0");
        QTest::newRow("colour above 24 bits")
            << store("Color1=16777216") << QStringList{"Color1 invalid"} << store("Color1=0");
        QTest::newRow("negative colour")
            << store("Color6=-1") << QStringList{"Color6 invalid"} << store("Color6=0");
        // SelectStyle is reported before the colours, and the colours in their numbers' order. The
        // good values 1, 5 and 6 are kept in the fresh store and each bad or missing one becomes
        // 0.
        QTest::newRow("several, in the order read")
            << QByteArray("[General]\nColor1=255\nColor2=two\nColor4=-4\nColor5=5\nColor6=6\n"
                          "SelectStyle=abc\n")
            << QStringList{"SelectStyle type", "Color2 type", "Color3 missing", "Color4 invalid"}
            << QByteArray("[General]\nColor1=255\nColor2=0\nColor3=0\nColor4=0\nColor5=5\n"
                          "Color6=6\nSelectStyle=0\n");
        const QStringList allMissing{"SelectStyle missing", "Color1 missing", "Color2 missing",
                                     "Color3 missing",      "Color4 missing", "Color5 missing",
                                     "Color6 missing"};
        // A file with nothing readable reports all seven as missing, and the fresh store is the
        // plain first-start store.
        QTest::newRow("empty file") << QByteArray() << allMissing << SettingsFolder::store();
        QTest::newRow("garbage bytes")
            << QByteArray::fromHex("89504e470d0a1a0a00ff13fe7f80c3283d00e2822800") << allMissing
            << SettingsFolder::store();
        // A broken heading marks the file damaged with no per-value reason. The fresh store drops
        // the lines after the heading.
        QTest::newRow("broken group heading") << store() + "[Broken\nAutoConvert=true\n"
                                              << QStringList{"damaged"} << store();

        // The values kept beside the seven: a bad one is left out, the others are kept.
        QTest::newRow("unknown mixing")
            << store() + "Mixing=purple\nAutoConvert=true\n"
            << QStringList{"Mixing invalid"} << store() + "AutoConvert=true\n";
        QTest::newRow("custom colour above 24 bits")
            << store() + "CustomColor3=16777216\nCustomColor4=255\n"
            << QStringList{"CustomColor3 invalid"} << store() + "CustomColor4=255\n";
        QTest::newRow("not a flag") << store() + "AutoConvert=yes\n"
                                    << QStringList{"AutoConvert invalid"} << store();
        // A flag must read true or false, so 1 is invalid for Bold while Italic=true is kept.
        QTest::newRow("flag as a number")
            << store() + "[MoreFormats]\nBold=1\nItalic=true\n"
            << QStringList{"MoreFormats/Bold invalid"} << store() + "[MoreFormats]\nItalic=true\n";
        QTest::newRow("negative length") << store() + "[MoreFormats]\nMaxLength=-5\n"
                                         << QStringList{"MoreFormats/MaxLength invalid"} << store();
        QTest::newRow("negative line length")
            << store() + "[MoreFormats]\nMaxLength=40\nMaxLineLength=-1\n"
            << QStringList{"MoreFormats/MaxLineLength invalid"}
            << store() + "[MoreFormats]\nMaxLength=40\n";
        QTest::newRow("unknown target") << store() + "[MoreFormats]\nTarget=nonsense\n"
                                        << QStringList{"MoreFormats/Target invalid"} << store();
        // A converter's target that the fifth tab does not offer would be replaced there by the
        // tab's first without a word.
        QTest::newRow("target only the converter writes")
            << store() + "[MoreFormats]\nTarget=ansi\nBold=true\n"
            << QStringList{"MoreFormats/Target invalid"} << store() + "[MoreFormats]\nBold=true\n";
        QTest::newRow("template as a list")
            << store() + "[MoreFormats]\nTemplateClose=[/c]\nTemplateOpen=a, b\n"
            << QStringList{"MoreFormats/TemplateOpen type"}
            << store() + "[MoreFormats]\nTemplateClose=[/c]\n";
    }

    void badValuesAreSetAside()
    {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, problems);
        QFETCH(QByteArray, fresh);
        m_folder->writeStore(content);
        const QString kept = m_folder->storeFile() + QStringLiteral(".bad");

        const LoadedSettings loaded = LoadSettings();

        // The local from QFETCH shadows the helper of the same name, so the helper is reached
        // through the global scope.
        QCOMPARE(::problems(loaded.problem), problems);
        QCOMPARE(loaded.problem.fileName, m_folder->storeFile());
        QCOMPARE(loaded.problem.keptAs, kept);
        QCOMPARE(loaded.problem.writeFailure, QString());
        QFile keptFile(kept);
        QVERIFY(keptFile.open(QIODevice::ReadOnly));
        // The set-aside file holds the exact bytes that were found, garbage included.
        QCOMPARE(keptFile.readAll(), content);
        QCOMPARE(storeValues(m_folder->readStore()), storeValues(fresh));
        // What the load returned is what the fresh store holds, and that reads cleanly.
        const LoadedSettings again = LoadSettings();
        QVERIFY(!again.problem.any());
        QCOMPARE(again.settings.selectStyle, loaded.settings.selectStyle);
        QCOMPARE(again.settings.colours, loaded.settings.colours);
        QCOMPARE(again.settings.customColours, loaded.settings.customColours);
        QCOMPARE(again.settings.moreFormats.formatting, loaded.settings.moreFormats.formatting);
        QCOMPARE(again.settings.moreFormats.templateClose,
                 loaded.settings.moreFormats.templateClose);
    }

    // The converter reads the window's settings by the window's own rules: for each file, however
    // bad, its swatch is the one the window paints from what it reads.
    void converterStartsFromTheWindowsColours_data()
    {
        QTest::addColumn<QByteArray>("content");
        // A file Qt's settings would fall back on for keys the store leaves out, and where it is
        // (beside the store's folder, or in the system's configuration folder).
        QTest::addColumn<QString>("fallbackFile");
        QTest::addColumn<QByteArray>("fallback");
        // Adds one row. The fallback file and its text are empty unless a row gives them.
        const auto row = [](const char* name, const QByteArray& content,
                            const QString& fallbackFile = QString(),
                            const QByteArray& fallback = QByteArray()) {
            QTest::newRow(name) << content << fallbackFile << fallback;
        };
        const auto store = [](const QByteArray& change = QByteArray()) {
            return SettingsFolder::colourfulStore(change);
        };
        const QByteArray ramp = "[Ramp]\nStops=\"FF0000,00FF00@30,0000FF\"\nChosen=true\n";
        row("as the window writes it", store());
        row("no style", store("SelectStyle=-1"));
        row("style past the list", store("SelectStyle=9"));
        row("style below none", store("SelectStyle=-2"));
        row("style beyond 32 bits", store("SelectStyle=4294967296"));
        row("negative colour", store("Color1=-1"));
        row("colour above 24 bits", store("Color3=16777216"));
        row("colour as a word", store("Color2=red"));
        row("colour as a list", store("Color2=1, 2"));
        row("colour missing", store("Color4"));
        row("OKLab mixing", store() + "Mixing=oklab\n");
        // The mixing name is matched case by case, so "OKLab" is unknown while "oklab" is the
        // OKLab mixing.
        row("unknown mixing", store() + "Mixing=OKLab\n");
        row("empty file", QByteArray());
        row("garbage bytes", QByteArray::fromHex("89504e470d0a1a0a00ff13fe7f80c3283d00e2822800"));
        row("broken group heading", store() + "[Broken\nColor1=7\n");
        row("ramp chosen", store() + ramp);
        row("ramp chosen, OKLab, running down", store() + "Mixing=oklab\n" + ramp + "Down=true\n");
        row("ramp chosen beside a bad style", store("SelectStyle=12") + ramp);
        // A stop place past 100 and a one-colour ramp test the ramp rules that both programs
        // share.
        row("ramp past 100", store() + QByteArray(ramp).replace("@30", "@130"));
        row("ramp of one colour", store() + "[Ramp]\nStops=00FF00\nChosen=true\n");
        row("ramp chosen by a bad word",
            store() + QByteArray(ramp).replace("Chosen=true", "Chosen=1"));
        // What the store leaves out is its default, never taken from another file.
        const QByteArray elsewhere = "[General]\nMixing=oklab\nColor4=16711935\n" + ramp;
        row("organisation's file beside the store's folder", store(),
            QStringLiteral("Marrowfen.conf"), elsewhere);
        row("the program's file in the system's folder", store("Color4"),
            QStringLiteral("system/Marrowfen/BrindleboxPro11.conf"), elsewhere);
        row("organisation's file in the system's folder", store(),
            QStringLiteral("system/Marrowfen.conf"), elsewhere);
    }

    void converterStartsFromTheWindowsColours()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, fallbackFile);
        QFETCH(QByteArray, fallback);
        m_folder->writeStore(content);
        const QString systemFolder = m_folder->path() + QStringLiteral("/system");
        // Points this process's system-scope settings at the test's own folder, so LoadSettings
        // here looks where the converter's XDG_CONFIG_DIRS points.
        QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, systemFolder);
        if (!fallbackFile.isEmpty()) {
            const QFileInfo place(m_folder->path() + u'/' + fallbackFile);
            QVERIFY(QDir().mkpath(place.path()));
            QFile file(place.filePath());
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(fallback);
        }
        const QString swatchFile = m_folder->path() + QStringLiteral("/swatch.ppm");

        QProcess converter;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Qt looks for system-scope settings under XDG_CONFIG_DIRS on Unix. Setting it keeps the
        // converter from finding the machine's real files.
        environment.insert(QStringLiteral("XDG_CONFIG_DIRS"), systemFolder);
        converter.setProcessEnvironment(environment);
        converter.start(QStringLiteral(RAINQUILL_TEXT_PROGRAM),
                        {QStringLiteral("--swatch"), swatchFile});
        // One line of text is enough, since only the swatch file is compared.
        converter.write("a\n");
        converter.closeWriteChannel();
        QVERIFY(converter.waitForFinished(60000));
        QCOMPARE(converter.exitCode(), 0);
        // The store's bytes are compared before LoadSettings runs below. That load may set a bad
        // file aside and write a fresh store, so it must come after the converter has read the
        // original.
        QCOMPARE(m_folder->readStore(), content); // the converter only reads
        const std::optional<Raster> converted = readPpm(swatchFile);
        QVERIFY(converted);

        const StoredSettings window = LoadSettings().settings;
        const Raster expected = windowSwatch(window);
        for (int y = 0; y < kSwatchSide; ++y) {
            for (int x = 0; x < kSwatchSide; ++x) {
                // The first pixel that differs fails the test, giving its place and both colours
                // in six hex digits.
                if (converted->pixel(x, y) != expected.pixel(x, y))
                    QFAIL(qPrintable(QStringLiteral("(%1, %2): the converter has %3, the window %4")
                                         .arg(x)
                                         .arg(y)
                                         .arg(converted->pixel(x, y), 6, 16, QLatin1Char('0'))
                                         .arg(expected.pixel(x, y), 6, 16, QLatin1Char('0'))));
            }
        }
    }

    // Something other than a file that can be read in the store's place: nothing is read, and it
    // is moved aside as it is. A pipe is never opened (reading one waits for a writer).
    void unreadableStoreIsSetAside_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("folder") << QStringLiteral("folder");
        QTest::newRow("pipe") << QStringLiteral("pipe");
        QTest::newRow("dangling link") << QStringLiteral("link");
    }

    void unreadableStoreIsSetAside()
    {
        QFETCH(QString, kind);
        const QString file = m_folder->storeFile();
        QVERIFY(QDir().mkpath(m_folder->storeFolder()));
        // Three kinds of non-file: a folder with something inside it, a named pipe, and a symbolic
        // link to a path that does not exist.
        if (kind == QLatin1String("folder"))
            QVERIFY(QDir().mkpath(file + QStringLiteral("/inside")));
        else if (kind == QLatin1String("pipe"))
            QCOMPARE(mkfifo(QFile::encodeName(file).constData(), 0600), 0);
        else
            QVERIFY(QFile::link(m_folder->path() + QStringLiteral("/nowhere"), file));

        // The store's path is still the one under the test's folder, whatever now occupies it.
        QCOMPARE(SettingsFileName(), file);
        const LoadedSettings loaded = LoadSettings();

        // Nothing is read from it, so only the file-wide word is reported and the colours stay
        // zero.
        QCOMPARE(problems(loaded.problem), QStringList{QStringLiteral("unreadable")});
        QCOMPARE(loaded.settings.colours, (std::array<std::int32_t, 6>{}));
        const QFileInfo kept(file + QStringLiteral(".bad"));
        QCOMPARE(loaded.problem.keptAs, kept.filePath());
        // The thing is moved as it was. The folder keeps its content, the pipe is still neither
        // file nor folder, and the link is still a link.
        if (kind == QLatin1String("folder"))
            QVERIFY(QFileInfo::exists(kept.filePath() + QStringLiteral("/inside")));
        else if (kind == QLatin1String("pipe"))
            QVERIFY(kept.exists() && !kept.isFile() && !kept.isDir());
        else
            QVERIFY(kept.isSymLink());
        // A plain first-start store is written where the thing was.
        QCOMPARE(m_folder->readStore(), SettingsFolder::store());
    }

    // An earlier .bad is never replaced: the next free name is taken.
    void setAsideTakesAFreeName()
    {
        const QString file = m_folder->storeFile();
        // An earlier .bad file and a .bad.2 folder are already there, so the next free name is
        // .bad.3.
        m_folder->writeStore("earlier");
        QVERIFY(QFile::rename(file, file + QStringLiteral(".bad")));
        QVERIFY(QDir().mkpath(file + QStringLiteral(".bad.2")));
        m_folder->writeStore(SettingsFolder::store("Color1=red"));

        QCOMPARE(LoadSettings().problem.keptAs, file + QStringLiteral(".bad.3"));

        QFile earlier(file + QStringLiteral(".bad"));
        QVERIFY(earlier.open(QIODevice::ReadOnly));
        QCOMPARE(earlier.readAll(), QByteArray("earlier"));
        QVERIFY(QFileInfo(file + QStringLiteral(".bad.2")).isDir());
        QFile kept(file + QStringLiteral(".bad.3"));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), SettingsFolder::store("Color1=red"));
    }

    void storeThatCannotBeWritten()
    {
        // A file where the folder should be: the store can be neither created nor written.
        QFile blocker(m_folder->storeFolder());
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // The exact message the store reports for a failed write, spaces included.
        const QString message = QStringLiteral("Failed to set data for ' Color1 '");

        // The first start goes on with its defaults.
        const LoadedSettings loaded = LoadSettings();
        QCOMPARE(loaded.problem.writeFailure, message);
        // A failed write on first start is not a failed read. The load still returns its defaults.
        QVERIFY(!loaded.problem.readFailed());
        QCOMPARE(loaded.settings.colours, (std::array<std::int32_t, 6>{}));
        // A save must throw RainquillError with the same message. Returning normally fails the
        // test.
        try {
            SaveSettings(StoredSettings{});
            QFAIL("the save reported success");
        } catch (const RainquillError& e) {
            QCOMPARE(e.message(), message);
        }
    }

    void writeWaitsForTheLockOnlySoLong_data()
    {
        QTest::addColumn<bool>("firstStart");
        QTest::addColumn<bool>("lockFolder"); // else a stale lock file of an ended process
        QTest::addColumn<bool>("writes");
        QTest::newRow("save, lock that is a folder") << false << true << false;
        QTest::newRow("first start, lock that is a folder") << true << true << false;
        QTest::newRow("save, stale lock") << false << false << true;
        QTest::newRow("first start, stale lock") << true << false << true;
    }

    void writeWaitsForTheLockOnlySoLong()
    {
        QFETCH(bool, firstStart);
        QFETCH(bool, lockFolder);
        QFETCH(bool, writes);
        StoredSettings first;
        first.colours[0] = 255;
        // Only the save rows first write a store, so there is an old file to keep.
        if (!firstStart)
            SaveSettings(first);
        const QByteArray before = m_folder->readStore();
        const QString lockPath = m_folder->storeFile() + QStringLiteral(".lock");
        QVERIFY(QDir().mkpath(m_folder->storeFolder()));
        if (lockFolder) {
            // A folder at the lock's path cannot be taken over as a lock, so the write gives up
            // with the failure message.
            QVERIFY(QDir().mkpath(lockPath));
        } else {
            // A lock as Qt writes it, left behind by a process that has ended.
            QByteArray content;
            {
                // The lock is taken and read while held. Leaving the block releases it, and the
                // file is written anew below from the bytes read.
                QLockFile held(lockPath);
                QVERIFY(held.tryLock());
                QFile file(lockPath);
                QVERIFY(file.open(QIODevice::ReadOnly));
                content = file.readAll();
            }
            // Replaces the first line, the process id in Qt's lock file, with 2147483647, so the
            // lock reads as left by a process that has ended.
            content.replace(0, content.indexOf('\n'), "2147483647");
            QFile file(lockPath);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }

        StoredSettings second;
        second.colours[0] = 65280;
        QString failure;
        try {
            if (firstStart)
                failure = LoadSettings().problem.writeFailure;
            else
                SaveSettings(second);
        } catch (const RainquillError& e) {
            failure = e.message();
        }

        // When the write gives up, the failure message is reported and the store keeps its bytes
        // from before.
        if (!writes) {
            QCOMPARE(failure, QStringLiteral("Failed to set data for ' Color1 '"));
            QCOMPARE(m_folder->readStore(), before);
            return;
        }
        QCOMPARE(failure, QString());
        // A first start writes its zero defaults and a save writes 65280. Either way the lock file
        // is gone afterwards.
        QCOMPARE(LoadSettings().settings.colours[0], firstStart ? 0 : 65280);
        QVERIFY(!QFileInfo::exists(lockPath));
    }

    // The values kept beside the seven come back as saved; a store that leaves them out gives
    // their defaults.
    void keptBesideTheSevenComeBack()
    {
        StoredSettings saved;
        saved.colours[2] = 0x336699;
        saved.mixing = Mixing::Oklab;
        saved.customColours[0] = 0x112233;
        saved.customColours[15] = 0;
        saved.autoConvert = true;
        // The fields in order: target, formatting bits, plain spaces, maximum length, template
        // open, template close, line end and maximum line length. These match the checks below.
        saved.moreFormats = {QStringLiteral("minecraft-hex"),
                             0b1001u,
                             true,
                             256,
                             QStringLiteral("[c={HEX}]"),
                             QStringLiteral("[/c]"),
                             QStringLiteral("<br>"),
                             200};
        SaveSettings(saved);
        const StoredSettings loaded = LoadSettings().settings;
        QCOMPARE(loaded.colours, saved.colours);
        QCOMPARE(loaded.mixing, Mixing::Oklab);
        QCOMPARE(loaded.customColours, saved.customColours);
        QVERIFY(loaded.autoConvert);
        const MoreFormatsSettings& more = loaded.moreFormats;
        QCOMPARE(more.target, saved.moreFormats.target);
        QCOMPARE(more.formatting, 0b1001u);
        QVERIFY(more.plainSpaces);
        QCOMPARE(more.maxLength, 256);
        QCOMPARE(more.maxLineLength, 200);
        QCOMPARE(more.templateOpen + more.templateClose + more.templateLineEnd,
                 QStringLiteral("[c={HEX}][/c]<br>"));

        // Saving the defaults writes only the seven values, not the extras, so a store without
        // them must load as these defaults.
        SaveSettings(StoredSettings{});
        QCOMPARE(m_folder->readStore(), SettingsFolder::store());
        const StoredSettings defaults = LoadSettings().settings;
        QCOMPARE(defaults.mixing, Mixing::Standard);
        QVERIFY(!defaults.customColours[0]);
        QVERIFY(!defaults.autoConvert);
        QVERIFY(defaults.moreFormats.target.isEmpty());
    }

    // The write fails part way (a file size limit binds every user, root too): the store keeps
    // what it held.
    void failedSaveLeavesTheOldStoreWhole()
    {
        StoredSettings first;
        first.colours[0] = 255;
        SaveSettings(first);
        const QByteArray before = m_folder->readStore();

        // The size limit is set in a forked child, so the test process itself can still write.
        const pid_t child = fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            // The limit is 16 bytes, which is too small for a whole store.
            std::signal(SIGXFSZ, SIG_IGN); // a write past the limit fails instead of ending us
            const rlimit limit{16, 16};
            setrlimit(RLIMIT_FSIZE, &limit);
            StoredSettings second;
            second.colours[0] = 65280;
            int status = 1;
            try {
                SaveSettings(second);
            } catch (const RainquillError& error) {
                // The child exits with 0 when the save failed with the expected message, 2 for any
                // other error, and 1 if the save reported success.
                status =
                    error.message() == QLatin1String("Failed to set data for ' Color1 '") ? 0 : 2;
            }
            // _exit ends the child without running the exit handlers and destructors it shares
            // with the parent.
            _exit(status);
        }
        int status = -1;
        QCOMPARE(waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0); // the save failed, and said so
        // The parent sees the store as it was after the first save.
        QCOMPARE(m_folder->readStore(), before);
        QCOMPARE(LoadSettings().settings.colours[0], 255);
    }
};

int main(int argc, char** argv)
{
    // The temporary folder lives until main returns. XDG_CONFIG_HOME is set before the application
    // object exists, so every test's store falls under it.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    QCoreApplication app(argc, argv);
    TestSettingsStore test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_settings_store.moc"
