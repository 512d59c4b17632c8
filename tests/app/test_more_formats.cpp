/*
 * Tests the tab that converts pasted text into many further markup targets. Each test drives a
 * MainWindow, a MoreFormatsPanel or a bare MoreFormatsController the way a user or the window
 * would, then checks the result. Most checks compare against the separate converter program run as
 * a child process, against the engine's target table, or against the settings schema. Before each
 * test, init() gives a fresh SettingsFolder. A test that needs fixed colours writes
 * kColourfulStore before it builds its window, so the window starts from those settings. The
 * helpers in the anonymous namespace run the converter, set panel controls and build or compare
 * choice sets.
 */
#include "app/window/main_window.h"
#include "app_test_support.h"
#include "markup/output_targets.h"
#include "presets/settings_schema.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTabBar>

#include <algorithm>
#include <optional>
#include <vector>

using namespace rainquill;

namespace {

// Style 6 with six distinct colours, so that every column has a colour of its own.
const QByteArray kColourfulStore = "[General]\nColor1=255\nColor2=65280\nColor3=16711680\n"
                                   "Color4=65535\nColor5=16777215\nColor6=8388736\n"
                                   "SelectStyle=6\n";
// Arguments for the converter program. The byte comparison in sameBytesAsTheConverter only holds
// if these give the same style and colours as kColourfulStore does for the window.
const QStringList kColourfulArguments{QStringLiteral("--no-settings"), QStringLiteral("--style"),
                                      QStringLiteral("6"), QStringLiteral("--colors"),
                                      QStringLiteral("FF0000,00FF00,0000FF,FFFF00,FFFFFF,800080")};

// What each target escapes or keeps apart, white space to leave plain, a blank line, an emoji.
const QString kMixedInput = QStringLiteral("  Hello, <world> \\ a]b & \"c\" 中文 \U0001F600!\n"
                                           "\n"
                                           "second  line ]] end  ");

// Long enough to be converted on another thread and to go into the pane in slices.
QString largeInput()
{
    // The loop stops at the first line whose text brings the size to 60,000 UTF-16 units or more,
    // so the result is a little past that bound.
    QString text;
    for (int line = 0; text.size() < 60'000; ++line) {
        text += QStringLiteral("line %1 <of> a long paste ] 中文字 \U0001F600 ").arg(line);
        if (line % 17 == 0)
            text += u'\n';
        text += u'\n';
    }
    return text;
}

// Outcome of one converter run. exitCode stays -1 when the process does not start, does not finish
// in time or does not exit normally.
struct ConverterRun
{
    int exitCode = -1;
    QByteArray output;
    QString errors;
};

// Runs the program named by RAINQUILL_TEXT_PROGRAM with the given arguments and feeds it the input
// as UTF-8 on standard input. Standard output is kept as raw bytes so callers can compare it byte
// for byte.
ConverterRun runConverter(const QStringList& arguments, const QString& input)
{
    QProcess process;
    process.start(QStringLiteral(RAINQUILL_TEXT_PROGRAM), arguments);
    ConverterRun run;
    // If the process never starts, the run is returned untouched, with exit code -1 and empty
    // output.
    if (!process.waitForStarted())
        return run;
    process.write(input.toUtf8());
    // Closing the write channel signals end of input. A converter that reads to the end of its
    // input would otherwise wait until the timeout.
    process.closeWriteChannel();
    // Allows up to 120 seconds, which leaves room for the large-paste row.
    if (!process.waitForFinished(120000))
        return run;
    // A crash also counts as -1, so a crash cannot pass as exit code 0.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.output = process.readAllStandardOutput();
    run.errors = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// Makes the choices in the panel's controls, as a user does, whether the page is shown or not.
void choose(MoreFormatsPanel* panel, const MoreFormatsSettings& choices)
{
    // findData returns -1 for a name not in the list, and setting index -1 leaves no target
    // selected.
    panel->targetList->setCurrentIndex(panel->targetList->findData(choices.target));
    for (std::size_t code = 0; code < kFormattingCount; ++code)
        panel->formattingBoxes[code]->setChecked((choices.formatting >> code) & 1u);
    panel->plainSpacesBox->setChecked(choices.plainSpaces);
    panel->maxLengthBox->setValue(choices.maxLength);
    panel->maxLineLengthBox->setValue(choices.maxLineLength);
    const std::pair<QLineEdit*, QString> fields[] = {
        {panel->templateOpen, choices.templateOpen},
        {panel->templateClose, choices.templateClose},
        {panel->templateLineEnd, choices.templateLineEnd}};
    for (const auto& [edit, text] : fields) {
        edit->setText(text);
        // setText does not emit textEdited in Qt, so the signal is sent by hand. Handlers that
        // listen only for user edits then see the new template text as well.
        emit edit->textEdited(text);
    }
}

// Builds a choice set for tests. maxLineLength keeps its default here; rows that need it set it
// afterwards.
MoreFormatsSettings choicesOf(const QString& target, unsigned formatting = 0,
                              bool plainSpaces = false, int maxLength = 0,
                              const QStringList& pattern = {})
{
    MoreFormatsSettings choices;
    choices.target = target;
    choices.formatting = formatting;
    choices.plainSpaces = plainSpaces;
    choices.maxLength = maxLength;
    // The three template fields are set only when exactly three strings are given: opening,
    // closing and line end. Any other count keeps their defaults.
    if (pattern.size() == 3) {
        choices.templateOpen = pattern[0];
        choices.templateClose = pattern[1];
        choices.templateLineEnd = pattern[2];
    }
    return choices;
}

// Compares all eight fields that the panel and the settings carry. It is used to check that the
// choices survive a restart.
bool sameChoices(const MoreFormatsSettings& a, const MoreFormatsSettings& b)
{
    return a.target == b.target && a.formatting == b.formatting && a.plainSpaces == b.plainSpaces &&
           a.maxLength == b.maxLength && a.maxLineLength == b.maxLineLength &&
           a.templateOpen == b.templateOpen && a.templateClose == b.templateClose &&
           a.templateLineEnd == b.templateLineEnd;
}

// True while either the main conversion or the tab's own conversion is still running, so a wait on
// it covers both.
bool busy(MainWindow& window)
{
    return window.forTests().isConverting() ||
           window.forTests().moreFormatConversions().isConverting();
}

} // namespace

// Registers the settings type with Qt's meta-type system, which QTest::addColumn and QFETCH
// require.
Q_DECLARE_METATYPE(rainquill::MoreFormatsSettings)

class TestMoreFormats : public QObject
{
    Q_OBJECT

private:
    // Optional so that init() can replace it before each test. emplace destroys the previous
    // folder before building the new one.
    std::optional<SettingsFolder> m_folder;

private slots:
    // QTest calls init() before every test function, so each test starts from an empty settings
    // folder.
    void init() { m_folder.emplace(); }

    // The tab gives the converter's bytes for the same choices, copied from a pane that takes its
    // text only once shown; choices the converter refuses leave the pane empty and say why.
    void sameBytesAsTheConverter_data()
    {
        // The raw text is put in the input pane. The expected bytes come from the converter fed
        // with the pane's text.
        QTest::addColumn<QString>("input");
        // Filled in through choose() exactly as a user would set the controls.
        QTest::addColumn<MoreFormatsSettings>("choices");
        QTest::addColumn<QStringList>("options"); // the converter's, beside the colours
        // The converter's expected exit status. Rows named for budgets that cannot be met expect
        // 1, and rows with a broken template expect 2.
        QTest::addColumn<int>("exitCode");
        // Each row's options start with "--format" and the target name, so the converter always
        // gets the same target as the panel.
        const auto row = [](const char* name, const QString& input,
                            const MoreFormatsSettings& choices, const QStringList& options,
                            int exitCode = 0) {
            QTest::newRow(name) << input << choices
                                << QStringList{QStringLiteral("--format"), choices.target} + options
                                << exitCode;
        };
        // Exercises a total budget that is large enough to be met.
        row("minecraft-hex, bold, within 256", kMixedInput,
            choicesOf(QStringLiteral("minecraft-hex"), kBold, false, 256),
            {QStringLiteral("--bold"), QStringLiteral("--max-length"), QStringLiteral("256")});
        row("minecraft-section, italic and strike", kMixedInput,
            choicesOf(QStringLiteral("minecraft-section"), kItalic | kStrike),
            {QStringLiteral("--italic"), QStringLiteral("--strike")});
        row("minecraft-ampersand, underline, plain spaces", kMixedInput,
            choicesOf(QStringLiteral("minecraft-ampersand"), kUnderline, true),
            {QStringLiteral("--underline"), QStringLiteral("--plain-spaces")});
        row("minimessage, all formatting", kMixedInput,
            choicesOf(QStringLiteral("minimessage"), kAllFormatting),
            {QStringLiteral("--bold"), QStringLiteral("--italic"), QStringLiteral("--underline"),
             QStringLiteral("--strike")});
        // Terraria has no formatting codes: the ticked box waits for a target that has.
        row("terraria, bold ticked, plain spaces", kMixedInput,
            choicesOf(QStringLiteral("terraria"), kBold, true), {QStringLiteral("--plain-spaces")});
        // Both flags are passed because this target writes formatting codes, unlike the terraria
        // row above it, which drops --bold.
        row("span, bold and underline", kMixedInput,
            choicesOf(QStringLiteral("span"), kBold | kUnderline),
            {QStringLiteral("--bold"), QStringLiteral("--underline")});
        row("json, plain spaces, within 900", kMixedInput,
            choicesOf(QStringLiteral("json"), 0, true, 900),
            {QStringLiteral("--plain-spaces"), QStringLiteral("--max-length"),
             QStringLiteral("900")});
        // The line-end pattern holds a literal "{{}}" so that brace handling in the template is
        // compared too.
        row("template", kMixedInput,
            choicesOf(QStringLiteral("template"), 0, false, 0,
                      {QStringLiteral("<#{hex}>"), QStringLiteral("</{r},{g},{b}>"),
                       QStringLiteral("<br>{{}}")}),
            {QStringLiteral("--open"), QStringLiteral("<#{hex}>"), QStringLiteral("--close"),
             QStringLiteral("</{r},{g},{b}>"), QStringLiteral("--line-end"),
             QStringLiteral("<br>{{}}")});
        // Uses largeInput(), which is long enough to exercise the background conversion and the
        // sliced filling of the pane.
        row("large paste, minimessage, bold, within 400000", largeInput(),
            choicesOf(QStringLiteral("minimessage"), kBold, false, 400000),
            {QStringLiteral("--bold"), QStringLiteral("--max-length"), QStringLiteral("400000")});
        // A total budget of 20 is too small for this input with bold codes, so the converter must
        // refuse it.
        row("cannot fit", kMixedInput, choicesOf(QStringLiteral("minecraft-hex"), kBold, false, 20),
            {QStringLiteral("--bold"), QStringLiteral("--max-length"), QStringLiteral("20")}, 1);
        // The targets added as rows of the engine's table, and the budget per line.
        const auto perLine = [](MoreFormatsSettings choices, int maxLineLength) {
            // Adds a per-line budget, which choicesOf has no parameter for.
            choices.maxLineLength = maxLineLength;
            return choices;
        };
        row("minecraft-json, bold, every line within 300", kMixedInput,
            perLine(choicesOf(QStringLiteral("minecraft-json"), kBold), 300),
            {QStringLiteral("--bold"), QStringLiteral("--max-line-length"), QStringLiteral("300")});
        row("minecraft-legacy, every line within 40", kMixedInput,
            perLine(choicesOf(QStringLiteral("minecraft-legacy")), 40),
            {QStringLiteral("--max-line-length"), QStringLiteral("40")});
        row("minecraft-motd, strike", kMixedInput,
            choicesOf(QStringLiteral("minecraft-motd"), kStrike), {QStringLiteral("--strike")});
        row("unity, both budgets", kMixedInput,
            perLine(choicesOf(QStringLiteral("unity"), kItalic, false, 2000), 500),
            {QStringLiteral("--italic"), QStringLiteral("--max-length"), QStringLiteral("2000"),
             QStringLiteral("--max-line-length"), QStringLiteral("500")});
        // A per-line budget of 12 cannot hold some line of kMixedInput, so this row expects a
        // refusal that names the line.
        row("a line that cannot fit", kMixedInput, perLine(choicesOf(QStringLiteral("godot")), 12),
            {QStringLiteral("--max-line-length"), QStringLiteral("12")}, 1);
        // The template has a closing but no opening, which is a broken template, so the converter
        // exits with 2.
        row("template without an opening", kMixedInput,
            choicesOf(QStringLiteral("template"), 0, false, 0,
                      {QString(), QStringLiteral("[/color]"), QString()}),
            {QStringLiteral("--close"), QStringLiteral("[/color]")}, 2);
        // "{HEX" is never closed, which also makes the template invalid.
        row("template with an unclosed placeholder", kMixedInput,
            choicesOf(QStringLiteral("template"), 0, false, 0,
                      {QStringLiteral("[color={HEX"), QString(), QString()}),
            {QStringLiteral("--open"), QStringLiteral("[color={HEX")}, 2);
    }
    // Sets up the whole window, converts through the button, then runs the converter on the pane's
    // text and checks that the tab agrees with it.
    void sameBytesAsTheConverter()
    {
        QFETCH(QString, input);
        QFETCH(MoreFormatsSettings, choices);
        QFETCH(QStringList, options);
        QFETCH(int, exitCode);
        // Written before the window is built, so the window reads these colours when it starts.
        m_folder->writeStore(kColourfulStore);
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const WindowControls& c = window.controls();
        MoreFormatsPanel* panel = window.moreFormatsPanel();
        choose(panel, choices);
        c.inputPane->setPlainText(input);
        c.convertButton->click();
        // Waits up to 60 seconds for both conversions. The large paste can take a while.
        QTRY_VERIFY_WITH_TIMEOUT(!busy(window), 60000);

        const ConverterRun expected =
            runConverter(kColourfulArguments + options, c.inputPane->text());
        QCOMPARE(expected.exitCode, exitCode);
        if (exitCode != 0) {
            // When the converter refuses, the tab must show nothing, a count of zero and an
            // explanation in fitLine.
            QVERIFY(panel->pane->text().isEmpty());
            QCOMPARE(panel->countLabel->text(), QStringLiteral("字数：0"));
            QVERIFY(!panel->fitLine->text().isEmpty());
            // The shortest length the converter names is the one the page names, and the line.
            const QRegularExpressionMatch shortest =
                QRegularExpression(
                    QStringLiteral("(?:line (\\d+) )?in \\d+ characters; the shortest is (\\d+)"))
                    .match(expected.errors);
            // The regex captures an optional line number in group 1 and the shortest length in
            // group 2. If the error has no "line N" part, group 1 is empty, and contains("") is
            // always true. Only the length is really checked then. Template errors do not match at
            // all, so only the empty pane is checked for them.
            if (shortest.hasMatch()) {
                QVERIFY2(panel->fitLine->text().contains(shortest.captured(2)),
                         qPrintable(panel->fitLine->text()));
                QVERIFY2(panel->fitLine->text().contains(shortest.captured(1)),
                         qPrintable(panel->fitLine->text()));
            }
            return;
        }
        // Decoding to QString lets the counts below use UTF-16 length, the same unit the count
        // label uses.
        const QString text = QString::fromUtf8(expected.output);
        QVERIFY(!text.isEmpty());
        // The page has not been shown, and the pane takes its text only once shown. So it must
        // still be waiting to fill.
        QVERIFY(panel->pane->isFilling()); // not shown yet
        // The label shows the full result's length even though the pane is still empty.
        QCOMPARE(panel->countLabel->text(), QStringLiteral("字数：%1").arg(text.size()));
        QCOMPARE(c.statusBar->panelText(WindowControls::BbCodeCount),
                 QString::number(c.bbcodePane->textLength())); // the other counters as ever

        // Showing the tab starts the sliced filling of the pane.
        c.outputTabs->setCurrentIndex(WindowControls::MoreFormatsPage);
        QVERIFY(c.copyButton->isEnabled());
        // Copy is clicked before the filling ends. The clipboard must already hold the whole
        // result, byte for byte.
        c.copyButton->click();
        QCOMPARE(QGuiApplication::clipboard()->text().toUtf8(), expected.output);
        QTRY_VERIFY_WITH_TIMEOUT(!panel->pane->isFilling(), 60000);
        QCOMPARE(panel->pane->text(), text);
        // With a total budget set, the fit line is expected to mention the result's length.
        if (choices.maxLength > 0)
            QVERIFY(panel->fitLine->text().contains(QString::number(text.size())));
    }

    // The list offers every target the engine marks for the window, once, family by family under
    // headings that cannot be chosen.
    void targetsByFamily()
    {
        // Built on its own, without a window, since only the list's contents are checked.
        MoreFormatsPanel panel;
        QStringList names;
        std::vector<TargetFamily> families;
        // Assumes the combo box's model is a QStandardItemModel, so that item flags can be read.
        const auto* model = qobject_cast<const QStandardItemModel*>(panel.targetList->model());
        for (int i = 0; i < panel.targetList->count(); ++i) {
            const QString name = panel.targetList->itemData(i).toString();
            // A heading has no data and cannot be selected. A real target always follows it, so
            // the list never ends on a heading or has two headings in a row.
            if (name.isEmpty()) {
                QCOMPARE(model->item(i)->flags(), Qt::NoItemFlags);
                QVERIFY(!panel.targetList->itemData(i + 1).toString().isEmpty());
                continue;
            }
            names << name;
            families.push_back(findOutputTarget(name.toStdString())->family);
        }
        QStringList expected;
        for (const OutputTarget& target : outputTargets()) {
            if (target.inWindow)
                expected << QString::fromLatin1(target.name.data(), qsizetype(target.name.size()));
        }
        // Equal sets plus equal sizes rule out a target being listed twice, as long as the
        // engine's list has no repeats.
        QCOMPARE(QSet<QString>(names.begin(), names.end()),
                 QSet<QString>(expected.begin(), expected.end()));
        QCOMPARE(names.size(), expected.size());
        // The settings file keeps as the tab's target exactly the targets it lists.
        const auto& schema = settingsSchema();
        // Finds the schema entry that validates the stored target. It must exist and have an
        // accepts check.
        const auto key = std::find_if(schema.begin(), schema.end(), [](const SettingKey& k) {
            return QLatin1String(k.key) == QLatin1String("MoreFormats/Target");
        });
        QVERIFY(key != schema.end() && key->accepts);
        for (const OutputTarget& target : outputTargets()) {
            const QString name =
                QString::fromLatin1(target.name.data(), qsizetype(target.name.size()));
            // Every engine target is accepted by the settings file exactly when the panel lists
            // it.
            QVERIFY2(key->accepts(name) == names.contains(name), qPrintable(name));
        }
        std::vector<TargetFamily> order;
        for (const TargetFamilyInfo& family : targetFamilies())
            order.push_back(family.family);
        // Families must appear in the order of targetFamilies(). Ranks are compared by position in
        // that list, and a family missing from it ranks last.
        QVERIFY(
            std::is_sorted(families.begin(), families.end(), [&](TargetFamily a, TargetFamily b) {
                return std::find(order.begin(), order.end(), a) <
                       std::find(order.begin(), order.end(), b);
            }));
        // A new user starts with the first target, never a heading.
        QCOMPARE(panel.choices().target, QStringLiteral("minecraft-hex"));
        // An unknown name falls back to the first target instead of leaving no target or a heading
        // selected.
        panel.setChoices(choicesOf(QStringLiteral("no-such-target")));
        QCOMPARE(panel.choices().target, QStringLiteral("minecraft-hex"));
    }

    // The choices come back after a restart, formatting ticks kept while the target cannot
    // write them.
    void choicesComeBack()
    {
        const MoreFormatsSettings chosen = choicesOf(
            QStringLiteral("template"), kItalic | kUnderline, true, 300,
            {QStringLiteral("[color={HEX}]"), QStringLiteral("[/color]"), QStringLiteral("<br>")});
        {
            MainWindow window;
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            MoreFormatsPanel* panel = window.moreFormatsPanel();
            // Ticked while the target can write them, then a target that cannot.
            choose(panel, choicesOf(QStringLiteral("minimessage"), kItalic | kUnderline));
            choose(panel, chosen);
            // Closing the window at the end of this scope writes the choices to the store.
            QVERIFY(window.close());
        }
        QVERIFY(m_folder->readStore().contains("[MoreFormats]\n"));

        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        MoreFormatsPanel* panel = window.moreFormatsPanel();
        // The second window, built in the same folder, must read back every field.
        QVERIFY(sameChoices(panel->choices(), chosen));
        // Showing the template fields must not grow the window past this size.
        QCOMPARE(window.size(), QSize(518, 410)); // the template's fields take no more room
        // While template is the target, the formatting boxes are greyed out but keep their ticks.
        for (QCheckBox* box : panel->formattingBoxes)
            QVERIFY(!box->isEnabled());
        QVERIFY(panel->formattingBoxes[1]->isChecked());
        // Going back to a target that has formatting codes enables the boxes and hides the
        // template fields again.
        panel->targetList->setCurrentIndex(
            panel->targetList->findData(QStringLiteral("minimessage")));
        for (QCheckBox* box : panel->formattingBoxes)
            QVERIFY(box->isEnabled());
        QVERIFY(panel->templateOpen->isHidden());
    }

    // The tab's page is made once the window is on screen, or when the tab is chosen before;
    // what was converted before then comes onto it.
    void pageMadeWhenNeeded()
    {
        m_folder->writeStore(kColourfulStore);
        {
            MainWindow window;
            // The panel does not exist before the window is shown. It appears only after the
            // window is on screen.
            QVERIFY(!window.controls().moreFormatsPanel);
            window.show();
            QTRY_VERIFY(window.controls().moreFormatsPanel);
        }
        MainWindow window;
        const WindowControls& c = window.controls();
        c.inputPane->setPlainText(kMixedInput);
        c.convertButton->click();
        QTRY_VERIFY(!busy(window));
        // This window is never shown. Converting must not build the panel, and the window reports
        // no pane for the tab.
        QVERIFY(!c.moreFormatsPanel);
        QCOMPARE(c.markupPane(WindowControls::MoreFormatsPage), nullptr);

        // Choosing the tab before showing the window must build the panel at once, inside the
        // tab's page.
        c.outputTabs->setCurrentIndex(WindowControls::MoreFormatsPage);
        QVERIFY(c.moreFormatsPanel);
        QCOMPARE(c.moreFormatsPanel->parentWidget(), c.moreFormatsPage);
        QVERIFY(c.moreFormatsPage->isVisibleTo(&window));
        QCOMPARE(c.markupPane(WindowControls::MoreFormatsPage), c.moreFormatsPanel->pane);
        QTRY_VERIFY(!busy(window));
        // The conversion that ran before the panel existed must reach the new pane.
        QVERIFY(c.moreFormatsPanel->pane->text().contains(QStringLiteral("&#FF0000")));
        QCOMPARE(window.moreFormatsPanel(), c.moreFormatsPanel);
    }

    // A choice of the tab converts the tab alone; the four main outputs stay as they are.
    void choicesConvertTheTabAlone()
    {
        m_folder->writeStore(kColourfulStore);
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const WindowControls& c = window.controls();
        c.inputPane->setPlainText(kMixedInput);
        c.convertButton->click();
        QTRY_VERIFY(!busy(window));
        const QString bbCode = c.bbcodePane->text();
        // Spies on the main BBCode pane and the main controller's preview. Neither may fire when
        // only a tab choice changes.
        QSignalSpy bbcodeChanged(c.bbcodePane, &QPlainTextEdit::textChanged);
        QSignalSpy preview(&window.forTests().conversions(), &ConversionController::previewReady);
        QSignalSpy tab(&window.forTests().moreFormatConversions(),
                       &MoreFormatsController::resultReady);

        window.moreFormatsPanel()->formattingBoxes[0]->setChecked(true);
        // Ticking the first formatting box must produce exactly one tab result.
        QTRY_COMPARE(tab.size(), 1);
        QVERIFY(window.moreFormatsPanel()->pane->text().contains(QStringLiteral("&#FF0000&l")));
        QCOMPARE(bbcodeChanged.size(), 0);
        QCOMPARE(preview.size(), 0);
        QCOMPARE(c.bbcodePane->text(), bbCode);
    }

    // The tab's work never holds up the four main outputs: it starts only once they are in.
    void tabWaitsForTheMainOutputs()
    {
        // A bare controller with no window shows the scheduling rule on its own.
        MoreFormatsController controller;
        QList<LatestJobRunner::JobId> started;
        connect(&controller.jobs(), &LatestJobRunner::started, this,
                [&started](LatestJobRunner::JobId id) { started << id; });
        ConversionRequest request;
        request.styleIndex = 6;
        // A one-colour swatch is enough here, since only the timing is checked.
        request.swatch = Raster(kSwatchSide, kSwatchSide, rgb(200, 10, 10));
        request.input = QStringLiteral("wait for me");
        controller.setSource(request);
        controller.setChoices(choicesOf(QStringLiteral("minecraft-hex")));
        QTest::qWait(50);
        // With a source and choices but no mainOutputsReady call, no job starts. isConverting is
        // still true, so waiting counts as busy.
        QVERIFY(started.isEmpty());
        QVERIFY(controller.isConverting());
        controller.mainOutputsReady();
        // mainOutputsReady starts the pending job at once, before this line returns.
        QCOMPARE(started.size(), 1);
        QTRY_VERIFY(!controller.isConverting());
        QVERIFY(controller.lastResult().text.toQString().contains(QStringLiteral("wait")));
    }

    // A failed main conversion leaves the tab at rest, not waiting: a choice changed then converts
    // the tab.
    void tabRestsAfterAFailedMainConversion()
    {
        m_folder->writeStore(kColourfulStore);
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const WindowControls& c = window.controls();
        MoreFormatsPanel* panel = window.moreFormatsPanel();
        QStringList shown;
        // Captures what the exception box would show instead of opening a dialog.
        SetExceptionBoxHook([&shown](const QString&, const QString& text) { shown << text; });
        ConversionController& conversions = window.forTests().conversions();
        conversions.setInBackgroundFrom(0);
        c.inputPane->setPlainText(QStringLiteral("abc"));
        c.convertButton->click();
        // The tab is waiting for the main outputs.
        QVERIFY(window.forTests().moreFormatConversions().isConverting());
        // As the controller reports work that failed (no memory, say).
        conversions.cancel();
        // Emitted by hand after cancel so that the failure path runs without a real failure.
        emit conversions.failed(QStringLiteral("std::bad_alloc"));
        SetExceptionBoxHook({});
        // The box shows the failure text with a full stop added.
        QCOMPARE(shown, QStringList{QStringLiteral("std::bad_alloc.")});
        // After the failure the tab must stop waiting instead of staying busy.
        QTRY_VERIFY(!window.forTests().moreFormatConversions().isConverting());

        QSignalSpy tab(&window.forTests().moreFormatConversions(),
                       &MoreFormatsController::resultReady);
        // A changed choice must then convert the tab on its own.
        choose(panel, choicesOf(QStringLiteral("terraria")));
        QTRY_VERIFY(!tab.isEmpty());
        QTRY_VERIFY(!busy(window));
        QVERIFY2(panel->pane->text().startsWith(QStringLiteral("[c/FF0000:a]")),
                 qPrintable(panel->pane->text()));
    }

    // Choices naming no target are reported, not thrown through the panel's handler.
    void unknownTargetIsReported()
    {
        // mainOutputsReady is called before setChoices, so the unknown target is tried at once,
        // not held back.
        MoreFormatsController controller;
        QSignalSpy failures(&controller, &MoreFormatsController::failed);
        ConversionRequest request;
        request.styleIndex = 6;
        request.swatch = Raster(kSwatchSide, kSwatchSide, rgb(200, 10, 10));
        request.input = QStringLiteral("abc");
        controller.setSource(request);
        controller.mainOutputsReady();
        controller.setChoices(choicesOf(QStringLiteral("no-such-target")));
        // Exactly one failed signal is sent before setChoices returns, it has a message, and the
        // controller is left idle.
        QCOMPARE(failures.size(), 1);
        QVERIFY(!failures.first().first().toString().isEmpty());
        QVERIFY(!controller.isConverting());
    }

    // A newer request stops the running conversion, even one searching for a step that can never
    // fit, and only the newest one's result arrives.
    void newerRequestReplacesTheRunningOne()
    {
        // busyChanged is counted to show that the controller does not go idle and busy again
        // between the two requests.
        MoreFormatsController controller;
        QSignalSpy results(&controller, &MoreFormatsController::resultReady);
        QSignalSpy busy(&controller, &MoreFormatsController::busyChanged);
        ConversionRequest request;
        request.styleIndex = 6;
        request.swatch = Raster(kSwatchSide, kSwatchSide, kBlack);
        // A gradient swatch gives many colours, so the {r} tag varies in length.
        for (int x = 0; x < kSwatchSide; ++x)
            for (int y = 0; y < kSwatchSide; ++y)
                request.swatch.setPixel(x, y, rgb(x * 2, y * 2, 128));
        // One long line with white space left plain, and a template whose tags are longer for some
        // colours than for others: the search for a step takes long enough (about two seconds on
        // an idle machine) to be well under way when the newer request comes.
        request.input = QStringLiteral("ab cd ").repeated(400'000);
        controller.setSource(request);
        controller.setChoices(choicesOf(QStringLiteral("template"), 0, true, 10,
                                        {QStringLiteral("<c r={r}>"), QStringLiteral("</c>"),
                                         QStringLiteral("<br>")}));
        controller.mainOutputsReady();
        // The first busyChanged means the long conversion has started.
        QTRY_COMPARE(busy.size(), 1); // well under way

        const MoreFormatsSettings newer = choicesOf(QStringLiteral("terraria"));
        // The newer choices and source replace the running request before it finishes.
        controller.setChoices(newer);
        request.input = QStringLiteral("newer ] text");
        controller.setSource(request);
        controller.mainOutputsReady();
        QTRY_VERIFY_WITH_TIMEOUT(!controller.isConverting(), 30000);
        // Only the newer result arrives, and busy changed just twice: once on, once off.
        QCOMPARE(results.size(), 1);
        QCOMPARE(busy.size(), 2);
        // The expected text is computed directly with the engine's own resolve and convert calls
        // on the newer input.
        const MoreFormatsTarget resolved = ResolveMoreFormats(newer);
        const MoreFormatsResult expected = ConvertForMoreFormats(
            request.input, request.styleIndex, request.swatch, *resolved.target, resolved.options);
        QCOMPARE(controller.lastResult().text.toQString(), expected.text.toQString());
    }
};

RAINQUILL_APP_TEST_MAIN(TestMoreFormats)

#include "test_more_formats.moc"
