/*
 * Tests the preset store and the settings file read and written beside it. Each test gets a fresh
 * temporary folder from init(), named in XDG_CONFIG_HOME so that the default presets path also
 * lands inside it. A test builds a PresetStore on a path, calls load() first, then calls add,
 * rename, replace, remove, move, import or export, each of which returns a PresetError. Results
 * are checked against a second store that rereads the same file, and against the file's raw bytes,
 * which shows that each accepted change is written at once and each refused one leaves the file
 * alone. The settings tests write through writeSettings and read back through readSettingsSnapshot
 * or a plain QSettings.
 */
#include "presets/preset_store.h"
#include "presets/settings_schema.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace rainquill;

namespace {

// Colours 2 to 6 are always the same fixed values, so only the first colour, the style and the
// background tell two presets apart. The name goes in exactly as given, so any trimming or
// cleaning seen afterwards comes from the store itself.
Preset preset(const QString& name, int style, Colour first, Colour background = kWhite)
{
    Preset p;
    p.name = name;
    p.style = style;
    p.colours = {first, 0x112233, 0x445566, 0x778899, 0xAABBCC, 0xDDEEFF};
    p.background = background;
    return p;
}

// A file that cannot be opened reads as "(missing)" rather than as empty bytes. That way a
// vanished file never matches an expected empty file, such as the "empty" row of badFileSetAside.
QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

// A failed QVERIFY or QCOMPARE here returns only from this helper. The failure is still recorded,
// but the calling test keeps running.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Only the stops from parseRamp are kept; the direction comes from the second argument instead.
// For example, rampOf("FF0000@10,00FF00,0000FF@90", true) gives three stops running down.
ColourRamp rampOf(const char* text, bool down = false)
{
    return ColourRamp{parseRamp(text).stops, down};
}

// QJsonValue::toInt gives 0 when "version" is missing or is not a number. A file that cannot be
// read therefore also reports version 0.
int fileVersion(const QString& path)
{
    return QJsonDocument::fromJson(contentsOf(path)).object().value("version").toInt();
}

// Lists the saved presets only, in store order. Built-ins never appear here, so a store holding
// nothing saved gives an empty list.
QStringList savedNames(const PresetStore& store)
{
    QStringList names;
    for (const Preset& p : store.savedPresets())
        names << p.name;
    return names;
}

// The presets file as README shows it.
const QByteArray kDocumentedFile = R"({
  "format": "rainquill-presets",
  "version": 1,
  "presets": [
    {
      "name": "Autumn",
      "style": 4,
      "colors": ["#FFB347", "#FF6961", "#8B4513", "#000000", "#000000", "#000000"],
      "background": "#FFFFFF"
    }
  ]
})";

} // namespace

// Registers PresetError so that it can be a QTest data column, as in refusals_data.
Q_DECLARE_METATYPE(rainquill::PresetError)

class TestPresets : public QObject
{
    Q_OBJECT

private slots:
    // QTest runs init before every test function, and before every data row of a data-driven one.
    void init();

    void builtIns();
    void saveLoadRenameDelete();
    void refusals_data();
    void refusals();
    void exportImportRoundTrip();
    void importClashingNames();
    void badFileSetAside_data();
    void badFileSetAside();
    void badFileAlreadySetAsideOnce();
    void fileKeptWhenItCannotBeReplaced();
    void failedWriteChangesNothing();
    void namesCleaned_data();
    void namesCleaned();
    void namesCleanedOnSaveImportAndLoad();
    void importTakesAThousandAFile();
    void manyOfOneNameLoad();
    void removeAndMoveMany();
    void fileNamesFromPresetNames_data();
    void fileNamesFromPresetNames();

    void settingsKeepTheRamp();
    void olderReaderReadsSettingsWithARamp_data();
    void olderReaderReadsSettingsWithARamp();
    void settingsSnapshot_data();
    void settingsSnapshot();

private:
    // Joins a name onto the current test's temporary folder. Only valid after init has run.
    QString path(const QString& name) const { return m_dir->filePath(name); }

    // Replaced in each init. Destroying the old QTemporaryDir removes its folder, so no file
    // carries over from one test or row to the next.
    std::unique_ptr<QTemporaryDir> m_dir;
};

// Setting XDG_CONFIG_HOME makes presetsFilePath() resolve under the temporary folder, so a store
// with no path given never touches the real configuration.
void TestPresets::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    qputenv("XDG_CONFIG_HOME", m_dir->path().toLocal8Bit());
}

// Checks the built-ins: seven of them in a fixed order, each with a display name different from
// its id. A default store resolves its path through XDG_CONFIG_HOME, and loading only the
// built-ins writes nothing.
void TestPresets::builtIns()
{
    QCOMPARE(presetsFilePath(), path(QStringLiteral("Marrowfen/presets.json")));

    PresetStore store;
    store.load();
    QStringList ids;
    for (const Preset& p : store.presets()) {
        QVERIFY(p.isBuiltIn());
        QVERIFY(p.style >= 0 && p.style <= 6);
        QVERIFY(!p.displayName().isEmpty() && p.displayName() != p.name);
        ids << p.name;
    }
    QCOMPARE(ids,
             (QStringList{"rainbow", "sunset", "ocean", "forest", "neon", "pastel", "aurora"}));
    // The rainbow is a ramp of its seven colours along the line; the style beside it stays.
    const Preset rainbow = *store.find(QStringLiteral("rainbow"));
    // presetStyle reports the ramp because rainbow carries one, while the plain style field still
    // holds 6.
    QCOMPARE(presetStyle(rainbow), kRampStyle);
    QCOMPARE(rainbow.style, 6);
    QCOMPARE(rampText(rainbow.ramp->stops), "FF0000,FF7F00,FFFF00,00FF00,0000FF,4B0082,9400D3");
    QVERIFY(!rainbow.ramp->down);
    QCOMPARE(store.find(QStringLiteral("sunset"))->ramp->stops.size(), std::size_t(5));
    // Found by id and by display name; no file is written for them.
    QCOMPARE(store.find(QStringLiteral("彩虹"))->name, QStringLiteral("rainbow"));
    QCOMPARE(store.find(QStringLiteral("neon"))->background, kBlack);
    // Loading when no presets file exists writes no file, and a missing file is not reported as a
    // load problem.
    QVERIFY(!QFile::exists(presetsFilePath()));
    QVERIFY(!store.takeLoadProblem());
}

// Each change made through store is seen by reread right after its own call, so every accepted
// operation writes the file at once. Calling reread.load() again replaces what reread held rather
// than adding to it.
void TestPresets::saveLoadRenameDelete()
{
    PresetStore store(path(QStringLiteral("presets.json")));
    store.load();
    // The surrounding spaces and the non-default background make the whole-preset comparison below
    // check both trimming and every other field in a single step.
    const Preset mine = preset(QStringLiteral("  Mine "), 5, 0x0000FF, 0x101010);
    QCOMPARE(store.add(mine), PresetError::None);
    QCOMPARE(store.add(preset(QStringLiteral("Second"), -1, 0)), PresetError::None);

    // What a fresh store reads back is what was saved, names trimmed, in the order saved.
    PresetStore reread(store.filePath());
    reread.load();
    QCOMPARE(savedNames(reread), (QStringList{"Mine", "Second"}));
    Preset expected = mine;
    expected.name = QStringLiteral("Mine");
    QCOMPARE(*reread.find(QStringLiteral("Mine")), expected);
    // presets() holds the built-ins together with the saved ones, here the seven built-ins plus
    // two.
    QCOMPARE(reread.presets().size(), builtInPresets().size() + 2);

    QCOMPARE(store.rename(QStringLiteral("Mine"), QStringLiteral("Ours")), PresetError::None);
    Preset changed = preset(QStringLiteral("Second"), 3, 0x00FF00);
    QCOMPARE(store.replace(changed), PresetError::None);
    reread.load();
    QCOMPARE(savedNames(reread), (QStringList{"Ours", "Second"}));
    QCOMPARE(*reread.find(QStringLiteral("Second")), changed);

    QCOMPARE(store.remove(QStringLiteral("Ours")), PresetError::None);
    reread.load();
    QCOMPARE(savedNames(reread), QStringList{"Second"});
    QVERIFY(!reread.takeLoadProblem());
}

// Each row gives an operation, the name it acts on, the new name (used by rename only) and the
// error expected. Names are trimmed before any check, so " 彩虹" clashes with the rainbow's display
// name. Built-ins are refused whether named by id or by display name.
void TestPresets::refusals_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("otherName");
    QTest::addColumn<PresetError>("error");

    QTest::newRow("add, empty name") << "add"
                                     << "   "
                                     << "" << PresetError::EmptyName;
    QTest::newRow("add, saved name") << "add"
                                     << "Mine"
                                     << "" << PresetError::NameTaken;
    QTest::newRow("add, built-in id") << "add"
                                      << "rainbow"
                                      << "" << PresetError::NameTaken;
    QTest::newRow("add, built-in name") << "add"
                                        << " 彩虹"
                                        << "" << PresetError::NameTaken;
    QTest::newRow("rename a built-in") << "rename"
                                       << "rainbow"
                                       << "x" << PresetError::BuiltIn;
    QTest::newRow("rename to a taken name") << "rename"
                                            << "Mine"
                                            << "Other" << PresetError::NameTaken;
    QTest::newRow("rename to nothing") << "rename"
                                       << "Mine"
                                       << " " << PresetError::EmptyName;
    // "mine" in lower case is NotFound even though "Mine" is saved, so lookups are case-sensitive.
    QTest::newRow("rename a missing one") << "rename"
                                          << "mine"
                                          << "x" << PresetError::NotFound;
    QTest::newRow("replace a built-in") << "replace"
                                        << "ocean"
                                        << "" << PresetError::BuiltIn;
    QTest::newRow("replace a missing one") << "replace"
                                           << "Gone"
                                           << "" << PresetError::NotFound;
    QTest::newRow("delete a built-in") << "remove"
                                       << "sunset"
                                       << "" << PresetError::BuiltIn;
    QTest::newRow("delete by display name") << "remove"
                                            << "日落"
                                            << "" << PresetError::BuiltIn;
    QTest::newRow("delete a missing one") << "remove"
                                          << "Gone"
                                          << "" << PresetError::NotFound;
    QTest::newRow("export a missing one") << "export"
                                          << "Gone"
                                          << "" << PresetError::NotFound;
}

// Saves "Mine" and "Other", then runs one refused operation. Neither the in-memory list nor the
// file's bytes may change, and a refused export must not create out.json.
void TestPresets::refusals()
{
    QFETCH(QString, operation);
    QFETCH(QString, name);
    QFETCH(QString, otherName);
    QFETCH(PresetError, error);

    PresetStore store(path(QStringLiteral("presets.json")));
    store.load();
    QCOMPARE(store.add(preset(QStringLiteral("Mine"), 0, 1)), PresetError::None);
    QCOMPARE(store.add(preset(QStringLiteral("Other"), 0, 2)), PresetError::None);
    const QByteArray before = contentsOf(store.filePath());
    const QList<Preset> savedBefore = store.savedPresets();

    // Any operation string not matched above falls through to export, which exports just the one
    // named preset.
    PresetError result = PresetError::None;
    if (operation == "add")
        result = store.add(preset(name, 1, 3));
    else if (operation == "rename")
        result = store.rename(name, otherName);
    else if (operation == "replace")
        result = store.replace(preset(name, 1, 3));
    else if (operation == "remove")
        result = store.remove(name);
    else
        result = store.exportTo(path(QStringLiteral("out.json")), {name});
    QCOMPARE(result, error);
    QCOMPARE(store.savedPresets(), savedBefore);
    QCOMPARE(contentsOf(store.filePath()), before);
    QVERIFY(!QFile::exists(path(QStringLiteral("out.json"))));
}

// Round trip between two stores in separate folders: export from one, import into the other, and
// expect equal saved lists, ramps included.
void TestPresets::exportImportRoundTrip()
{
    PresetStore mine(path(QStringLiteral("mine/presets.json")));
    mine.load();
    QCOMPARE(mine.add(preset(QStringLiteral("Warm"), 4, 0x0000FF, 0x202020)), PresetError::None);
    QCOMPARE(mine.add(preset(QStringLiteral("Cool"), 2, 0xFF0000)), PresetError::None);
    Preset ramped = preset(QStringLiteral("Ramped"), 1, 0x00FF00);
    // A place between whole percents goes out as a decimal and comes back to the same step.
    ramped.ramp = rampOf("FF0000,FF0000@40,00FF00@40,808080@66.6666667,0000FF@90,FFFFFF", true);
    QCOMPARE(mine.add(ramped), PresetError::None);

    // All saved presets, then one of them with a built-in, which goes out as a plain preset.
    // Only a file with a ramp needs the version that has them.
    QCOMPARE(mine.exportTo(path(QStringLiteral("all.json"))), PresetError::None);
    QCOMPARE(mine.exportTo(path(QStringLiteral("two.json")), {"Cool", "ocean"}), PresetError::None);
    // Version 2 is written only when a ramp is in the file. two.json holds "Cool" and "ocean" and
    // stays at version 1, even though the built-in "ocean" is exported from the store.
    QCOMPARE(fileVersion(path(QStringLiteral("all.json"))), 2);
    QCOMPARE(fileVersion(path(QStringLiteral("two.json"))), 1);

    PresetStore theirs(path(QStringLiteral("theirs/presets.json")));
    theirs.load();
    PresetImport added;
    // Into an empty store, everything is added in file order, with no renames.
    QCOMPARE(theirs.importFrom(path(QStringLiteral("all.json")), &added), PresetError::None);
    QCOMPARE(added.addedNames, (QStringList{"Warm", "Cool", "Ramped"}));
    QCOMPARE(added.renamed, 0);
    QCOMPARE(theirs.savedPresets(), mine.savedPresets());
    QCOMPARE(theirs.find(QStringLiteral("Ramped"))->ramp, ramped.ramp);

    // Only the built-in is new: its display name belongs to the built-in, so it gets " (2)".
    QCOMPARE(theirs.importFrom(path(QStringLiteral("two.json")), &added), PresetError::None);
    QCOMPARE(added.addedNames, QStringList{"海洋 (2)"});
    QCOMPARE(added.renamed, 1);
    QCOMPARE(added.alreadyThere, 1);
    Preset ocean = *theirs.find(QStringLiteral("ocean"));
    ocean.name = QStringLiteral("海洋 (2)");
    // The imported copy equals the built-in in every field except the name and builtInName, which
    // is null for a plain saved preset.
    ocean.builtInName = nullptr;
    QCOMPARE(*theirs.find(QStringLiteral("海洋 (2)")), ocean);

    // The documented format reads as written.
    writeFile(path(QStringLiteral("documented.json")), kDocumentedFile);
    QCOMPARE(theirs.importFrom(path(QStringLiteral("documented.json")), &added), PresetError::None);
    const Preset autumn = *theirs.find(QStringLiteral("Autumn"));
    QCOMPARE(autumn.style, 4);
    QCOMPARE(autumn.colours[0], rgb(0xFF, 0xB3, 0x47));
    QCOMPARE(autumn.colours[2], rgb(0x8B, 0x45, 0x13));
    QCOMPARE(autumn.background, kWhite);
}

// Trace of the naming: the first differing "Mine" becomes "Mine (3)" because "(2)" is already
// saved. The identical "Mine" is counted in alreadyThere. The next "Mine" becomes "Mine (4)".
// "forest" clashes with a built-in id and becomes "forest (2)". Colour(20) confirms that "(4)"
// went to the third preset in file order.
void TestPresets::importClashingNames()
{
    PresetStore store(path(QStringLiteral("presets.json")));
    store.load();
    const Preset mine = preset(QStringLiteral("Mine"), 0, 1);
    QCOMPARE(store.add(mine), PresetError::None);
    QCOMPARE(store.add(preset(QStringLiteral("Mine (2)"), 0, 2)), PresetError::None);

    // Two others called Mine, one named like a built-in, and one exactly as already saved.
    const QString shared = path(QStringLiteral("shared.json"));
    // writePresetFile returns a result whose error field is None when the file was written.
    QCOMPARE(writePresetFile(shared, {preset(QStringLiteral("Mine"), 1, 10), mine,
                                      preset(QStringLiteral("Mine"), 2, 20),
                                      preset(QStringLiteral("forest"), 3, 30)})
                 .error,
             PresetError::None);
    PresetImport added;
    QCOMPARE(store.importFrom(shared, &added), PresetError::None);
    QCOMPARE(added.addedNames, (QStringList{"Mine (3)", "Mine (4)", "forest (2)"}));
    QCOMPARE(added.renamed, 3);
    QCOMPARE(added.alreadyThere, 1);
    QCOMPARE(added.leftOut, 0);
    QCOMPARE(store.find(QStringLiteral("Mine (4)"))->colours[0], Colour(20));

    PresetStore reread(store.filePath());
    reread.load();
    QCOMPARE(savedNames(reread),
             (QStringList{"Mine", "Mine (2)", "Mine (3)", "Mine (4)", "forest (2)"}));
}

// presetNumber counts presets from 1 within the array; 0 means the fault lies outside every
// preset. brokenJson is true only when the bytes fail to parse as JSON at all, the only case that
// carries a byte offset and system text.
void TestPresets::badFileSetAside_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<int>("presetNumber"); // the preset that breaks the format, 0 for none
    QTest::addColumn<bool>("brokenJson");

    // good ends in ", " so that further presets can follow it inside the array. head + good alone
    // is therefore unterminated JSON.
    const QByteArray head = R"({"format": "rainquill-presets", "version": 1, "presets": [)";
    const QByteArray good = R"({"name": "a", "style": 0, "colors": ["#000000", "#000000",
                              "#000000", "#000000", "#000000", "#000000"]}, )";
    QTest::newRow("empty") << QByteArray() << 0 << true;
    QTest::newRow("not JSON") << QByteArray(head + good) << 0 << true;
    // Valid JSON without "format" is Malformed. No preset is blamed, and there is no parse offset.
    QTest::newRow("another kind of JSON")
        << QByteArray(R"({"version": 1, "presets": []})") << 0 << false;
    QTest::newRow("no version") << QByteArray(R"({"format": "rainquill-presets", "presets": []})")
                                << 0 << false;
    QTest::newRow("five colours") << QByteArray(head + good +
                                                R"({"name": "b", "style": 0, "colors": ["#000000",
                      "#000000", "#000000", "#000000", "#000000"]}]})")
                                  << 2 << false;
    // Style 7 is outside the range a file may hold. Style 1.5 below is refused because it is not a
    // whole number.
    QTest::newRow("style 7") << QByteArray(head + R"({"name": "a", "style": 7, "colors": [
                                "#000000", "#000000", "#000000", "#000000", "#000000",
                                "#000000"]}]})")
                             << 1 << false;
    QTest::newRow("style 1.5") << QByteArray(head + R"({"name": "a", "style": 1.5, "colors": [
                                  "#000000", "#000000", "#000000", "#000000", "#000000",
                                  "#000000"]}]})")
                               << 1 << false;
    QTest::newRow("colour without #")
        << QByteArray(head + R"({"name": "a", "style": 0, "colors": ["FF0000", "#000000",
                      "#000000", "#000000", "#000000", "#000000"]}]})")
        << 1 << false;
    const QByteArray colours = R"("colors": ["#000000", "#000000", "#000000", "#000000",
                                "#000000", "#000000"])";
    // Puts the ramp under test into the second preset, after good, so each ramp row expects preset
    // 2.
    const auto ramp = [&](const QByteArray& value) {
        return QByteArray(head + good + R"({"name": "r", "style": 0, "ramp": )" + value + ", " +
                          colours + "}]}");
    };
    // The ramp rows require at least two stops, positions no greater than 100, given positions
    // that never decrease, and "down" written as a JSON boolean rather than 1.
    QTest::newRow("ramp of one stop") << ramp(R"({"stops": [{"color": "#FF0000"}]})") << 2 << false;
    QTest::newRow("ramp position past 100")
        << ramp(R"({"stops": [{"color": "#FF0000"}, {"color": "#00FF00", "position": 101}]})") << 2
        << false;
    QTest::newRow("ramp positions decreasing")
        << ramp(R"({"stops": [{"color": "#FF0000", "position": 50}, {"color": "#00FF00"},
                   {"color": "#0000FF", "position": 40}]})")
        << 2 << false;
    QTest::newRow("ramp direction not a flag")
        << ramp(R"({"stops": [{"color": "#FF0000"}, {"color": "#00FF00"}], "down": 1})") << 2
        << false;
    // A name of only a space cleans to nothing. Two good presets come first, so the blame falls on
    // preset 3.
    QTest::newRow("no name") << QByteArray(head + good + good +
                                           R"({"name": " ", "style": 0, "colors": ["#FF0000",
                                "#000000", "#000000", "#000000", "#000000", "#000000"]}]})")
                             << 3 << false;
}

// A malformed file leaves the store with only the built-ins. The file is renamed to ".bad" with
// its bytes intact, and the problem is reported once. Saving afterwards starts a new file, the
// next load of it is quiet, and the ".bad" copy is never touched again.
void TestPresets::badFileSetAside()
{
    QFETCH(QByteArray, contents);
    QFETCH(int, presetNumber);
    QFETCH(bool, brokenJson);
    const QString file = path(QStringLiteral("presets.json"));
    writeFile(file, contents);

    PresetStore store(file);
    store.load();
    QCOMPARE(store.presets(), builtInPresets());
    const std::optional<PresetStore::LoadProblem> problem = store.takeLoadProblem();
    QVERIFY(problem);
    QCOMPARE(problem->file.error, PresetError::Malformed);
    QCOMPARE(problem->file.presetNumber, presetNumber);
    // byteOffset is zero or above exactly when the JSON did not parse, and negative for every
    // other fault.
    QCOMPARE(problem->file.byteOffset >= 0, brokenJson);
    QCOMPARE(problem->file.systemText.isEmpty(), !brokenJson);
    QCOMPARE(problem->setAsidePath, file + ".bad");
    QCOMPARE(contentsOf(file + ".bad"), contents);
    QVERIFY(!QFile::exists(file));
    // takeLoadProblem clears what it returns, so a second call gives nothing.
    QVERIFY(!store.takeLoadProblem()); // told once

    // The store goes on: a new file holds what is saved from now on, and the next start is quiet.
    QCOMPARE(store.add(preset(QStringLiteral("New"), 0, 1)), PresetError::None);
    PresetStore next(file);
    next.load();
    QVERIFY(!next.takeLoadProblem());
    QCOMPARE(savedNames(next), QStringList{"New"});
    QCOMPARE(contentsOf(file + ".bad"), contents);
}

// Names are tried in turn: ".bad", then ".2.bad", then ".3.bad". Here the first two are taken, so
// the third file goes to ".3.bad", and the earlier copies keep their bytes.
void TestPresets::badFileAlreadySetAsideOnce()
{
    // Files set aside before are kept: the next one takes the first free name.
    const QString file = path(QStringLiteral("presets.json"));
    writeFile(file + ".bad", "first");
    writeFile(file + ".2.bad", "second");
    writeFile(file, "third");

    PresetStore store(file);
    store.load();
    QCOMPARE(store.takeLoadProblem()->setAsidePath, file + ".3.bad");
    QCOMPARE(contentsOf(file + ".bad"), QByteArray("first"));
    QCOMPARE(contentsOf(file + ".2.bad"), QByteArray("second"));
    QCOMPARE(contentsOf(file + ".3.bad"), QByteArray("third"));
}

// Two cases in which the file is neither moved nor overwritten: a file of a newer version, even
// with SetAside chosen, and a malformed file loaded with LeaveAlone. Either way add is refused
// with SavingBlocked, importing the same file gives the same error, and version reads 3 only for
// the newer file.
void TestPresets::fileKeptWhenItCannotBeReplaced()
{
    const QString file = path(QStringLiteral("presets.json"));
    const QByteArray newer = R"({"format": "rainquill-presets", "version": 3, "presets": []})";
    const QByteArray broken = "not a presets file";
    for (const auto& [contents, mode, error] :
         {std::tuple{newer, PresetStore::BadFile::SetAside, PresetError::NewerVersion},
          std::tuple{broken, PresetStore::BadFile::LeaveAlone, PresetError::Malformed}}) {
        writeFile(file, contents);
        PresetStore store(file);
        store.load(mode);
        const std::optional<PresetStore::LoadProblem> problem = store.takeLoadProblem();
        QVERIFY(problem);
        QCOMPARE(problem->file.error, error);
        QCOMPARE(problem->file.version, error == PresetError::NewerVersion ? 3 : 0);
        QVERIFY(problem->setAsidePath.isEmpty());
        QCOMPARE(store.add(preset(QStringLiteral("New"), 0, 1)), PresetError::SavingBlocked);
        QCOMPARE(store.importFrom(file), error);
        QCOMPARE(contentsOf(file), contents);
        QVERIFY(!QFile::exists(file + ".bad"));
    }
}

// "plain" is a file, so the store's folder "plain/" can never be made. add fails with WriteFailed,
// and lastProblem carries the system's text. The preset is not kept in memory, so "Mine" is still
// free. An export into the same impossible folder also fails.
void TestPresets::failedWriteChangesNothing()
{
    // The store's folder would have to be made inside a plain file.
    writeFile(path(QStringLiteral("plain")), "x");
    PresetStore store(path(QStringLiteral("plain/presets.json")));
    store.load();
    QCOMPARE(store.add(preset(QStringLiteral("Mine"), 0, 1)), PresetError::WriteFailed);
    QCOMPARE(store.lastProblem().error, PresetError::WriteFailed);
    QVERIFY(!store.lastProblem().systemText.isEmpty());
    QVERIFY(store.savedPresets().isEmpty());
    QVERIFY(!store.isNameTaken(QStringLiteral("Mine")));
    QCOMPARE(store.exportTo(path(QStringLiteral("plain/out.json")), {"rainbow"}),
             PresetError::WriteFailed);
}

// Choosing style 4 and then the ramp leaves selectStyle at 4 while chosenStyle reports kRampStyle.
// Both survive a write and a fresh read, along with the ramp and the colours.
void TestPresets::settingsKeepTheRamp()
{
    StoredSettings saved;
    saved.colours = {255, 0, 0, 0, 0, 0x123456};
    saved.ramp = rampOf("FF0000@10,00FF00,0000FF@90", true);
    setChosenStyle(saved, 4);
    setChosenStyle(saved, kRampStyle); // keeps style 4 for a reader without ramps
    QCOMPARE(saved.selectStyle, 4);
    const QString file = path(QStringLiteral("settings.conf"));
    {
        // The inner scope destroys the QSettings, which writes its changes to disk before the file
        // is read back.
        QSettings store(file, QSettings::IniFormat);
        writeSettings(store, saved);
    }
    const SettingsSnapshot loaded = readSettingsSnapshot(file);
    QVERIFY(loaded.found && !loaded.unreadable && !loaded.damaged);
    QVERIFY(loaded.unusable.isEmpty());
    QCOMPARE(chosenStyle(loaded.settings), kRampStyle);
    QCOMPARE(loaded.settings.selectStyle, 4);
    QVERIFY(loaded.settings.ramp == saved.ramp);
    QCOMPARE(loaded.settings.colours, saved.colours);

    // Back at the defaults, the ramp's keys go again.
    setChosenStyle(saved, 2);
    saved.ramp = StoredSettings::defaultRamp();
    {
        QSettings store(file, QSettings::IniFormat);
        writeSettings(store, saved);
    }
    QVERIFY(!contentsOf(file).contains("Ramp"));
    QCOMPARE(chosenStyle(readSettingsSnapshot(file).settings), 2);
}

void TestPresets::olderReaderReadsSettingsWithARamp_data()
{
    QTest::addColumn<int>("styleBeside");
    QTest::addColumn<QString>("ramp");
    QTest::newRow("none beside") << -1 << "FF0000,00FF00@30,0000FF";
    QTest::newRow("style 0 beside") << 0 << "FF0000,FFFF00,00FF00,00FFFF,0000FF,FF00FF,FFFFFF";
    QTest::newRow("style 6 beside, running down") << 6 << "FFFFFF,000000";
}

// A release that knows only the seven values reads a file written with the ramp chosen and finds
// each of them there, a whole number within its range: nothing it would set aside.
void TestPresets::olderReaderReadsSettingsWithARamp()
{
    QFETCH(int, styleBeside);
    QFETCH(QString, ramp);
    StoredSettings saved;
    // The colours include 0xFFFFFF and 1, so the range check below is tried near both ends.
    saved.colours = {0xFFFFFF, 0, 0x00FF00, 0, 0, 1};
    setChosenStyle(saved, styleBeside);
    setChosenStyle(saved, kRampStyle);
    // Only the style 6 row writes a ramp running down.
    saved.ramp = rampOf(ramp.toLatin1().constData(), styleBeside == 6);
    const QString written = path(QStringLiteral("written.conf"));
    {
        QSettings store(written, QSettings::IniFormat);
        writeSettings(store, saved);
    }
    // "Chosen=true" is the key that marks the ramp as chosen in the written file.
    QVERIFY(contentsOf(written).contains("Chosen=true"));

    // Read afresh from another name: this process's QSettings keep what it wrote.
    const QString copy = path(QStringLiteral("older.conf"));
    writeFile(copy, contentsOf(written));
    const QSettings older(copy, QSettings::IniFormat);
    QCOMPARE(older.status(), QSettings::NoError);
    // Only an optional minus sign followed by digits counts as a whole number.
    const QRegularExpression whole(QStringLiteral("^-?[0-9]+$"));
    // The seven keys an older reader knows, each with the range it accepts: SelectStyle from -1 to
    // 6, and each colour from 0 to 0xFFFFFF.
    const std::pair<const char*, std::pair<int, int>> seven[] = {
        {"SelectStyle", {-1, 6}},  {"Color1", {0, 0xFFFFFF}}, {"Color2", {0, 0xFFFFFF}},
        {"Color3", {0, 0xFFFFFF}}, {"Color4", {0, 0xFFFFFF}}, {"Color5", {0, 0xFFFFFF}},
        {"Color6", {0, 0xFFFFFF}}};
    for (const auto& [key, range] : seven) {
        const QVariant value = older.value(QLatin1String(key));
        // An INI value containing commas would read back as a list instead of a QString, so the
        // type is checked before the text.
        QVERIFY2(value.typeId() == QMetaType::QString, key);
        QVERIFY2(whole.match(value.toString()).hasMatch(), key);
        QVERIFY2(value.toInt() >= range.first && value.toInt() <= range.second, key);
    }
    // SelectStyle holds the style chosen before the ramp, including -1 when none was chosen.
    QCOMPARE(older.value("SelectStyle").toInt(), styleBeside);
    QCOMPARE(older.value("Color3").toInt(), 0x00FF00);
}

// kind says what sits at the settings path. unusable lists the keys expected to be reported, in
// the order reported. ramp is the stop text expected after reading.
void TestPresets::settingsSnapshot_data()
{
    QTest::addColumn<QString>("kind"); // file, pipe, folder or none
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<QStringList>("unusable");
    QTest::addColumn<QString>("ramp");

    // All seven values present and in range, so this text on its own reports nothing as unusable.
    const QByteArray seven = "[General]\nColor1=255\nColor2=0\nColor3=0\nColor4=0\nColor5=0\n"
                             "Color6=0\nSelectStyle=3\n";
    // The default ramp's text is expected whenever no usable ramp is read from the file.
    const QString rainbow = QString::fromStdString(rampText(StoredSettings::defaultRamp().stops));
    QTest::newRow("no file") << "none" << QByteArray() << true << QStringList() << rainbow;
    // A ramp written by hand without quotes: QSettings reads a list, the ramp takes it whole.
    QTest::newRow("ramp written by hand")
        << "file" << QByteArray(seven + "[Ramp]\nStops=FF0000, 00FF00@20,0000FF\nChosen=true\n")
        << true << QStringList() << "FF0000,00FF00@20,0000FF";
    // Color1=-1 and SelectStyle=9 are out of range, Color2 to Color6 are absent, a single stop is
    // not a ramp, and "yes" is not a flag. Absent keys are reported only when a file exists; the
    // "no file" row reports none.
    QTest::newRow("bad values") << "file"
                                << QByteArray(
                                       "[General]\nColor1=-1\nSelectStyle=9\n[Ramp]\nStops=FF0000\n"
                                       "Down=yes\n")
                                << true << QStringList{"SelectStyle", "Color1",     "Color2",
                                                       "Color3",      "Color4",     "Color5",
                                                       "Color6",      "Ramp/Stops", "Ramp/Down"}
                                << rainbow;
    // A pipe or a folder counts as found but unreadable, and no values are reported as unusable.
    QTest::newRow("pipe") << "pipe" << QByteArray() << false << QStringList() << rainbow;
    QTest::newRow("folder") << "folder" << QByteArray() << false << QStringList() << rainbow;
}

// The converter's view of the settings: read only, a pipe or folder in the file's place never
// opened (a pipe would keep the reader waiting for a writer).
void TestPresets::settingsSnapshot()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, contents);
    QFETCH(bool, readable);
    QFETCH(QStringList, unusable);
    QFETCH(QString, ramp);
    const QString file = path(QStringLiteral("BrindleboxPro11.conf"));
    if (kind == QLatin1String("file"))
        writeFile(file, contents);
    else if (kind == QLatin1String("pipe"))
        QCOMPARE(mkfifo(QFile::encodeName(file).constData(), 0600), 0);
    else if (kind == QLatin1String("folder"))
        QVERIFY(QDir().mkpath(file));

    const SettingsSnapshot snapshot = readSettingsSnapshot(file);
    QCOMPARE(snapshot.found, kind != QLatin1String("none"));
    QCOMPARE(snapshot.unreadable, !readable);
    QStringList keys;
    for (const UnusableSetting& value : snapshot.unusable)
        keys << value.key;
    QCOMPARE(keys, unusable);
    QCOMPARE(QString::fromStdString(rampText(snapshot.settings.ramp.stops)), ramp);
    // Reading leaves the path as it was: a file stays a file, a pipe or folder is not replaced,
    // and a missing path is not created.
    QCOMPARE(QFileInfo(file).isFile(), kind == QLatin1String("file"));
    if (kind == QLatin1String("file"))
        QCOMPARE(contentsOf(file), contents);
}

void TestPresets::namesCleaned_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("cleaned");
    // Three people joined by two zero-width joiners make five code points and eight UTF-16 units.
    const QString family = QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467"); // 5 code points
    QTest::newRow("kept as it is") << QStringLiteral("秋 & 冬  (2)") << QStringLiteral("秋 & 冬  (2)");
    // Any run of line breaks, tabs and line separators becomes a single space; "\r\n\t" here
    // becomes one space.
    QTest::newRow("line breaks and tabs: one space")
        << QStringLiteral("a\r\n\tb\nc\u2028d") << QStringLiteral("a b c d");
    // C0 controls, DEL and C1 controls are removed without leaving a space.
    QTest::newRow("other controls dropped")
        << QStringLiteral("a\u0000b\u0007c\u007Fd\u009Be") << QStringLiteral("abcde");
    QTest::newRow("direction overrides and isolates dropped")
        << QStringLiteral("\u202Egnp.exe\u202C \u2066x\u2069") << QStringLiteral("gnp.exe x");
    QTest::newRow("trimmed, spaces from controls too")
        << QStringLiteral("\n  Dusk \t") << QStringLiteral("Dusk");
    QTest::newRow("nothing left") << QStringLiteral("\u202E\n\t") << QString();
    // The limit is 64 code points. Each emoji below is two UTF-16 units, so 70 of them, 140 units,
    // are cut to 64 emoji, 128 units.
    QTest::newRow("64 kept") << QString(64, u'x') << QString(64, u'x');
    QTest::newRow("400 cut to 64") << QString(400, u'y') << QString(64, u'y');
    QTest::newRow("64 counted in code points, not units")
        << QStringLiteral("\U0001F600").repeated(70)
        << QStringLiteral("\U0001F600").repeated(64);
    // 61 letters and a family of five code points: the family would end past 64, so it goes
    // whole.
    QTest::newRow("a character drawn as one is not cut")
        << QString(61, u'z') + family + QStringLiteral("tail") << QString(61, u'z');
    // Cutting at 64 keeps 63 letters and a space; the trim that follows removes the space.
    QTest::newRow("cut, then trimmed") << QString(63, u'w') + QStringLiteral("  more")
                                       << QString(63, u'w');
}

void TestPresets::namesCleaned()
{
    QFETCH(QString, name);
    QFETCH(QString, cleaned);
    QCOMPARE(cleanPresetName(name), cleaned);
}

// Cleaning applies on add, on rename, on import and when loading a store file. Clashes are judged
// on the cleaned name: "Evening\tsky" is taken because "Evening sky" is already saved.
void TestPresets::namesCleanedOnSaveImportAndLoad()
{
    PresetStore store(path(QStringLiteral("presets.json")));
    store.load();
    QCOMPARE(store.add(preset(QStringLiteral("\tEvening\nsky\u202E"), 0, 1)), PresetError::None);
    QCOMPARE(savedNames(store), QStringList{"Evening sky"});
    QCOMPARE(store.add(preset(QStringLiteral(" \u202E\r\n"), 0, 1)), PresetError::EmptyName);
    QCOMPARE(store.add(preset(QStringLiteral("Evening\tsky"), 0, 1)), PresetError::NameTaken);
    QCOMPARE(store.rename(QStringLiteral("Evening sky"), QString(400, u'n')), PresetError::None);
    QCOMPARE(savedNames(store), QStringList{QString(64, u'n')});

    // An import cleans the names, and a name made unique keeps within the longest.
    const QString shared = path(QStringLiteral("shared.json"));
    QCOMPARE(writePresetFile(shared, {preset(QString(400, u'n'), 1, 2),
                                      preset(QStringLiteral("\u202E"), 1, 3),
                                      preset(QStringLiteral("two\nlines"), 1, 4),
                                      preset(QStringLiteral("Plain"), 1, 5)})
                 .error,
             PresetError::None);
    PresetImport done;
    QCOMPARE(store.importFrom(shared, &done), PresetError::None);
    const QString unnamed = unnamedPresetName();
    QCOMPARE(done.addedNames,
             (QStringList{QString(60, u'n') + " (2)", unnamed, "two lines", "Plain"}));
    QCOMPARE(done.renamed, 3);

    // A hand-edited store file is read cleaned.
    PresetStore edited(path(QStringLiteral("edited.json")));
    writeFile(edited.filePath(), R"({"format": "rainquill-presets", "version": 1, "presets": [
        {"name": "a\tb\u202e", "style": 0, "colors": ["#000000", "#000000", "#000000",
         "#000000", "#000000", "#000000"]}]})");
    edited.load();
    QCOMPARE(savedNames(edited), QStringList{"a b"});
}

// Only the first kPresetImportLimit presets in file order are taken, and the 234 after them are
// counted in leftOut. Importing the same file again finds those already there and still leaves out
// 234, so the limit counts entries read from the file, not presets added.
void TestPresets::importTakesAThousandAFile()
{
    QList<Preset> many;
    for (int i = 0; i < kPresetImportLimit + 234; ++i)
        many << preset(QStringLiteral("P%1").arg(i), 0, Colour(i));
    const QString shared = path(QStringLiteral("many.json"));
    QCOMPARE(writePresetFile(shared, many).error, PresetError::None);

    PresetStore store(path(QStringLiteral("presets.json")));
    store.load();
    PresetImport done;
    QCOMPARE(store.importFrom(shared, &done), PresetError::None);
    QCOMPARE(done.addedNames.size(), kPresetImportLimit);
    QCOMPARE(done.leftOut, 234);
    QCOMPARE(done.addedNames.constLast(), QStringLiteral("P%1").arg(kPresetImportLimit - 1));
    PresetStore reread(store.filePath());
    reread.load();
    QCOMPARE(reread.savedPresets().size(), kPresetImportLimit);

    // The same file again: the first thousand are there, and nothing is added.
    QCOMPARE(store.importFrom(shared, &done), PresetError::None);
    QCOMPARE(done.addedNames, QStringList());
    QCOMPARE(done.alreadyThere, kPresetImportLimit);
    QCOMPARE(done.leftOut, 234);
}

// A hand-made file of ten thousand presets of one name reads with every name unique.
void TestPresets::manyOfOneNameLoad()
{
    QList<Preset> many(10000, preset(QStringLiteral("Same"), 0, 1));
    const QString file = path(QStringLiteral("presets.json"));
    QCOMPARE(writePresetFile(file, many).error, PresetError::None);
    PresetStore store(file);
    store.load();
    QCOMPARE(store.savedPresets().size(), 10000);
    QCOMPARE(store.savedPresets()[0].name, QStringLiteral("Same"));
    QCOMPARE(store.savedPresets()[1].name, QStringLiteral("Same (2)"));
    QCOMPARE(store.savedPresets()[9999].name, QStringLiteral("Same (10000)"));
    QCOMPARE(store.uniqueName(QStringLiteral("Same")), QStringLiteral("Same (10001)"));
}

// Trace of move: the named presets go in as one block, in their present order, at the given place.
// From a,b,c,d,e, moving e and b to place 1 gives a,b,e,c,d. A list holding one built-in or one
// unknown name is refused whole, and the file stays as it was.
void TestPresets::removeAndMoveMany()
{
    PresetStore store(path(QStringLiteral("presets.json")));
    store.load();
    for (const char* name : {"a", "b", "c", "d", "e"})
        QCOMPARE(store.add(preset(QString::fromLatin1(name), 0, 1)), PresetError::None);

    // Moved in their present order, whatever order they are named in.
    QCOMPARE(store.move({"e", "b"}, 1), PresetError::None);
    QCOMPARE(savedNames(store), (QStringList{"a", "b", "e", "c", "d"}));
    QCOMPARE(store.move({"a"}, 5), PresetError::None);
    QCOMPARE(savedNames(store), (QStringList{"b", "e", "c", "d", "a"}));
    QCOMPARE(store.move({"d", "a"}, 0), PresetError::None);
    QCOMPARE(savedNames(store), (QStringList{"d", "a", "b", "e", "c"}));

    const QByteArray before = contentsOf(store.filePath());
    QCOMPARE(store.remove(QStringList{"a", "rainbow"}), PresetError::BuiltIn);
    QCOMPARE(store.move({"a", "nobody"}, 0), PresetError::NotFound);
    QCOMPARE(contentsOf(store.filePath()), before);

    QCOMPARE(store.remove(QStringList{"e", "d", "c"}), PresetError::None);
    PresetStore reread(store.filePath());
    reread.load();
    QCOMPARE(savedNames(reread), (QStringList{"a", "b"}));

    // All at once, as an undo puts them back: names cleaned and unique.
    QCOMPARE(store.setSavedPresets({preset("x\ny", 0, 1), preset("x y", 0, 2), preset("日落", 0, 3)}),
             PresetError::None);
    QCOMPARE(savedNames(store), (QStringList{"x y", "x y (2)", "日落 (2)"}));
}

void TestPresets::fileNamesFromPresetNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("fileName");
    QTest::newRow("plain") << QStringLiteral("Autumn 2") << QStringLiteral("Autumn 2.json");
    QTest::newRow("folders and marks Windows refuses")
        << QStringLiteral("a/b\\c:d*e?f\"g<h>i|j") << QStringLiteral("a_b_c_d_e_f_g_h_i_j.json");
    // The slashes become underscores first, and the leading dots are dropped afterwards, so
    // "../../etc/passwd" ends up as "_.._etc_passwd".
    QTest::newRow("no climbing out") << QStringLiteral("../../etc/passwd")
                                     << QStringLiteral("_.._etc_passwd.json");
    // A tab becomes an underscore, while the direction mark is dropped without leaving anything.
    QTest::newRow("controls and direction marks")
        << QStringLiteral("a\tb\u202Egnp") << QStringLiteral("a_b_gnp.json");
    QTest::newRow("no dot or space at the ends")
        << QStringLiteral(" .hidden. ") << QStringLiteral("hidden.json");
    // When nothing is left after trimming, the name falls back to "presets.json".
    QTest::newRow("nothing left") << QStringLiteral("...") << QStringLiteral("presets.json");
    // 70 characters of three bytes each: 66 make 198 bytes, the 67th would pass 200.
    QTest::newRow("at most 200 bytes, whole characters")
        << QString(70, u'秋') << QString(66, u'秋') + QStringLiteral(".json");
}

void TestPresets::fileNamesFromPresetNames()
{
    QFETCH(QString, name);
    QFETCH(QString, fileName);
    QCOMPARE(presetFileName(name), fileName);
}

// Builds a main with a core application only, since none of these tests opens a window.
QTEST_GUILESS_MAIN(TestPresets)
#include "test_presets.moc"
