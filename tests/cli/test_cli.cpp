/*
 * Runs the command-line converter named by RAINQUILL_TEXT_EXE as a child process and checks the
 * exact bytes it writes to standard output, its standard error and its exit code. Data functions
 * build QtTest tables of arguments, input and expected results, and most test slots pass each row
 * to runConverter. runConverter feeds the input through a temporary file, points XDG_CONFIG_HOME
 * at a folder inside the test's temporary directory, and can replace the locale variables. init
 * runs before every row: it empties that folder and clears the locale, so settings or presets
 * files written for one row never reach the next. Some tests also read swatch images, render the
 * manual page with man, or call the library's ramp and sampling functions to compute the expected
 * colours themselves.
 */
#include "app_info.h"
#include "markup/sampling.h"
#include "swatch/ramp.h"
#include "swatch/renderers.h"

#include <QColor>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QtTest>

#include <limits>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// One time limit for every child process a test starts, the converter and man alike: 300000 ms,
// which is five minutes. runConverter kills a converter run that goes past it and reports it as
// "did not finish".
constexpr int kTimeoutMs = 300000;

// Holds what one converter run left behind. runConverter also writes its own setup failures into
// err, so a failed setup fails the same checks that a failed run would.
struct Run
{
    // Stays -1 when the input file could not be written, when the run timed out, or when the
    // process did not exit normally, as on a crash. QProcess gives a meaningful exit code only
    // after a normal exit.
    int exitCode = -1;
    // Empty when stdoutPath sent the child's standard output to a file, because those bytes never
    // pass through the pipe.
    QByteArray out;
    QByteArray err;
};

// Builds the ANSI 24-bit foreground colour sequence ESC [ 38 ; 2 ; R ; G ; B m, with each channel
// in decimal. For example, esc(51, 102, 153) is the colour 336699, since 0x33 is 51, 0x66 is 102
// and 0x99 is 153.
QByteArray esc(int red, int green, int blue)
{
    return "\x1b[38;2;" + QByteArray::number(red) + ';' + QByteArray::number(green) + ';' +
           QByteArray::number(blue) + 'm';
}
// The SGR reset. The ansi format writes it before each line's newline, and writes it alone on an
// empty line.
const QByteArray kReset = "\x1b[0m";

// Slot colours whose swatch samples red at (0, 0), blue at (87, 0) and, at (0, 44), the halfway
// mix of red and green truncated to (127, 127, 0).
const QStringList kFourCorners{"--style", "5", "--colors", "FF0000,0000FF,00FF00,000000"};
// Every pixel 336699, whatever the position.
const QStringList kUniform{"--style", "6", "--colors",
                           "#336699,336699,#336699,336699,336699,#336699"};
// Row 0 red, row 44 the halfway mix of red and green.
const QStringList kRows{"--style", "1", "--colors", "ff0000,00ff00"};

// Red at column 1 to blue at the longest line's end, along every line.
const QStringList kRedToBlue{"--style", "0", "--colors", "FF0000,0000FF"};

// Four UTF-8 bytes but two UTF-16 units. Wherever the converter counts columns or budget
// characters, this emoji takes two.
const QByteArray kEmoji = "\xF0\x9F\x98\x80"; // U+1F600, a surrogate pair in UTF-16
const QByteArray kSection = "\xC2\xA7";       // the section sign of Minecraft's codes

// Describes where two outputs part, for failure messages: both sizes, the length i of their common
// prefix, and up to 40 bytes of each output from there. For got "abcX" and expected "abcY" it
// reports sizes 4 and 4, first difference at byte 3, got "X", expected "Y".
QByteArray firstDifference(const QByteArray& got, const QByteArray& expected)
{
    qsizetype i = 0;
    // Counts the common prefix. When one output is a prefix of the other, i stops at the shorter
    // size and that side's excerpt is empty.
    while (i < got.size() && i < expected.size() && got[i] == expected[i])
        ++i;
    // Percent-encoding keeps ESC, CR, LF and non-ASCII bytes readable in the log. An ansi sequence
    // or a CR LF line end shows up as %1B or %0D%0A instead of acting on the terminal that shows
    // the log.
    return "sizes " + QByteArray::number(got.size()) + " and " +
           QByteArray::number(expected.size()) + ", first difference at byte " +
           QByteArray::number(i) + ": got \"" + got.mid(i, 40).toPercentEncoding() +
           "\", expected \"" + expected.mid(i, 40).toPercentEncoding() + "\"";
}

} // namespace

// QtTest calls initTestCase once, calls init before each test row, and calls every other slot as a
// test. When a slot has a matching _data slot, that table is filled first and the test runs once
// per row, with QFETCH reading the row's columns by name and type. The private helpers start the
// converter and compare runs, and the three fields hold the temporary folder and the environment
// that every run receives.
class TestCli : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    // Each _data slot declares columns with QTest::addColumn and adds rows. Its test slot must
    // fetch those same names and types, or QFETCH fails at run time.
    void workedExamples_data();
    void workedExamples();
    void options_data();
    void options();
    void runFormats_data();
    void runFormats();
    void chatFormats_data();
    void chatFormats();
    void formattingAndSpaces_data();
    void formattingAndSpaces();
    void gameFormats_data();
    void gameFormats();
    void ansiControlCharacters();
    void everyListedFormat();
    void maxLength_data();
    void maxLength();
    void maxLineLength_data();
    void maxLineLength();
    void jsonRunsRenderAsHtml_data();
    void jsonRunsRenderAsHtml();
    void largeInput_data();
    void largeInput();
    void swatchFile_data();
    void swatchFile();
    void swatchOnlyWhenAllSucceeds_data();
    void swatchOnlyWhenAllSucceeds();
    void errors_data();
    void errors();
    void helpAndVersion();
    void manualExamplesAreHelps();

    void windowSettings_data();
    void windowSettings();
    void partialColours_data();
    void partialColours();
    void unusedColourWarning_data();
    void unusedColourWarning();
    void presets_data();
    void presets();
    void withoutAUtf8Locale_data();
    void withoutAUtf8Locale();
    void listPresets();
    void rampColoursEveryCharacter_data();
    void rampColoursEveryCharacter();
    void rainbowReachesEveryHue();
    void decodeRetargets_data();
    void decodeRetargets();
    void decodeMessages_data();
    void decodeMessages();
    void fitIsForTheMixingUsed_data();
    void fitIsForTheMixingUsed();

private:
    Run runConverter(const QStringList& arguments, const QByteArray& input,
                     const QString& stdoutPath = {});
    // A row's arguments and input, run through the converter, give exactly the expected output.
    void expectOutputOfRow();
    // Returns a copy of the arguments with %DIR% replaced by the temporary folder's path. This
    // lets a table row name files in a folder whose path is known only while the test runs.
    QStringList withDir(QStringList arguments) const;
    // The window's settings file and the presets file as the converter finds them.
    QString settingsPath() const;
    QString presetsPath() const;
    // Output and standard error of both runs, the second with --no-settings, are the same.
    void expectSameAs(const QStringList& arguments, const QStringList& explicitArguments,
                      const QByteArray& input);

    // Deleted together with everything in it when the test object is destroyed. It holds the input
    // files, the swatches and the config folder.
    QTemporaryDir m_dir;
    // XDG_CONFIG_HOME of every run: a folder of the test's, never the user's own.
    QString m_configHome;
    // When set, the runs' locale variables: every other one is unset.
    std::optional<QProcessEnvironment> m_locale;
};

// Runs the converter once with the given arguments, feeds the input as standard input, and returns
// what it left. The input always goes through a file rather than a pipe, so the child sees a
// regular file and reads it at its own pace. Setup failures come back as an error text with exit
// code -1, and the callers' exit-code checks reject that code.
Run TestCli::runConverter(const QStringList& arguments, const QByteArray& input,
                          const QString& stdoutPath)
{
    Run run;
    // The name comes from a template inside the test's folder. QTemporaryFile deletes the file
    // when inputFile goes out of scope, which is after the child has finished reading it.
    QTemporaryFile inputFile(m_dir.filePath(QStringLiteral("input-XXXXXX")));
    // flush moves the bytes out of QFile's buffer into the file. It must happen before the child
    // starts, because the child opens the file by its name and reads it separately.
    if (!inputFile.open() || inputFile.write(input) != input.size() || !inputFile.flush()) {
        run.err = "could not write the input file";
        return run;
    }
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Every run looks for the window's settings and presets below the test's own config folder, so
    // the user's files are never read or changed.
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_configHome);
    // When m_locale is set, every LANG, LANGUAGE and LC_ variable inherited from the test is
    // removed first, and then only m_locale's variables are added. An empty m_locale therefore
    // leaves the child with no locale at all.
    if (m_locale) {
        // keys() returns a copy, so removing entries inside the loop does not disturb the
        // iteration.
        for (const QString& name : environment.keys())
            if (name == QLatin1String("LANG") || name == QLatin1String("LANGUAGE") ||
                name.startsWith(QLatin1String("LC_")))
                environment.remove(name);
        environment.insert(*m_locale);
    }
    process.setProcessEnvironment(environment);
    // QProcess opens this path as the child's standard input. The child therefore reads exactly
    // the bytes flushed above.
    process.setStandardInputFile(inputFile.fileName());
    // With a path given, the child writes its standard output to that file. /dev/full makes every
    // such write fail.
    if (!stdoutPath.isEmpty())
        process.setStandardOutputFile(stdoutPath);
    // The path comes from the RAINQUILL_TEXT_EXE macro, which initTestCase has already checked is
    // executable.
    process.start(QStringLiteral(RAINQUILL_TEXT_EXE), arguments);
    // On a timeout the child is killed and the second wait collects it, so no converter keeps
    // running after its row has failed.
    if (!process.waitForFinished(kTimeoutMs)) {
        process.kill();
        process.waitForFinished();
        run.err = "did not finish";
        return run;
    }
    // Both pipes are read only after the process exits. QProcess keeps buffering the child's
    // output while waitForFinished blocks, so even the megabyte outputs of largeInput arrive
    // complete.
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    // exitCode() means something only after a normal exit. A crash leaves the -1 that Run starts
    // with.
    if (process.exitStatus() == QProcess::NormalExit)
        run.exitCode = process.exitCode();
    return run;
}

// Arguments may name paths inside the test's temporary folder as %DIR%.
QStringList TestCli::withDir(QStringList arguments) const
{
    // Replaces every occurrence in every argument. For example, "%DIR%/one.txt" becomes the
    // folder's path followed by /one.txt.
    for (QString& argument : arguments)
        argument.replace(QLatin1String("%DIR%"), m_dir.path());
    return arguments;
}

// Runs once before any test. Without a usable temporary folder or an executable converter no row
// can say anything meaningful, and a failure here stops the whole test.
void TestCli::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY2(QFileInfo(QStringLiteral(RAINQUILL_TEXT_EXE)).isExecutable(), RAINQUILL_TEXT_EXE);
}

// Every test starts with no settings and no presets.
void TestCli::init()
{
    // Drops any locale that a withoutAUtf8Locale row set, so later runs again inherit the test
    // process's own locale variables.
    m_locale.reset();
    m_configHome = m_dir.filePath(QStringLiteral("config"));
    // removeRecursively also returns true when the folder does not exist yet, as on the first row.
    // mkpath then recreates the folder empty.
    QVERIFY(QDir(m_configHome).removeRecursively());
    QVERIFY(QDir().mkpath(m_configHome));
}

// Derived from m_configHome, which init points at the same folder every time. The file does not
// exist until a row writes it.
QString TestCli::settingsPath() const
{
    return m_configHome + QStringLiteral("/Marrowfen/BrindleboxPro11.conf");
}

QString TestCli::presetsPath() const
{
    return m_configHome + QStringLiteral("/Marrowfen/presets.json");
}

// The shared body of the table-driven output tests. The calling slot's _data function must declare
// the arguments, input and expected columns, because QFETCH reads them by name and type.
void TestCli::expectOutputOfRow()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, expected);

    const Run run = runConverter(arguments, input);
    // Any text on standard error fails the row. This catches warnings, such as an unused-colour
    // note, as well as errors.
    QVERIFY2(run.err.isEmpty(), run.err.constData());
    QCOMPARE(run.exitCode, 0);
    // Outputs can be megabytes long: name where they part rather than printing both.
    QVERIFY2(run.out == expected, firstDifference(run.out, expected).constData());
}

// Three inputs, each written in five formats, so the same colour decisions can be compared across
// markups: a four-corner swatch, a swatch of one colour, and one that colours by row.
void TestCli::workedExamples_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("expected");

    // Three colours, no join between the lines.
    const QByteArray ab_c = "ab\nc";
    // The input uses LF and has no final line end, yet bbcode writes CR LF after every line, the
    // last one included.
    QTest::newRow("1 bbcode") << (kFourCorners + QStringList{"--format", "bbcode"}) << ab_c
                              << QByteArray("[color=FF0000]a[/color][color=0000FF]b[/color]\r\n"
                                            "[color=7F7F00]c[/color]\r\n");
    QTest::newRow("1 bbcode-hash")
        << (kFourCorners + QStringList{"--format", "bbcode-hash"}) << ab_c
        << QByteArray("[color=#FF0000]a[/color][color=#0000FF]b[/color]\r\n"
                      "[color=#7F7F00]c[/color]\r\n");
    // html ends every line, the last one included, with <br> followed by the line end.
    QTest::newRow("1 html") << (kFourCorners + QStringList{"--format", "html"}) << ab_c
                            << QByteArray("<font color=#FF0000>a</font><font color=#0000FF>b</font>"
                                          "<br>\r\n<font color=#7F7F00>c</font><br>\r\n");
    // preview-body writes every character as a decimal character reference: 97, 98 and 99 are the
    // codes of a, b and c.
    QTest::newRow("1 preview-body")
        << (kFourCorners + QStringList{"--format", "preview-body"}) << ab_c
        << QByteArray("<font color=#FF0000>&#97;</font><font color=#0000FF>&#98;</font><br>\r\n"
                      "<font color=#7F7F00>&#99;</font><br>\r\n");
    // ansi never keeps a colour open across lines. Each line ends with the reset before its
    // newline, and the next line restates its colour; 7F7F00 is written there as 127, 127, 0.
    QTest::newRow("1 ansi") << (kFourCorners + QStringList{"--format", "ansi"}) << ab_c
                            << esc(255, 0, 0) + "a" + esc(0, 0, 255) + "b" + kReset + "\n" +
                                   esc(127, 127, 0) + "c" + kReset + "\n";

    // One colour everywhere: one run over both lines.
    const QByteArray ab_c_crlf = "ab\r\nc\r\n";
    // With one colour everywhere, the run stays open across the line break. The first line gets no
    // closing tag and the second no opening tag, and the CR LF line end of the input is kept
    // inside the run.
    QTest::newRow("2 bbcode") << (kUniform + QStringList{"--format", "bbcode"}) << ab_c_crlf
                              << QByteArray("[color=336699]ab\r\nc[/color]\r\n");
    QTest::newRow("2 bbcode-hash") << (kUniform + QStringList{"--format", "bbcode-hash"})
                                   << ab_c_crlf << QByteArray("[color=#336699]ab\r\nc[/color]\r\n");
    // In html the <br> and the line end sit inside the font tag that is still open.
    QTest::newRow("2 html") << (kUniform + QStringList{"--format", "html"}) << ab_c_crlf
                            << QByteArray("<font color=#336699>ab<br>\r\nc</font><br>\r\n");
    QTest::newRow("2 preview-body")
        << (kUniform + QStringList{"--format", "preview-body"}) << ab_c_crlf
        << QByteArray("<font color=#336699>&#97;&#98;<br>\r\n&#99;</font><br>\r\n");
    // ansi writes the same colour again on the second line, because every line starts from the
    // reset.
    QTest::newRow("2 ansi") << (kUniform + QStringList{"--format", "ansi"}) << ab_c_crlf
                            << esc(51, 102, 153) + "ab" + kReset + "\n" + esc(51, 102, 153) + "c" +
                                   kReset + "\n";

    // Whole lines in the colour of their row.
    const QByteArray ab_c_lf = "ab\nc\n";
    // kRows colours by row. Both characters of the first line are red, so they form one run.
    QTest::newRow("3 bbcode") << (kRows + QStringList{"--format", "bbcode"}) << ab_c_lf
                              << QByteArray(
                                     "[color=FF0000]ab[/color]\r\n[color=7F7F00]c[/color]\r\n");
    QTest::newRow("3 bbcode-hash")
        << (kRows + QStringList{"--format", "bbcode-hash"}) << ab_c_lf
        << QByteArray("[color=#FF0000]ab[/color]\r\n[color=#7F7F00]c[/color]\r\n");
    QTest::newRow("3 html") << (kRows + QStringList{"--format", "html"}) << ab_c_lf
                            << QByteArray("<font color=#FF0000>ab</font><br>\r\n"
                                          "<font color=#7F7F00>c</font><br>\r\n");
    // Within one run, preview-body still writes each character as its own reference.
    QTest::newRow("3 preview-body") << (kRows + QStringList{"--format", "preview-body"}) << ab_c_lf
                                    << QByteArray("<font color=#FF0000>&#97;&#98;</font><br>\r\n"
                                                  "<font color=#7F7F00>&#99;</font><br>\r\n");
    QTest::newRow("3 ansi") << (kRows + QStringList{"--format", "ansi"}) << ab_c_lf
                            << esc(255, 0, 0) + "ab" + kReset + "\n" + esc(127, 127, 0) + "c" +
                                   kReset + "\n";
}

void TestCli::workedExamples()
{
    expectOutputOfRow();
}

// inputAsFile moves the row's input into a named file passed as the last argument. This lets rows
// compare reading from a file with reading from standard input.
void TestCli::options_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<bool>("inputAsFile");
    QTest::addColumn<QByteArray>("expected");

    // With no arguments and no settings file, which is how init leaves things, the style is 0 and
    // every slot is black.
    QTest::newRow("defaults: bbcode, style 0, black slots")
        << QStringList{} << QByteArray("ab") << false << QByteArray("[color=000000]ab[/color]\r\n");
    // Style -1 paints nothing, so the white colours given are ignored and the text stays 000000.
    QTest::newRow("style -1 leaves the swatch black")
        << QStringList{"--style", "-1", "--colors", "FFFFFF,FFFFFF,FFFFFF"} << QByteArray("ab")
        << false << QByteArray("[color=000000]ab[/color]\r\n");
    // Empty input gives empty output: no line end and no tags.
    QTest::newRow("empty input") << kUniform << QByteArray() << false << QByteArray();
    // The UTF-8 byte order mark is dropped, and the text after it comes out unchanged in 336699.
    QTest::newRow("leading byte order mark dropped")
        << kUniform
        << QByteArray("\xEF\xBB\xBF"
                      "ab")
        << false << QByteArray("[color=336699]ab[/color]\r\n");
    // "中文" as Windows Notepad saves it: "ANSI" in China and Taiwan, "Unicode" with its mark.
    const QByteArray zhongwen("[color=336699]\xE4\xB8\xAD\xE6\x96\x87[/color]\r\n");
    // The GBK bytes are given under the name GB18030. This row and the Big5, UTF-16 and UTF-32
    // rows below must all give the same UTF-8 text in zhongwen.
    QTest::newRow("--encoding GBK read as GB18030")
        << (kUniform + QStringList{"--encoding", "GB18030"}) << QByteArray("\xD6\xD0\xCE\xC4")
        << true << zhongwen;
    QTest::newRow("--encoding Big5") << (kUniform + QStringList{"--encoding", "big5"})
                                     << QByteArray("\xA4\xA4\xA4\xE5") << false << zhongwen;
    // A UTF-16 byte order mark is recognised without --encoding, and its two bytes are dropped
    // like the UTF-8 mark.
    QTest::newRow("UTF-16LE mark, no --encoding")
        << kUniform << QByteArray("\xFF\xFE\x2D\x4E\x87\x65", 6) << false << zhongwen;
    // The mark wins even though --encoding names another encoding.
    QTest::newRow("UTF-16BE mark decides over --encoding")
        << (kUniform + QStringList{"--encoding", "GB18030"})
        << QByteArray("\xFE\xFF\x4E\x2D\x65\x87", 6) << true << zhongwen;
    // The UTF-32 bytes contain zeros, so the length 12 is given explicitly. Without it the
    // QByteArray would end at the first zero byte.
    QTest::newRow("UTF-32LE mark") << kUniform
                                   << QByteArray("\xFF\xFE\x00\x00\x2D\x4E\x00\x00"
                                                 "\x87\x65\x00\x00", 12)
                                   << false << zhongwen;
    // Read from a file, the CR LF line end and the missing final line end give the same output as
    // the worked example read from standard input.
    QTest::newRow("input from a file")
        << kFourCorners << QByteArray("ab\r\nc") << true
        << QByteArray("[color=FF0000]a[/color][color=0000FF]b[/color]\r\n"
                      "[color=7F7F00]c[/color]\r\n");
    // "-" names standard input explicitly, and it takes the place of an input file argument.
    QTest::newRow("- reads standard input") << (kUniform + QStringList{"-"}) << QByteArray("ab")
                                            << false << QByteArray("[color=336699]ab[/color]\r\n");

    // With --lf every line end is a bare LF, and the empty middle line becomes a bare <br>. As the
    // third of three lines, c samples row 58 instead of the row 44 used for the worked examples'
    // second line, so its colour is 56A800 and not 7F7F00.
    QTest::newRow("--lf html") << (kFourCorners + QStringList{"--format", "html", "--lf"})
                               << QByteArray("ab\r\n\r\nc") << false
                               << QByteArray(
                                      "<font color=#FF0000>a</font><font color=#0000FF>b"
                                      "</font><br>\n<br>\n<font color=#56A800>c</font><br>\n");
    // Line 0 is "a" and a CR that is no line break; it stays, and the join keeps the run open.
    QTest::newRow("CR of the input kept, CR LF")
        << kUniform << QByteArray("a\r\r\nb") << false
        << QByteArray("[color=336699]a\r\r\nb[/color]\r\n");
    QTest::newRow("CR of the input kept, --lf")
        << (kUniform + QStringList{"--lf"}) << QByteArray("a\r\r\nb") << false
        << QByteArray("[color=336699]a\r\nb[/color]\n");

    // preview-page wraps the preview-body markup in a page with a white background by default. The
    // '<' of the text becomes the reference &#60; and is not read as markup.
    QTest::newRow("preview-page, white background")
        << (kUniform + QStringList{"--format", "preview-page"}) << QByteArray("a<") << false
        << QByteArray("<body bgcolor=FFFFFF><font Style=\"font-size:9pt\">\r\n"
                      "<font color=#336699>&#97;&#60;</font><br>\r\n</font></body>\r\n");
    // --background accepts #RRGGBB in either case and writes it in upper case without the '#'.
    // --lf also applies to the page's own lines.
    QTest::newRow("preview-page, --background and --lf")
        << (kUniform + QStringList{"--format", "preview-page", "--background", "#1a2b3c", "--lf"})
        << QByteArray("a\nb") << false
        << QByteArray("<body bgcolor=1A2B3C><font Style=\"font-size:9pt\">\n"
                      "<font color=#336699>&#97;<br>\n&#98;</font><br>\n</font></body>\n");
    // Unlike the other formats, preview-page still writes the page's opening and closing lines
    // when the input is empty.
    QTest::newRow("preview-page, empty input")
        << QStringList{"--format", "preview-page", "--background", "000000"} << QByteArray()
        << false
        << QByteArray("<body bgcolor=000000><font Style=\"font-size:9pt\">\r\n</font></body>\r\n");

    // The empty line gets only the reset and its newline, while the line of a space and a tab is
    // coloured like any text.
    QTest::newRow("ansi, an empty line, a line of white space in colour")
        << (kUniform + QStringList{"--format", "ansi"}) << QByteArray("a\r\n\n \t\nb") << false
        << esc(51, 102, 153) + "a" + kReset + "\n" + kReset + "\n" + esc(51, 102, 153) + " \t" +
               kReset + "\n" + esc(51, 102, 153) + "b" + kReset + "\n";
    QTest::newRow("ansi, only empty lines")
        << (kUniform + QStringList{"--format", "ansi"}) << QByteArray("\n\n") << false
        << kReset + "\n" + kReset + "\n";
    // No text gives no output at all, not even a reset.
    QTest::newRow("ansi, empty input")
        << QStringList{"--format", "ansi"} << QByteArray() << false << QByteArray();

    // Red to blue along the line: column 2 of 3 samples x = 58, 58/88 of the way. The emoji's
    // two halves stay together in that colour.
    const QStringList redToBlue{"--style", "0", "--colors", "FF0000,0000FF"};
    // 5600A8 is (86, 0, 168) in decimal, which is the value the ansi row below writes with esc.
    QTest::newRow("emoji, bbcode")
        << redToBlue << "a" + kEmoji << false
        << "[color=FF0000]a[/color][color=5600A8]" + kEmoji + "[/color]\r\n";
    QTest::newRow("emoji, preview-body")
        << (redToBlue + QStringList{"--format", "preview-body"}) << "a" + kEmoji << false
        << QByteArray(
               "<font color=#FF0000>&#97;</font><font color=#5600A8>&#128512;</font><br>\r\n");
    QTest::newRow("emoji, ansi") << (redToBlue + QStringList{"--format", "ansi"}) << "a" + kEmoji
                                 << false
                                 << esc(255, 0, 0) + "a" + esc(86, 0, 168) + kEmoji + kReset + "\n";
    // A letter with its accent and a thumb with its skin tone are one character each, written
    // whole in the colour of their first column: 1, 3 and 4 of 7.
    const QByteArray accented = "e\xCC\x81";
    const QByteArray thumb = "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD";
    // Columns count UTF-16 units. The e and its accent take columns 1 and 2, x takes 3, and the
    // thumb's two surrogate pairs take 4 to 7, which makes a line of 7.
    QTest::newRow("clusters, ansi")
        << (redToBlue + QStringList{"--format", "ansi"}) << accented + "x" + thumb << false
        << esc(255, 0, 0) + accented + esc(147, 0, 107) + "x" + esc(110, 0, 144) + thumb + kReset +
               "\n";
}

void TestCli::options()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, input);
    QFETCH(bool, inputAsFile);
    QFETCH(QByteArray, expected);

    if (inputAsFile) {
        // The name contains a space, so it only works if the path arrives as one argument.
        QFile file(m_dir.filePath(QStringLiteral("named input.txt")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(input), input.size());
        file.close();
        arguments << file.fileName();
        // Standard input is filled with text that would show up in the output if the converter
        // read it in addition to the named file.
        input = "standard input must not be read";
    }
    const Run run = runConverter(arguments, input);
    QVERIFY2(run.err.isEmpty(), run.err.constData());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, expected);
}

void TestCli::runFormats_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("expected");

    // span writes style attributes and escapes the text, which the font-tag formats above do not.
    const QStringList span{"--format", "span"};
    const QStringList json{"--format", "json"};
    const QStringList noJoin{"--no-join"};
    // Colour codes that nothing closes, as many chat systems take them.
    const QStringList chatCodes{"--format", "template", "--open", "&#{hex}", "--close", ""};

    // Each character is its own run, because the four-corner swatch gives each position of these
    // two lines its own colour. The quote and the markup characters become entities.
    QTest::newRow("span escapes markup characters and quotes")
        << (kFourCorners + span) << QByteArray("<\"\n&>")
        << QByteArray("<span style=\"color:#FF0000\">&lt;</span>"
                      "<span style=\"color:#0000FF\">&quot;</span><br>\r\n"
                      "<span style=\"color:#7F7F00\">&amp;</span>"
                      "<span style=\"color:#00007F\">&gt;</span><br>\r\n");
    // The apostrophe is left as it is. The run continues across line breaks and across the line of
    // white space, but it closes before the empty line and reopens after it.
    QTest::newRow("span: one run across line breaks and white space, never across an empty line")
        << (kUniform + span) << QByteArray("a'b\nc\n \t\n\n d")
        << QByteArray("<span style=\"color:#336699\">a'b<br>\r\nc<br>\r\n \t</span><br>\r\n"
                      "<br>\r\n<span style=\"color:#336699\"> d</span><br>\r\n");
    QTest::newRow("span --no-join --lf")
        << (kUniform + span + noJoin + QStringList{"--lf"}) << QByteArray("ab\r\nc")
        << QByteArray("<span style=\"color:#336699\">ab</span><br>\n"
                      "<span style=\"color:#336699\">c</span><br>\n");

    // {hex} is written in lower case. --close may name the colour too, so every closing tag
    // repeats its run's colour, and '&' passes through unescaped.
    QTest::newRow("template: close named by the colour, text as it is")
        << (kFourCorners +
            QStringList{"--format", "template", "--open", "<#{hex}>", "--close", "</#{hex}>"})
        << QByteArray("a&\nc")
        << QByteArray("<#ff0000>a</#ff0000><#0000ff>&</#0000ff>\r\n<#7f7f00>c</#7f7f00>\r\n");
    // "{{" and "}}" stand for literal braces and {r}, {g}, {b} for decimal channels, so
    // "{{{r},{g},{b}}}" gives "{255,0,0}". --line-end "}}|" writes "}|" before every CR LF, the
    // empty second line included. The --close=VALUE spelling works as well.
    QTest::newRow("template: channels, upper-case digits, braces, line end")
        << (kFourCorners + QStringList{"--format", "template", "--open", "{{{r},{g},{b}}}",
                                       "--close=[/{HEX}]", "--line-end", "}}|"})
        << QByteArray("ab\n\n") << QByteArray("{255,0,0}a[/FF0000]{0,0,255}b[/0000FF]}|\r\n}|\r\n");
    // With an empty close and joining, the second line continues the first line's run without a
    // code of its own. The empty line breaks the run, so d restates its code.
    QTest::newRow("template, empty close: a joined line has no code of its own")
        << (kUniform + chatCodes) << QByteArray("ab\nc\n\nd")
        << QByteArray("&#336699ab\r\nc\r\n\r\n&#336699d\r\n");
    // --no-join restates the code on every line, including c, which joining left bare.
    QTest::newRow("template, empty close, --no-join")
        << (kUniform + chatCodes + noJoin) << QByteArray("ab\nc\n\nd")
        << QByteArray("&#336699ab\r\n&#336699c\r\n\r\n&#336699d\r\n");

    QTest::newRow("json escapes quotes, backslashes and control characters")
        << (kUniform + json) << "q\"\\\x01\t\r</\n\n\xC3\xA9" + kEmoji
        << "{\"lines\":[\r\n"
           "[{\"color\":\"#336699\",\"text\":\"q\\\"\\\\\\u0001\\t\\r</\"}],\r\n"
           "[],\r\n"
           "[{\"color\":\"#336699\",\"text\":\"\xC3\xA9" +
               kEmoji + "\"}]\r\n]}\r\n";
    // Each line is one array of its runs; the --lf line end also separates the json's own lines.
    QTest::newRow("json: runs of each line, --lf")
        << (kFourCorners + json + QStringList{"--lf"}) << QByteArray("ab\r\nc")
        << QByteArray("{\"lines\":[\n"
                      "[{\"color\":\"#FF0000\",\"text\":\"a\"},{\"color\":\"#0000FF\",\"text\":"
                      "\"b\"}],\n"
                      "[{\"color\":\"#7F7F00\",\"text\":\"c\"}]\n]}\n");
    QTest::newRow("json, per-line style")
        << (kRows + json) << QByteArray("ab\nc")
        << QByteArray("{\"lines\":[\r\n[{\"color\":\"#FF0000\",\"text\":\"ab\"}],\r\n"
                      "[{\"color\":\"#7F7F00\",\"text\":\"c\"}]\r\n]}\r\n");
    // With no lines the array is empty, but its two brackets still take a line each.
    QTest::newRow("json, empty input")
        << (kUniform + json) << QByteArray() << QByteArray("{\"lines\":[\r\n]}\r\n");

    // --no-join on the formats of the window.
    QTest::newRow("bbcode --no-join") << (kUniform + noJoin) << QByteArray("ab\nc")
                                      << QByteArray("[color=336699]ab[/color]\r\n"
                                                    "[color=336699]c[/color]\r\n");
    // --no-join also applies inside the preview page: every line opens and closes its own font
    // tag.
    QTest::newRow("preview-page --no-join --lf")
        << (kUniform + QStringList{"--format", "preview-page", "--no-join", "--lf"})
        << QByteArray("a\nb")
        << QByteArray("<body bgcolor=FFFFFF><font Style=\"font-size:9pt\">\n"
                      "<font color=#336699>&#97;</font><br>\n"
                      "<font color=#336699>&#98;</font><br>\n</font></body>\n");
}

void TestCli::runFormats()
{
    expectOutputOfRow();
}

void TestCli::chatFormats_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("expected");

    const QStringList hex{"--format", "minecraft-hex"};
    const QStringList section{"--format", "minecraft-section"};
    const QStringList ampersand{"--format", "minecraft-ampersand"};
    const QStringList miniMessage{"--format", "minimessage"};
    const QStringList terraria{"--format", "terraria"};
    const QByteArray s = kSection;

    // Three colours in kFourCorners; one colour over a line break in kUniform, restated there
    // because a chat line starts uncoloured.
    QTest::newRow("minecraft-hex: a code before every run")
        << (kFourCorners + hex) << QByteArray("ab\nc")
        << QByteArray("&#FF0000a&#0000FFb\r\n&#7F7F00c\r\n");
    // In this format '&', '<' and ']' of the text pass through unchanged, and the blank line gets
    // no code.
    QTest::newRow("minecraft-hex: restated at a line's start, text as it is, blank line empty")
        << (kUniform + hex) << QByteArray("a&<]b\n\nc")
        << QByteArray("&#336699a&<]b\r\n\r\n&#336699c\r\n");
    // Every hex digit follows its own section sign, in upper case, after a first sign with x.
    QTest::newRow("minecraft-section: each digit after its own sign, --lf")
        << (kFourCorners + section + QStringList{"--lf"}) << QByteArray("ab\nc")
        << s + "x" + s + "F" + s + "F" + s + "0" + s + "0" + s + "0" + s + "0a" + s + "x" + s +
               "0" + s + "0" + s + "0" + s + "0" + s + "F" + s + "Fb\n" + s + "x" + s + "7" + s +
               "F" + s + "7" + s + "F" + s + "0" + s + "0c\n";
    QTest::newRow("minecraft-section: restated")
        << (kUniform + section) << QByteArray("ab\nc")
        << s + "x" + s + "3" + s + "3" + s + "6" + s + "6" + s + "9" + s + "9ab\r\n" + s + "x" + s +
               "3" + s + "3" + s + "6" + s + "6" + s + "9" + s + "9c\r\n";
    QTest::newRow("minecraft-ampersand: a code before every run")
        << (kFourCorners + ampersand) << QByteArray("ab\nc")
        << QByteArray("&x&F&F&0&0&0&0a&x&0&0&0&0&F&Fb\r\n&x&7&F&7&F&0&0c\r\n");
    QTest::newRow("minecraft-ampersand: restated")
        << (kUniform + ampersand) << QByteArray("ab\nc")
        << QByteArray("&x&3&3&6&6&9&9ab\r\n&x&3&3&6&6&9&9c\r\n");
    QTest::newRow("minimessage: lower-case digits, a code before every run")
        << (kFourCorners + miniMessage) << QByteArray("ab\nc")
        << QByteArray("<#ff0000>a<#0000ff>b\r\n<#7f7f00>c\r\n");
    // A backslash is doubled and '<' gets a backslash before it, while '>' and '&' pass through.
    // The blank line gets no tag.
    QTest::newRow("minimessage: backslash and < escaped, restated")
        << (kUniform + miniMessage) << QByteArray("a\\b<c>&\n\nd")
        << QByteArray("<#336699>a\\\\b\\<c>&\r\n\r\n<#336699>d\r\n");
    QTest::newRow("terraria: a tag for every run")
        << (kFourCorners + terraria) << QByteArray("ab\nc")
        << QByteArray("[c/FF0000:a][c/0000FF:b]\r\n[c/7F7F00:c]\r\n");
    // A ']' would end the tag early: it stands between two tags; a backslash before it, or at
    // the line's end, would escape the tag's own ']': it stands outside too.
    QTest::newRow("terraria: brackets and backslashes between tags, restated")
        << (kUniform + terraria) << QByteArray("a]b\\]c\n]\nd\\")
        << QByteArray("[c/336699:a]][c/336699:b]\\][c/336699:c]\r\n]\r\n[c/336699:d]\\\r\n");
    // Before a tag's '[' an uncoloured backslash would escape it: it goes with what follows.
    QTest::newRow("terraria: a backslash in the colour of the character after it")
        << (kFourCorners + terraria) << QByteArray("\\b") << QByteArray("[c/0000FF:\\b]\r\n");
}

void TestCli::chatFormats()
{
    expectOutputOfRow();
}

// The formats added as rows of the table of targets, and codes of the text kept as text.
void TestCli::gameFormats_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("expected");
    const auto format = [](const char* name) { return QStringList{"--format", name}; };
    const QByteArray s = kSection;
    const QByteArray kMotdUniform = "\\u00A7x\\u00A73\\u00A73\\u00A76\\u00A76\\u00A79\\u00A79";
    const QByteArray uniformSection =
        s + "x" + s + "3" + s + "3" + s + "6" + s + "6" + s + "9" + s + "9";

    // Wherever the text has an '&', the run's colour code follows it at once. That '&' is
    // therefore followed by another '&' and never forms a code with the letter that comes next in
    // the text.
    QTest::newRow("minecraft-hex: a code of the text after its run's code again")
        << (kUniform + format("minecraft-hex")) << QByteArray("Buy &lnow &#FF0000")
        << QByteArray("&#336699Buy &&#336699lnow &&#336699#FF0000\r\n");
    // An '&' before a space, an '&' before "#12 ", and an '&' at the end are all left alone, and
    // no code is restated after them.
    QTest::newRow("minecraft-hex: a code character before anything else stays as it is")
        << (kUniform + format("minecraft-hex")) << QByteArray("Tom & Jerry &#12 &")
        << QByteArray("&#336699Tom & Jerry &#12 &\r\n");
    // The section sign of the text is followed by the colour and the bold code again, so it never
    // pairs with the c after it.
    QTest::newRow("minecraft-section --bold: the formatting again too")
        << (kUniform + format("minecraft-section") + QStringList{"--bold"}) << s + "c"
        << uniformSection + s + "l" + s + uniformSection + s + "lc\r\n";
    QTest::newRow("minimessage: a section sign before a code letter")
        << (kUniform + format("minimessage")) << s + "c" + s + " <"
        << "<#336699>" + s + "<#336699>c" + s + " \\<\r\n";
    // Each run is one component with bold, text and colour. The line break becomes a component of
    // its own with no colour or bold, and the list starts with an empty string.
    QTest::newRow("minecraft-json --bold: a component a run, a line break as text")
        << (kFourCorners + format("minecraft-json") + QStringList{"--bold"}) << QByteArray("ab\nc")
        << QByteArray("[\"\",{\"bold\":true,\"text\":\"a\",\"color\":\"#FF0000\"},"
                      "{\"bold\":true,\"text\":\"b\",\"color\":\"#0000FF\"},{\"text\":\"\\n\"},"
                      "{\"bold\":true,\"text\":\"c\",\"color\":\"#7F7F00\"}]\r\n");
    QTest::newRow("minecraft-json: the text escaped as JSON")
        << (kUniform + format("minecraft-json")) << QByteArray("a\"\\\x01")
        << QByteArray("[\"\",{\"text\":\"a\\\"\\\\\\u0001\",\"color\":\"#336699\"}]\r\n");
    QTest::newRow("minecraft-motd: one line, escaped for server.properties")
        << (kUniform + format("minecraft-motd") + QStringList{"--lf"})
        << "a\xC3\xA9\n\nc\\" + s + "c"
        << kMotdUniform + "a\\u00E9\\n\\n" + kMotdUniform + "c\\\\\\u00A7" + kMotdUniform + "c\n";
    // The italic code &o follows every colour code.
    QTest::newRow("minecraft-legacy --italic: the nearest named colours")
        << (kFourCorners + format("minecraft-legacy") + QStringList{"--italic"})
        << QByteArray("ab\nc") << QByteArray("&c&oa&9&ob\r\n&2&oc\r\n");
    QTest::newRow("minecraft-legacy-section") << (kFourCorners + format("minecraft-legacy-section"))
                                              << QByteArray("ab") << s + "ca" + s + "9b\r\n";
    // The '{' and the '&' of the text are each followed by the colour and underline codes again,
    // so neither can start a code together with what follows.
    QTest::newRow("cmi: its own codes and the ampersand codes stay text")
        << (kUniform + format("cmi") + QStringList{"--underline"}) << QByteArray("{#123456}&l")
        << QByteArray("{#336699}&n{{#336699}&n#123456}&{#336699}&nl\r\n");
    // Only '<' goes inside noparse; '>' and '&' stay as they are. The underline tag wraps the
    // colour tag.
    QTest::newRow("unity: < of the text in noparse")
        << (kUniform + format("unity") + QStringList{"--underline"}) << QByteArray("a<b>&")
        << QByteArray("<u><color=#336699>a<noparse><</noparse>b>&</color></u>\r\n");
    QTest::newRow("unity: a run across a line break")
        << (kUniform + format("unity")) << QByteArray("a\nb")
        << QByteArray("<color=#336699>a\r\nb</color>\r\n");
    // All five XML special characters become entities, the apostrophe included.
    QTest::newRow("roblox: XML entities")
        << (kUniform + format("roblox")) << QByteArray("a<&\"'>")
        << QByteArray("<font color=\"#336699\">a&lt;&amp;&quot;&apos;&gt;</font>\r\n");
    // Only '[' needs the escape; the text's ']' stays as it is. Strike wraps the colour tag.
    QTest::newRow("godot: [ of the text as [lb]")
        << (kUniform + format("godot") + QStringList{"--strike"}) << QByteArray("[/color]]")
        << QByteArray("[s][color=#336699][lb]/color]][/color][/s]\r\n");
}

void TestCli::gameFormats()
{
    expectOutputOfRow();
}

// Control characters reach the terminal as symbols, and one note on standard error says so.
void TestCli::ansiControlCharacters()
{
    // The input holds ESC, BEL, DEL and the C1 character U+0085, and also a tab. In the expected
    // output every one of them except the tab appears as its symbol from the Control Pictures
    // block, and the lone ESC on the last line is shown the same way.
    const Run run = runConverter(kUniform + QStringList{"--format", "ansi"},
                                 QByteArray("\x1b]0;title\x07\x1b[2J\t\x7f\xC2\x85\n\x1b"));
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, QString::fromUtf8(esc(0x33, 0x66, 0x99) +
                                        "\u241B]0;title\u2407\u241B[2J\t\u2421\u2424" + kReset +
                                        "\n\u241B" + kReset + "\n")
                          .toUtf8());
    // The note appears once, on one line, however many control characters the input holds.
    QCOMPARE(run.err.count('\n'), 1);
    QVERIFY2(run.err.contains("control characters"), run.err.constData());

    // A tab alone passes through as it is and produces no note.
    const Run plain = runConverter(kUniform + QStringList{"--format", "ansi"}, "a\tb");
    QCOMPARE(plain.out, esc(0x33, 0x66, 0x99) + "a\tb" + kReset + "\n");
    QCOMPARE(plain.err, QByteArray());
}

// Every format --list-formats names is accepted, and named in --help and the manual page.
void TestCli::everyListedFormat()
{
    // Each line of the list is a name, a group and a description separated by tabs and ending in a
    // newline, so splitting leaves an empty element at the end.
    const Run list = runConverter({"--list-formats"}, {});
    QCOMPARE(list.exitCode, 0);
    const Run help = runConverter({"--help"}, {});
    QFile manualFile(QStringLiteral(RAINQUILL_MANUAL_PAGE));
    QVERIFY(manualFile.open(QIODevice::ReadOnly));
    // The manual's troff source writes a hyphen as \-. Replacing it lets names such as bbcode-hash
    // be found as typed.
    const QByteArray manual = manualFile.readAll().replace("\\-", "-");
    const QList<QByteArray> lines = list.out.split('\n');
    QCOMPARE(lines.last(), QByteArray());
    // Requiring more than 20 lines keeps an empty or cut-short list from passing the loop without
    // checking anything.
    QVERIFY(lines.size() > 20);
    for (const QByteArray& line : lines.mid(0, lines.size() - 1)) {
        const QList<QByteArray> fields = line.split('\t');
        QCOMPARE(fields.size(), 3);
        const QByteArray& name = fields[0];
        QVERIFY2(
            QByteArrayList({"forum", "web", "game chat", "terminal", "data"}).contains(fields[1]),
            line.constData());
        // The help must show the name indented by two spaces and followed by a space, so a name
        // found only inside another word does not count.
        QVERIFY2(help.out.contains("  " + name + " "), name.constData());
        QVERIFY2(help.out.contains(fields[2]), name.constData());
        // The manual must give the name in bold, with its group and a colon on the next line.
        QVERIFY2(manual.contains(".B " + name + "\n" + fields[1] + ":\n"), name.constData());
        QStringList arguments = kUniform + QStringList{"--format", QString::fromUtf8(name)};
        // template is the one format that refuses to run without --open, as the errors table
        // checks.
        if (name == "template")
            arguments << "--open"
                      << "<{hex}>";
        const Run run = runConverter(arguments, "ab");
        QVERIFY2(run.exitCode == 0 && !run.out.isEmpty(), (name + ": " + run.err).constData());
    }
}

void TestCli::formattingAndSpaces_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("expected");

    const QStringList all{"--bold", "--italic", "--underline", "--strike"};
    // The SGR codes 1, 3, 4 and 9 set bold, italic, underline and strikethrough, in the same order
    // as the options.
    const QByteArray sgr = "\x1b[1m\x1b[3m\x1b[4m\x1b[9m";
    const QByteArray s = kSection;
    // The four formatting codes follow every colour code, always in the order bold, italic,
    // underline, strike.
    QTest::newRow("minecraft-hex: every code after every colour code")
        << (kFourCorners + QStringList{"--format", "minecraft-hex"} + all) << QByteArray("ab\nc")
        << QByteArray("&#FF0000&l&o&n&ma&#0000FF&l&o&n&mb\r\n&#7F7F00&l&o&n&mc\r\n");
    QTest::newRow("minecraft-section --bold --strike")
        << (kUniform + QStringList{"--format", "minecraft-section", "--bold", "--strike"})
        << QByteArray("ab")
        << s + "x" + s + "3" + s + "3" + s + "6" + s + "6" + s + "9" + s + "9" + s + "l" + s +
               "mab\r\n";
    QTest::newRow("minecraft-ampersand --italic --underline")
        << (kFourCorners +
            QStringList{"--format", "minecraft-ampersand", "--italic", "--underline"})
        << QByteArray("ab") << QByteArray("&x&F&F&0&0&0&0&o&na&x&0&0&0&0&F&F&o&nb\r\n");
    // The third of three lines samples row 58: 56A800.
    QTest::newRow("minimessage: every code once at each line's start")
        << (kFourCorners + QStringList{"--format", "minimessage"} + all) << QByteArray("ab\n\nc")
        << QByteArray("<b><i><u><st><#ff0000>a<#0000ff>b\r\n\r\n<b><i><u><st><#56a800>c\r\n");
    // Around each line, so the runs close at its end for the tags to nest.
    QTest::newRow("bbcode --bold --italic: around each line, no run across its end")
        << (kUniform + QStringList{"--bold", "--italic"}) << QByteArray("ab\nc")
        << QByteArray("[b][i][color=336699]ab[/color][/i][/b]\r\n"
                      "[b][i][color=336699]c[/color][/i][/b]\r\n");
    // The formatting tags wrap the whole line once, while each colour keeps its own tag inside
    // them.
    QTest::newRow("bbcode-hash --underline --strike")
        << (kFourCorners + QStringList{"--format", "bbcode-hash", "--underline", "--strike"})
        << QByteArray("ab")
        << QByteArray("[u][s][color=#FF0000]a[/color][color=#0000FF]b[/color]"
                      "[/s][/u]\r\n");
    // The blank line gets no formatting tags, only its <br>.
    QTest::newRow("html: every code, a blank line without them")
        << (kUniform + QStringList{"--format", "html"} + all) << QByteArray("a\n\nb")
        << QByteArray("<b><i><u><s><font color=#336699>a</font></s></u></i></b><br>\r\n<br>\r\n"
                      "<b><i><u><s><font color=#336699>b</font></s></u></i></b><br>\r\n");
    // span escapes '&' inside the bold wrapper as well.
    QTest::newRow("span --bold")
        << (kUniform + QStringList{"--format", "span", "--bold"}) << QByteArray("a&b")
        << QByteArray("<b><span style=\"color:#336699\">a&amp;b</span></b><br>\r\n");
    // The SGR codes come before the colour on each non-empty line; the blank line gets only the
    // reset.
    QTest::newRow("ansi: every code at each line's start")
        << (kUniform + QStringList{"--format", "ansi"} + all) << QByteArray("ab\n\nc")
        << sgr + esc(51, 102, 153) + "ab" + kReset + "\n" + kReset + "\n" + sgr +
               esc(51, 102, 153) + "c" + kReset + "\n";

    // Without the option: "&#FF0000a&#5500A9 &#0000FFb" and "&#7F7F00 &#2A2A54c".
    QTest::newRow("--plain-spaces: space in the run before it, uncoloured at a line's start")
        << (kFourCorners + QStringList{"--format", "minecraft-hex", "--plain-spaces"})
        << QByteArray("a b\n c") << QByteArray("&#FF0000a &#0000FFb\r\n &#2A2A54c\r\n");
    // The leading space is written before the line's first tag. b, on the second of two lines,
    // takes 00007F.
    QTest::newRow("--plain-spaces on bbcode: a leading space before the line's first tag")
        << (kFourCorners + QStringList{"--plain-spaces"}) << QByteArray("a\n b")
        << QByteArray("[color=FF0000]a[/color]\r\n [color=00007F]b[/color]\r\n");
    // The ideographic space is white space though not blank: its line goes on in the run.
    QTest::newRow("--plain-spaces on bbcode: runs across lines of white space")
        << (kUniform + QStringList{"--plain-spaces"}) << QByteArray("ab \n  c\n\xE3\x80\x80\nd")
        << QByteArray("[color=336699]ab \r\n  c\r\n\xE3\x80\x80\r\nd[/color]\r\n");
    // The value is one text that the server reads without the white space it starts with.
    const QByteArray motdColour =
        "\\u00A7x\\u00A73\\u00A73\\u00A76\\u00A76\\u00A79\\u00A79\\u00A7n";
    QTest::newRow("--plain-spaces on minecraft-motd: the first space escaped, a reset before later")
        << (kUniform + QStringList{"--format", "minecraft-motd", "--plain-spaces", "--underline"})
        << QByteArray(" a\n b")
        << "\\u0020" + motdColour + "a\\n\\u00A7r " + motdColour + "b\r\n";
    // A run without color carries the uncoloured space. The space between a and b stays inside the
    // coloured run.
    QTest::newRow("--plain-spaces on json: the leading space has no colour")
        << (kUniform + QStringList{"--format", "json", "--plain-spaces"}) << QByteArray(" a b")
        << QByteArray("{\"lines\":[\r\n[{\"text\":\" \"},{\"color\":\"#336699\",\"text\":\"a b\"}]"
                      "\r\n]}\r\n");
}

void TestCli::formattingAndSpaces()
{
    expectOutputOfRow();
}

void TestCli::maxLength_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("expected");

    const QStringList hex{"--format", "minecraft-hex"};
    const auto maxLength = [](int n) { return QStringList{"--max-length", QString::number(n)}; };
    // Every column its own colour: 5 codes of 8, the text and CR LF, 47 in all.
    const QByteArray everyColumn = "&#FF0000H&#990065e&#680096l&#3400CAl&#0200FCo\r\n";
    // 47 is exactly the output's length, so the first step that fits is one column per run.
    QTest::newRow("as long as the output: nothing changes")
        << (kRedToBlue + hex + maxLength(47)) << QByteArray("Hello") << everyColumn;
    // 0 turns the budget off, so the result is again the full one-column output.
    QTest::newRow("0: no limit") << (kRedToBlue + hex + maxLength(0)) << QByteArray("Hello")
                                 << everyColumn;
    // Steps of two columns take 31, of three or four 23 (two runs each).
    QTest::newRow("one short: the smallest step that fits, 2")
        << (kRedToBlue + hex + maxLength(46)) << QByteArray("Hello")
        << QByteArray("&#FF0000He&#680096ll&#0200FCo\r\n");
    // At 15 only one run fits: 8 for the code, 5 letters and 2 for CR LF.
    QTest::newRow("one colour for the line")
        << (kRedToBlue + hex + maxLength(15)) << QByteArray("Hello")
        << QByteArray("&#FF0000Hello\r\n");
    // With LF the same line takes 8 + 5 + 1 = 14.
    QTest::newRow("LF line ends count as one")
        << (kRedToBlue + hex + maxLength(14) + QStringList{"--lf"}) << QByteArray("Hello")
        << QByteArray("&#FF0000Hello\n");
    // 14 UTF-16 code units, 18 bytes.
    QTest::newRow("UTF-16 code units are counted")
        << (kUniform + hex + maxLength(14)) << kEmoji + kEmoji
        << "&#336699" + kEmoji + kEmoji + "\r\n";
    // Steps of 2 to 4 still take more than 60; of 5 the lines are one run, and join.
    QTest::newRow("bbcode: runs still continue across a line break")
        << (kRedToBlue + maxLength(60)) << QByteArray("Hello\nab")
        << QByteArray("[color=FF0000]Hello\r\nab[/color]\r\n");
    // The one-character page counts its opening line, 51 characters with CR LF, the text line, 38,
    // and the closing line, 16, which is 105 in all.
    QTest::newRow("preview-page: the page counts too")
        << (kUniform + QStringList{"--format", "preview-page"} + maxLength(105)) << QByteArray("a")
        << QByteArray("<body bgcolor=FFFFFF><font Style=\"font-size:9pt\">\r\n"
                      "<font color=#336699>&#97;</font><br>\r\n</font></body>\r\n");
}

void TestCli::maxLength()
{
    expectOutputOfRow();
}

void TestCli::maxLineLength_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("expected");

    const QStringList hex{"--format", "minecraft-hex"};
    const auto maxLineLength = [](int n) {
        return QStringList{"--max-line-length", QString::number(n)};
    };
    // A chat message of 256: the code and 248 characters, its line end not counted.
    const QByteArray line248 = QByteArray(248, 'x');
    // 248 letters after the 8-character code make exactly 256, and the CR LF is not counted.
    QTest::newRow("a line of 248 characters in one colour")
        << (kRedToBlue + hex + maxLineLength(256)) << line248 << "&#FF0000" + line248 + "\r\n";
    // Each line alone: steps of two columns take 29 (31 with CR LF), the two lines 62.
    QTest::newRow("every line its own budget")
        << (kRedToBlue + hex + maxLineLength(29)) << QByteArray("Hello\nHello")
        << QByteArray("&#FF0000He&#680096ll&#0200FCo\r\n&#FF0000He&#680096ll&#0200FCo\r\n");
    // Step 2 fits each line at 29 characters, but with CR LF that is 31 a line and 62 for both,
    // over 50. Step 3 takes 8 + 3 + 8 + 2 = 21 a line, 23 with CR LF and 46 for both, so it fits
    // both budgets.
    QTest::newRow("both budgets: the step that meets both")
        << (kRedToBlue + hex + maxLineLength(29) + QStringList{"--max-length", "50"})
        << QByteArray("Hello\nHello")
        << QByteArray("&#FF0000Hel&#3400CAlo\r\n&#FF0000Hel&#3400CAlo\r\n");
    // Measured on their own, the first line is the 14-character tag and Hello, 19 characters, and
    // the second is ab and [/color], 10 characters. Both fit within 22, so one red run spans both
    // lines.
    QTest::newRow("bbcode: joined runs, each line measured")
        << (kRedToBlue + maxLineLength(22)) << QByteArray("Hello\nab")
        << QByteArray("[color=FF0000]Hello\r\nab[/color]\r\n");
}

void TestCli::maxLineLength()
{
    expectOutputOfRow();
}

void TestCli::jsonRunsRenderAsHtml_data()
{
    QTest::addColumn<QStringList>("arguments");

    const QString colours = QStringLiteral("FF0000,00FF00,0000FF,FFFF00,00FFFF,FF00FF");
    // Every style from -1 to 6 with six different colours, so the runs split and join in as many
    // ways as the styles produce.
    for (int style = -1; style <= 6; ++style) {
        QTest::addRow("style %d", style)
            << QStringList{"--style", QString::number(style), "--colors", colours};
    }
    QTest::newRow("one colour: every line joins") << kUniform;
}

// A program that renders the json runs itself, with the html format's tags, joining a line's
// first run to the previous line's last one when their colours agree, gets the html format
// byte for byte; the template format with the same tags does too. Without joins both give
// html --no-join.
void TestCli::jsonRunsRenderAsHtml()
{
    QFETCH(QStringList, arguments);

    // Pairs, a combining accent (e and U+0301) and a joined family of three (ZWJ U+200D).
    const QByteArray family = kEmoji + "\xE2\x80\x8D" + kEmoji + "\xE2\x80\x8D" + kEmoji;
    // Eight lines: markup characters, an empty line, an indented line ended by CR LF, x, the line
    // of emoji and clusters, a line of white space, a line with a CR that is no line break, and a
    // last line without a line end. The json must hold exactly these eight.
    const QByteArray input = "Hello, <world> & \"friends\"\n\n  indented\r\nx\n" + kEmoji + "y" +
                             kEmoji + "e\xCC\x81" + family +
                             "\n \t \nsome\rlonger line, so that the columns scale\n"
                             "the last line";
    const Run json = runConverter(arguments + QStringList{"--format", "json"}, input);
    QCOMPARE(json.exitCode, 0);
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json.out, &error);
    QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(error.errorString()));
    const QJsonArray lines = document.object().value("lines").toArray();
    QCOMPARE(lines.size(), 8);

    // The first pass joins lines the way html does by default. The second never joins and is
    // compared with html --no-join.
    for (const bool join : {true, false}) {
        QString rendered;
        QString openColour;
        QString lastColour; // of the previous line's last run, empty after a blank line
        for (const QJsonValue& line : lines) {
            const QJsonArray runs = line.toArray();
            // A line joins only when it has runs, the previous line ended in a run, and the two
            // colours agree. An empty line therefore always breaks a join.
            const bool joins = join && !runs.isEmpty() && !lastColour.isEmpty() &&
                               runs.first().toObject().value("color").toString() == lastColour;
            // The previous line is closed here, at the start of the next one, because only now is
            // it known whether its font tag stays open across the break.
            if (!lastColour.isEmpty()) {
                if (!joins)
                    rendered += "</font>";
                rendered += "<br>\r\n";
            }
            lastColour.clear();
            // An empty line is a bare <br>. Because lastColour has just been cleared, the next
            // line opens its own tag.
            if (runs.isEmpty()) {
                rendered += "<br>\r\n";
                continue;
            }
            for (qsizetype r = 0; r < runs.size(); ++r) {
                const QJsonObject run = runs[r].toObject();
                if (r > 0)
                    rendered += "</font>";
                // The first run of a joined line reuses the tag the previous line left open; every
                // other run opens its own tag.
                if (r > 0 || !joins) {
                    openColour = run.value("color").toString();
                    rendered += "<font color=" + openColour + ">";
                }
                // The run's text goes in exactly as decoded from the json, without escaping. The
                // test therefore holds only if html writes the same characters, '<' and '&'
                // included, as they stand.
                rendered += run.value("text").toString();
                lastColour = run.value("color").toString();
            }
        }
        // After the last line, a line that ended in a run still needs its closing tag and its
        // break.
        if (!lastColour.isEmpty())
            rendered += "</font><br>\r\n";

        const QStringList noJoin = join ? QStringList{} : QStringList{"--no-join"};
        const Run html = runConverter(arguments + noJoin + QStringList{"--format", "html"}, input);
        QCOMPARE(html.exitCode, 0);
        QVERIFY2(rendered.toUtf8() == html.out,
                 firstDifference(rendered.toUtf8(), html.out).constData());

        // The template with html's tags and the upper-case {HEX} must give the same bytes. Its
        // --line-end of <br> comes before each CR LF line end.
        const Run htmlTemplate =
            runConverter(arguments + noJoin +
                             QStringList{"--format", "template", "--open", "<font color=#{HEX}>",
                                         "--close", "</font>", "--line-end", "<br>"},
                         input);
        QCOMPARE(htmlTemplate.exitCode, 0);
        QVERIFY2(htmlTemplate.out == html.out,
                 firstDifference(htmlTemplate.out, html.out).constData());
    }
}

void TestCli::largeInput_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("expected");

    // Megabytes of one-colour text, built with the output expected from it in each format.
    struct Large
    {
        QByteArray input;
        // The colour never changes, so the bbcode output opens one tag before the first line and
        // closes it only after the last.
        QByteArray crlf = "[color=336699]";
        // Initialised from crlf, which is declared first, so both outputs start with the same
        // opening tag.
        QByteArray lf = crlf;
        QByteArray ansi;
    };
    // lineAt is any callable that returns the text of line i. In the input, even lines end with LF
    // and odd lines with CR LF, so both kinds of line end are read, while each expected output
    // uses one kind throughout.
    const auto build = [](int lineCount, const auto& lineAt) {
        Large large;
        const QByteArray colour = esc(51, 102, 153);
        for (int i = 0; i < lineCount; ++i) {
            const QByteArray line = lineAt(i);
            const bool last = i + 1 == lineCount;
            large.input += line + (i % 2 ? "\r\n" : "\n");
            large.crlf += line + (last ? "[/color]\r\n" : "\r\n");
            large.lf += line + (last ? "[/color]\n" : "\n");
            // ansi restates the colour and resets on every line, so it has no run that spans
            // lines.
            large.ansi += colour + line + kReset + "\n";
        }
        return large;
    };

    // Lines of surrogate pairs only, or framed by one character each side: the first halves
    // then take nearly every even, or every odd, offset of the output, so that wherever the
    // output is cut into pieces, some cut falls inside a pair.
    const QByteArray pairs = kEmoji.repeated(100);
    // 8000 lines of 400 bytes, 100 emoji each, plus their line ends: about 3.2 MB of input.
    const Large even = build(8000, [&](int) { return pairs; });
    const Large odd = build(8000, [&](int) { return "x" + pairs + "y"; });
    QTest::newRow("bbcode, pairs at even offsets") << kUniform << even.input << even.crlf;
    QTest::newRow("bbcode, pairs at odd offsets") << kUniform << odd.input << odd.crlf;

    // Line ends and pairs at every offset for the formats written line by line.
    const Large mixed =
        build(200000, [](int i) { return QByteArray(i % 7, 'x') + kEmoji + "\xC3\xA9"; });
    // 200000 lines, each of i % 7 x's followed by the 4-byte emoji and the 2-byte é, so line
    // lengths cycle through seven sizes.
    QTest::newRow("bbcode --lf") << (kUniform + QStringList{"--lf"}) << mixed.input << mixed.lf;
    QTest::newRow("ansi") << (kUniform + QStringList{"--format", "ansi"}) << mixed.input
                          << mixed.ansi;
}

void TestCli::largeInput()
{
    expectOutputOfRow();
}

void TestCli::swatchFile_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("format");

    QTest::newRow("ppm") << "swatch.ppm" << QByteArray("PPM");
    QTest::newRow("png") << "swatch.png" << QByteArray("PNG");
    // The extension chooses the image type regardless of case.
    QTest::newRow("PNG in capitals") << "SWATCH.PNG" << QByteArray("PNG");
}

// Writing a swatch leaves standard output as the plain conversion. The file is then checked byte
// by byte for PPM, and through QImage for both types.
void TestCli::swatchFile()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, format);

    const QString path = m_dir.filePath(fileName);
    const Run run =
        runConverter({"--style", "0", "--colors", "FF0000,0000FF", "--swatch", path}, "a");
    QVERIFY2(run.err.isEmpty(), run.err.constData());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, QByteArray("[color=FF0000]a[/color]\r\n"));

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    if (format == "PPM") {
        // Binary PPM: the magic P6, the width and height, the maximum value 255, then 88 × 88
        // pixels of three bytes each. The header is 13 bytes and the pixels take 23232.
        const QByteArray header = "P6\n88 88\n255\n";
        QVERIFY(bytes.startsWith(header));
        QCOMPARE(bytes.size(), header.size() + 88 * 88 * 3);
        // Row 0 is red, blue and so on; pixel (87, 0) follows at 87 * 3 bytes.
        QCOMPARE(bytes.mid(header.size(), 3), QByteArray("\xFF\x00\x00", 3));
        // Pixel (87, 0) starts 87 × 3 = 261 bytes into the pixel data. It holds 0200FC, the same
        // colour that the last column of the everyColumn output in maxLength_data gets.
        QCOMPARE(bytes.mid(header.size() + 87 * 3, 3), QByteArray("\x02\x00\xFC", 3));
    }
    QImage image;
    QVERIFY(image.loadFromData(bytes, format.constData()));
    QCOMPARE(image.size(), QSize(88, 88));
    QCOMPARE(image.pixel(0, 0), qRgb(255, 0, 0));
    QCOMPARE(image.pixel(87, 0), qRgb(2, 0, 252));
    // The bottom-right pixel must equal the top-right one, and (44, 60) must be the halfway mix
    // 127, 0, 127.
    QCOMPARE(image.pixel(87, 87), qRgb(2, 0, 252));
    QCOMPARE(image.pixel(44, 60), qRgb(127, 0, 127));
}

void TestCli::swatchOnlyWhenAllSucceeds_data()
{
    QTest::addColumn<int>("oldMode"); // of a file already at the swatch's place; 0 for none
    QTest::addColumn<QString>("stdoutPath");
    QTest::addColumn<int>("exitCode");

    // /dev/full accepts no writes, so writing the converted text fails. The run must exit 1 and
    // must not create the swatch.
    QTest::newRow("full output, no file") << 0 << "/dev/full" << 1;
    // When the run fails, an existing file keeps both its content and its mode.
    QTest::newRow("full output, old file") << 0644 << "/dev/full" << 1;
    // A successful run replaces the content but keeps the old file's permission bits.
    QTest::newRow("mode 640 replaced") << 0640 << QString() << 0;
    QTest::newRow("mode 751 replaced") << 0751 << QString() << 0;
    // Only root may replace a file nobody may write.
    QTest::newRow("read-only file") << 0444 << QString() << (geteuid() == 0 ? 0 : 1);
}

// A swatch file appears or changes only when the whole run succeeds, and a replaced file keeps its
// mode.
void TestCli::swatchOnlyWhenAllSucceeds()
{
    QFETCH(int, oldMode);
    QFETCH(QString, stdoutPath);
    QFETCH(int, exitCode);

    const QString path = m_dir.filePath(QStringLiteral("only-when-all-succeeds.png"));
    // Removes the previous row's file, because init clears only the config folder.
    QFile::remove(path);
    const QByteArray oldContent = "old";
    if (oldMode != 0) {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write(oldContent);
        old.close();
        // chmod is applied after writing, so a file of mode 0444 can still be created with its
        // content.
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode_t(oldMode)), 0);
    }

    // The default style 0 with black slots is enough, because only whether the swatch was written
    // matters here.
    const Run run = runConverter({"--swatch", path}, "a", stdoutPath);
    QCOMPARE(run.exitCode, exitCode);

    QFile file(path);
    if (oldMode == 0) {
        QVERIFY(!file.exists());
        return;
    }
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The content is still "old" exactly when the run failed.
    QCOMPARE(file.readAll() == oldContent, exitCode != 0);
    struct stat status = {};
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &status), 0);
    // Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops the file
    // type.
    QCOMPARE(int(status.st_mode & 07777), oldMode);
}

void TestCli::errors_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("inputFile"); // the input goes into this file of %DIR% instead
    QTest::addColumn<QString>("stdoutPath");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");

    // A null string means no input file and no redirection of standard output.
    const QString none;
    // In this table, rows about the command line expect exit code 2, and rows about reading the
    // input, fitting a budget or writing expect 1.
    QTest::newRow("unknown option")
        << QStringList{"--colours", "FF0000"} << QByteArray("a") << none << none << 2 << "colours";
    QTest::newRow("option without its value")
        << QStringList{"--style"} << QByteArray("a") << none << none << 2 << "--style";
    QTest::newRow("style 7, which may be meant for a ramp")
        << QStringList{"--style", "7"} << QByteArray("a") << none << none << 2
        << "from -1 to 6: '7' (a colour ramp is --ramp)";
    QTest::newRow("style -2") << QStringList{"--style=-2"} << QByteArray("a") << none << none << 2
                              << "'-2'";
    QTest::newRow("style not a number")
        << QStringList{"--style", "1x"} << QByteArray("a") << none << none << 2 << "'1x'";
    QTest::newRow("colour not hexadecimal") << QStringList{"--colors", "FF0000,GG0000"}
                                            << QByteArray("a") << none << none << 2 << "'GG0000'";
    QTest::newRow("colour of five digits")
        << QStringList{"--colors", "#12345"} << QByteArray("a") << none << none << 2 << "'#12345'";
    QTest::newRow("empty colour in the list") << QStringList{"--colors", "FF0000,,0000FF"}
                                              << QByteArray("a") << none << none << 2 << "''";
    // Seven colours are more than the six slots, and the message quotes the whole list.
    QTest::newRow("seven colours")
        << QStringList{"--colors", "000000,000000,000000,000000,000000,000000,000000"}
        << QByteArray("a") << none << none << 2
        << "000000,000000,000000,000000,000000,000000,000000";
    QTest::newRow("unknown mixing") << QStringList{"--mix", "OKLab"} << QByteArray("a") << none
                                    << none << 2 << "unknown mixing 'OKLab'";
    // A bad ramp names "ramp" and the item at fault.
    const QStringList swatch{"--swatch", "%DIR%/ramp.png"};
    // Each ramp row also names a swatch in %DIR%. errors() checks that ramp.png never appears, so
    // a rejected ramp writes no image.
    QTest::newRow("ramp of one colour")
        << (QStringList{"--ramp", "FF0000"} + swatch) << QByteArray("a") << none << none << 2
        << "--ramp needs 2 to 16 colours, not just 'FF0000'";
    QTest::newRow("ramp of seventeen colours")
        << QStringList{"--ramp", "000000,111111,222222,333333,444444,555555,666666,777777,"
                                 "888888,999999,AAAAAA,BBBBBB,CCCCCC,DDDDDD,EEEEEE,FFFFFF,"
                                 "123456"}
        << QByteArray("a") << none << none << 2
        << "--ramp takes at most 16 colours; '123456' is colour 17";
    QTest::newRow("ramp position past 100")
        << QStringList{"--ramp", "FF0000,0000FF@101"} << QByteArray("a") << none << none << 2
        << "--ramp: the position of '0000FF@101' is outside 0 to 100";
    // A position may not fall below an earlier stop's position; here 20 follows 30.
    QTest::newRow("ramp position decreasing")
        << QStringList{"--ramp", "FF0000@30,00FF00,0000FF@20"} << QByteArray("a") << none << none
        << 2 << "--ramp: the position of '0000FF@20' is below an earlier colour's";
    QTest::newRow("ramp colour malformed")
        << QStringList{"--ramp", "FF0000,#0000F"} << QByteArray("a") << none << none << 2
        << "--ramp: malformed colour '#0000F'";
    QTest::newRow("ramp position malformed")
        << QStringList{"--ramp", "FF0000,0000FF@9.x"} << QByteArray("a") << none << none << 2
        << "--ramp: '0000FF@9.x' needs a percent after @, such as 25 or 12.5";
    // A style and a ramp cannot both be given.
    QTest::newRow("ramp and style")
        << QStringList{"--style", "2", "--ramp", "FF0000,0000FF"} << QByteArray("a") << none << none
        << 2 << "--style and --ramp both choose the style";
    QTest::newRow("unknown preset") << QStringList{"--preset", "Rainbow"} << QByteArray("a") << none
                                    << none << 2 << "no preset named 'Rainbow'";
    // --preset= with nothing after the '=' is an empty name, not a missing value.
    QTest::newRow("empty preset name")
        << QStringList{"--preset="} << QByteArray("a") << none << none << 2 << "no preset named ''";
    QTest::newRow("unknown format")
        << QStringList{"--format", "xml"} << QByteArray("a") << none << none << 2 << "'xml'";
    QTest::newRow("malformed background")
        << QStringList{"--format", "preview-page", "--background", "fff"} << QByteArray("a") << none
        << none << 2 << "'fff'";
    const QStringList withTemplate{"--format", "template", "--open", "<{hex}>"};
    QTest::newRow("unknown placeholder")
        << (withTemplate + QStringList{"--close", "</{colour}>"}) << QByteArray("a") << none << none
        << 2 << "unknown placeholder '{colour}' in --close";
    QTest::newRow("unclosed placeholder")
        << QStringList{"--format", "template", "--open", "[{hex"} << QByteArray("a") << none << none
        << 2 << "'{hex' in --open";
    // A single '}' is an error, because "}}" is how a literal brace is written.
    QTest::newRow("single closing brace")
        << QStringList{"--format", "template", "--open", "{hex}}"} << QByteArray("a") << none
        << none << 2 << "single '}' in --open";
    // The line end belongs to no run, so a colour placeholder has nothing to stand for there.
    QTest::newRow("colour in the line end")
        << (withTemplate + QStringList{"--line-end", "{HEX}"}) << QByteArray("a") << none << none
        << 2 << "'{HEX}' has no colour to stand for in --line-end";
    QTest::newRow("template without --open")
        << QStringList{"--format", "template", "--close", "x"} << QByteArray("a") << none << none
        << 2 << "needs --open";
    QTest::newRow("template option of another format")
        << QStringList{"--format", "span", "--line-end", "<br>"} << QByteArray("a") << none << none
        << 2 << "--line-end is only for --format template";
    // The expected message ends with a newline, so it must be the end of the one line of standard
    // error.
    QTest::newRow("formatting a format has no code for")
        << QStringList{"--format", "terraria", "--bold"} << QByteArray("a") << none << none << 2
        << "--format terraria has no code for --bold\n";
    // --strike comes first on the command line, yet the message names --italic.
    QTest::newRow("the first formatting json has no code for")
        << QStringList{"--format", "json", "--strike", "--italic"} << QByteArray("a") << none
        << none << 2 << "--format json has no code for --italic\n";
    QTest::newRow("formatting in the preview page")
        << QStringList{"--format", "preview-page", "--underline"} << QByteArray("a") << none << none
        << 2 << "--format preview-page has no code for --underline\n";
    QTest::newRow("--max-length not a number")
        << QStringList{"--max-length", "ten"} << QByteArray("a") << none << none << 2 << "'ten'";
    QTest::newRow("--max-line-length not a number")
        << QStringList{"--max-line-length", "ten"} << QByteArray("a") << none << none << 2
        << "--max-line-length must be a whole number of characters: 'ten'";
    // With --lf, 8 for the code, 248 characters and 1 for the LF make 257, one more than 256.
    QTest::newRow("a whole text over the chat budget in one line")
        << (kRedToBlue + QStringList{"--format", "minecraft-hex", "--max-length", "256", "--lf"})
        << QByteArray(248, 'x') << none << none << 1
        << "cannot fit in 256 characters; the shortest is 257";
    // The second line, Hello, needs at least 8 + 5 = 13 characters, with its line end not counted.
    QTest::newRow("a line that cannot fit its budget")
        << (kRedToBlue + QStringList{"--format", "minecraft-hex", "--max-line-length", "10"})
        << QByteArray("ab\nHello") << none << none << 1
        << "cannot fit line 2 in 10 characters; the shortest is 13";
    // The first line is too long from step 2 on, in one colour; the second is shortest in one.
    QTest::newRow("the line shortest only in one colour")
        << (kRedToBlue + QStringList{"--format", "minecraft-hex", "--max-line-length", "9"})
        << QByteArray("ab\nabcdefghijklmnopqrst") << none << none << 1
        << "cannot fit line 2 in 9 characters; the shortest is 28";
    QTest::newRow("--max-length below 0")
        << QStringList{"--max-length", "-3"} << QByteArray("a") << none << none << 2 << "'-3'";
    // Hello in one run takes 8 + 5 + 2 = 15 characters with CR LF.
    QTest::newRow("cannot fit, one colour a line")
        << (kRedToBlue + QStringList{"--format", "minecraft-hex", "--max-length", "14"})
        << QByteArray("Hello") << none << none << 1
        << "rainquill-text: cannot fit in 14 characters; the shortest is 15\n";
    // The one-character page needs 105 characters, the sum worked out in maxLength_data, so 104
    // cannot fit.
    QTest::newRow("cannot fit, the page")
        << (kUniform + QStringList{"--format", "preview-page", "--max-length", "104"})
        << QByteArray("a") << none << none << 1
        << "rainquill-text: cannot fit in 104 characters; the shortest is 105\n";
    // bmp is not accepted as a swatch type, and the message names the file.
    QTest::newRow("swatch of another type") << QStringList{"--swatch", "%DIR%/swatch.bmp"}
                                            << QByteArray("a") << none << none << 2 << "swatch.bmp";
    QTest::newRow("two input files") << QStringList{"%DIR%/one.txt", "%DIR%/two.txt"}
                                     << QByteArray("a") << none << none << 2 << "two.txt";

    // Offsets count bytes from 0: a and b are bytes 0 and 1, so the byte FF is at 2.
    QTest::newRow("byte FF") << QStringList{}
                             << QByteArray("ab\xFF"
                                           "c")
                             << none << none << 1
                             << "standard input: not valid UTF-8 at byte offset 2\n";
    // A sequence cut short is reported at its first byte, 2, whether the input ends there or ASCII
    // follows.
    QTest::newRow("sequence cut short at the end")
        << QStringList{} << QByteArray("ab\xE2\x82") << none << none << 1 << "byte offset 2\n";
    QTest::newRow("sequence cut short by ASCII") << QStringList{}
                                                 << QByteArray("ab\xE2\x82"
                                                               "c")
                                                 << none << none << 1 << "byte offset 2\n";
    QTest::newRow("overlong slash")
        << QStringList{} << QByteArray("\xC0\xAF") << none << none << 1 << "byte offset 0\n";
    QTest::newRow("encoded surrogate")
        << QStringList{} << QByteArray("x\xED\xA0\x80") << none << none << 1 << "byte offset 1\n";
    QTest::newRow("above U+10FFFF") << QStringList{} << QByteArray("\xF4\x90\x80\x80") << none
                                    << none << 1 << "byte offset 0\n";
    // The emoji takes bytes 0 to 3 and é takes 4 and 5, so the stray continuation byte is at 6.
    QTest::newRow("stray continuation after a pair")
        << QStringList{"--format", "ansi"} << kEmoji + "\xC3\xA9\x80" << none << none << 1
        << "byte offset 6\n";
    // c, a and f take bytes 0 to 2, so the Latin-1 byte is at 3. The message names the file
    // instead of standard input.
    QTest::newRow("malformed file names the file")
        << QStringList{"%DIR%/latin1.txt"} << QByteArray("caf\xE9") << "latin1.txt" << none << 1
        << "latin1.txt: not valid UTF-8 at byte offset 3\n";

    // a and b take two bytes and the next two bytes form one character, so the bad byte is at 4.
    QTest::newRow("not GB18030 names the encoding")
        << QStringList{"--encoding", "GB18030"} << QByteArray("ab\xD6\xD0\xFF") << none << none
        << 1 << "standard input: not valid GB18030 at byte offset 4\n";
    // The two mark bytes and the two bytes of A come first, which leaves the lone byte at 4. The
    // mark decides over --encoding here too.
    QTest::newRow("UTF-16 cut short, offset counts the mark")
        << QStringList{"--encoding", "GB18030"} << QByteArray("\xFF\xFE\x41\x00\x42", 5) << none
        << none << 1 << "not valid UTF-16LE at byte offset 4\n";
    QTest::newRow("unknown encoding") << QStringList{"--encoding", "klingon"} << QByteArray("a")
                                      << none << none << 2 << "unknown encoding 'klingon'\n";
    // An empty name is reported as '' rather than treated as no option.
    QTest::newRow("empty encoding") << QStringList{"--encoding", ""} << QByteArray("a") << none
                                    << none << 2 << "unknown encoding ''\n";

    // The system's error text follows the file name.
    QTest::newRow("missing input file")
        << QStringList{"%DIR%/missing.txt"} << QByteArray("a") << none << none << 1
        << "missing.txt: No such file or directory";
    QTest::newRow("directory as input")
        << QStringList{"%DIR%"} << QByteArray("a") << none << none << 1 << "directory";
    QTest::newRow("swatch in a missing folder")
        << QStringList{"--swatch", "%DIR%/no/such/folder/swatch.png"} << QByteArray("a") << none
        << none << 1 << "swatch.png";
    // The failed write is reported with the system's text for a full device.
    QTest::newRow("full output device") << QStringList{} << QByteArray("a") << none << "/dev/full"
                                        << 1 << "standard output: No space left on device";
}

// Every failure writes nothing to standard output and exactly one line to standard error, starting
// with the program name. The row's exit code and a part of its message are checked as well.
void TestCli::errors()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, input);
    QFETCH(QString, inputFile);
    QFETCH(QString, stdoutPath);
    QFETCH(int, exitCode);
    QFETCH(QString, message);

    // The input goes into the named file and standard input is left empty, so only the file can be
    // the source of the reported offset.
    if (!inputFile.isEmpty()) {
        QFile file(m_dir.filePath(inputFile));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(input), input.size());
        file.close();
        input.clear();
    }
    const Run run = runConverter(withDir(arguments), input, stdoutPath);
    QCOMPARE(run.exitCode, exitCode);
    QCOMPARE(run.out, QByteArray());
    // Checked for every row, although only the ramp rows name that file.
    QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("ramp.png"))));
    QVERIFY2(run.err.contains(message.toUtf8()), run.err.constData());
    QVERIFY2(run.err.endsWith('\n') && run.err.count('\n') == 1, run.err.constData());
    QVERIFY2(run.err.startsWith("rainquill-text: "), run.err.constData());
}

void TestCli::helpAndVersion()
{
    const Run help = runConverter({"--help"}, {});
    QCOMPARE(help.exitCode, 0);
    for (const char* word :
         {"--style",         "--colors",         "--format",       "bbcode-hash",
          "preview-page",    "span",             "template",       "json",
          "--open",          "--close",          "--line-end",     "{hex}",
          "--no-join",       "--background",     "--swatch",       "--lf",
          "--version",       "--preset",         "--list-presets", "--mix",
          "--no-settings",   "--max-line-length", "--list-formats", "minecraft-json",
          "godot",           "--encoding"})
        QVERIFY2(help.out.contains(word), word);
    // In English throughout, the style names too.
    QVERIFY2(help.out.contains("  0  Basic 1: left to right (1, 3)\n"), help.out.constData());
    QVERIFY2(help.out.contains("  6  Professional: six colours (1, 2, 3, 4, 5, 6)\n"),
             help.out.constData());
    // \p{Han} matches any Han character, so none may appear anywhere in the help.
    const QRegularExpression han(QStringLiteral("\\p{Han}"));
    QVERIFY2(!QString::fromUtf8(help.out).contains(han), help.out.constData());
    // What it does, said first after the usage: markup, chat and terminals, and decoding.
    const QByteArray what = help.out.split('\n').mid(1, 2).join(' ');
    // The two lines are joined with a space, so a phrase such as "game chat" still matches when it
    // is split across them at the space.
    for (const char* word : {"markup", "game chat", "terminal", "--decode"})
        QVERIFY2(what.contains(word), what.constData());

    const Run version = runConverter({"--version"}, {});
    QCOMPARE(version.exitCode, 0);
    // The whole version output is the program name, a space, kVersion and a newline, nothing else.
    QCOMPARE(version.out, QByteArray("rainquill-text ") + rainquill::kVersion + '\n');
}

namespace {

// The examples of a help text's or a rendered manual page's section: each description with its
// words joined by single spaces (man justifies them), then its commands after "$ ", each line
// indented as far beyond the first as it stands. Descriptions stand at the section's least
// indentation.
QStringList examplesIn(const QStringList& section)
{
    // Counts leading spaces only; a tab counts as text.
    const auto indentOf = [](const QString& line) {
        qsizetype indent = 0;
        while (indent < line.size() && line[indent] == ' ')
            ++indent;
        return indent;
    };
    // base starts at the largest value, so any non-blank line lowers it. In a section with only
    // blank lines it stays there, and the second loop adds nothing.
    qsizetype base = std::numeric_limits<qsizetype>::max();
    for (const QString& line : section) {
        if (!line.trimmed().isEmpty())
            base = std::min(base, indentOf(line));
    }
    QStringList examples;
    bool describing = false;
    qsizetype commandIndent = 0;
    for (const QString& line : section) {
        if (line.trimmed().isEmpty())
            continue;
        const qsizetype indent = indentOf(line);
        // Consecutive description lines are joined into one entry, so a description wrapped at
        // different widths in help and manual still compares equal.
        if (indent == base) {
            if (describing)
                examples.last() += ' ' + line.simplified();
            else
                examples << line.simplified();
            describing = true;
            continue;
        }
        // The first command line after a description sets the indentation that the following
        // command lines are measured from.
        if (describing)
            commandIndent = indent;
        describing = false;
        // Commands at 11 and 13 spaces become "$ " followed by the first command's text, and "$ "
        // plus two spaces followed by the second's. A command before any description is measured
        // from 0 and keeps its whole indentation.
        examples << "$ " + QString(indent - commandIndent, ' ') + line.trimmed();
    }
    return examples;
}

} // namespace

// The manual page, as man shows it, gives the examples --help gives, to the character: what
// troff would take as its own (a backslash) is escaped in the page.
void TestCli::manualExamplesAreHelps()
{
    // A missing man fails the test; it is not skipped.
    const QString man = QStandardPaths::findExecutable(QStringLiteral("man"));
    if (man.isEmpty())
        QFAIL("man is needed to render the manual page (scripts/deps.sh installs man-db)");
    QProcess render;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // MANWIDTH fixes the rendering width at 100 columns, and LC_ALL keeps the rendered page UTF-8.
    environment.insert(QStringLiteral("MANWIDTH"), QStringLiteral("100"));
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    // Without MAN_KEEP_FORMATTING, man drops its bold and underline overstrikes when its output is
    // not a terminal, so only plain characters remain.
    environment.remove(QStringLiteral("MAN_KEEP_FORMATTING"));
    render.setProcessEnvironment(environment);
    // -l makes man read this file instead of looking a page up by name.
    render.start(man, {QStringLiteral("-l"), QStringLiteral(RAINQUILL_MANUAL_PAGE)});
    QVERIFY(render.waitForFinished(kTimeoutMs));
    QCOMPARE(render.exitCode(), 0);
    const QStringList page = QString::fromUtf8(render.readAllStandardOutput()).split('\n');
    const qsizetype heading = page.indexOf(QStringLiteral("EXAMPLES"));
    QVERIFY(heading >= 0);
    QStringList manualSection;
    // The section runs until the next line that starts without a space, which is the next heading.
    for (qsizetype i = heading + 1; i < page.size() && (page[i].isEmpty() || page[i][0] == ' ');
         ++i)
        manualSection << page[i];

    const Run help = runConverter({"--help"}, {});
    QCOMPARE(help.exitCode, 0);
    const QStringList helpLines = QString::fromUtf8(help.out).split('\n');
    // The help's examples start after the "Examples:" line and run to the end of the help text.
    const qsizetype examplesAt = helpLines.indexOf(QStringLiteral("Examples:"));
    QVERIFY(examplesAt >= 0);

    const QStringList examples = examplesIn(manualSection);
    // A known command must be among the examples. Otherwise two empty lists, from a section that
    // was never found, would compare equal below.
    QVERIFY2(examples.contains("$ printf 'Welcome to the server!\\nHave fun.\\n' |"),
             qPrintable(examples.join('\n')));
    QCOMPARE(examplesIn(helpLines.mid(examplesAt + 1)), examples);
}

// The second run adds --no-settings to the explicit arguments, so its output depends on them
// alone. Both runs must exit 0, and the expected output may not be empty, so two empty outputs
// cannot pass.
void TestCli::expectSameAs(const QStringList& arguments, const QStringList& explicitArguments,
                           const QByteArray& input)
{
    const Run run = runConverter(arguments, input);
    const Run expected = runConverter(explicitArguments + QStringList{"--no-settings"}, input);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(expected.exitCode, 0);
    QVERIFY(!expected.out.isEmpty());
    QVERIFY2(run.out == expected.out, firstDifference(run.out, expected.out).constData());
}

namespace {

// Every file below a folder with its size, time and contents, to see that nothing changed.
QStringList filesBelow(const QString& folder)
{
    QStringList files;
    // Hidden entries and subfolders are included; . and .. are not.
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        QFile file(info.filePath());
        // Only entries that QFileInfo reports as files are opened. Folders, and anything that
        // fails to open, are recorded as "-".
        const QByteArray bytes =
            info.isFile() && file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("-");
        // Path, size, modification time in milliseconds, and the contents in hex. Any change to a
        // byte, a size or a time changes the line.
        files << QStringLiteral("%1 %2 %3 %4")
                     .arg(info.filePath(), QString::number(info.size()),
                          QString::number(info.lastModified().toMSecsSinceEpoch()),
                          QString::fromLatin1(bytes.toHex()));
    }
    // Sorted, so the iterator's order does not matter when two lists are compared.
    files.sort();
    return files;
}

// Creates the parent folders first, because the settings and presets live in a subfolder of the
// config folder that init does not create.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Text whose colours come from every part of the swatch: long and short lines, a blank one.
const QByteArray kSpreadText = "abcdefghijklmnopqrstuvwxyz\nab\n\nabcdefghijklm\nabcdefghijklmnopq";

} // namespace

void TestCli::windowSettings_data()
{
    QTest::addColumn<QByteArray>("settings"); // null: no file; "folder", "pipe": that in its place
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("explicitArguments");
    QTest::addColumn<QByteArrayList>("warnings");

    // As the window writes them: slot colours 0x00BBGGRR, red in the low byte.
    const QByteArray sixColours = "[General]\nColor1=255\nColor2=0\nColor3=16711680\nColor4=65280\n"
                                  "Color5=0\nColor6=16777215\n";
    // SelectStyle is the window's style, 6 in the base settings that most rows build on.
    const QByteArray professional = sixColours + "SelectStyle=6\n";
    const QByteArray perceptual = professional + "Mixing=oklab\n";
    // Each colour is stored with red in the low byte. Color1=255 is FF0000, Color3=16711680
    // (0xFF0000) is 0000FF, Color4=65280 (0x00FF00) is 00FF00 and Color6=16777215 is FFFFFF, which
    // gives this list slot by slot.
    const QStringList windowColours{"--colors", "FF0000,000000,0000FF,00FF00,000000,FFFFFF"};
    // The window's values with one line changed.
    const auto changed = [&](const QByteArray& from, const QByteArray& to) {
        // Replaces the given text in the style-6 settings, so a row differs from the window's
        // values in one place only.
        return QByteArray(professional).replace(from, to);
    };
    const QByteArrayList none;

    // With no settings file the defaults are style 0 and black, and nothing is said.
    QTest::newRow("no settings file: style 0, black")
        << QByteArray() << QStringList{} << QStringList{"--style", "0"} << none;
    QTest::newRow("style and colours of the window")
        << professional << QStringList{} << (QStringList{"--style", "6"} + windowColours) << none;
    QTest::newRow("the window's OKLab mixing")
        << perceptual << QStringList{}
        << (QStringList{"--style", "6", "--mix", "oklab"} + windowColours) << none;
    // --mix standard on the command line overrides the window's oklab.
    QTest::newRow("--mix before the window's")
        << perceptual << QStringList{"--mix", "standard"}
        << (QStringList{"--style", "6"} + windowColours) << none;
    // --style 5 keeps the window's colours for its slots 1, 3, 4 and 6: FF0000, 0000FF, 00FF00 and
    // FFFFFF.
    QTest::newRow("--style with the window's colours and mixing")
        << perceptual << QStringList{"--style", "5"}
        << (QStringList{"--style", "5", "--mix", "oklab", "--colors",
                        "FF0000,0000FF,00FF00,FFFFFF"})
        << none;
    // The two --colors fill slots 1 and 3 of style 5. The remaining two slots are black, not the
    // window's colours.
    QTest::newRow("fewer --colors fill the window's style")
        << QByteArray(sixColours + "SelectStyle=5\n") << QStringList{"--colors", "112233,445566"}
        << QStringList{"--style", "5", "--colors", "112233,445566,000000,000000"} << none;
    // --no-settings leaves the file aside completely, so the run equals one with no arguments at
    // all.
    QTest::newRow("--no-settings")
        << perceptual << QStringList{"--no-settings"} << QStringList{} << none;
    // The preset supplies style and colours, while the window's mixing still applies.
    QTest::newRow("--preset, with the window's mixing")
        << perceptual << QStringList{"--preset", "forest"}
        << QStringList{"--style", "0", "--colors", "A8E063,134E5E", "--mix", "oklab"} << none;

    // What the window cannot use is what it would show instead, as it reads it.
    QTest::newRow("missing values are the window's first-start ones")
        << QByteArray("[General]\nColor3=16711680\nSelectStyle=0\n") << QStringList{}
        << QStringList{"--colors", "000000,0000FF"}
        << QByteArrayList{"Color1 is missing from the window's settings (%SETTINGS%); using 0",
                          "Color2 is missing from the window's settings (%SETTINGS%); using 0",
                          "Color4 is missing from the window's settings (%SETTINGS%); using 0",
                          "Color5 is missing from the window's settings (%SETTINGS%); using 0",
                          "Color6 is missing from the window's settings (%SETTINGS%); using 0"};
    // SelectStyle 9 falls back to 0 with a warning, and the colours are still read.
    QTest::newRow("a style outside -1 to 6 is style 0")
        << changed("SelectStyle=6", "SelectStyle=9") << QStringList{}
        << (QStringList{"--style", "0"} + windowColours)
        << QByteArrayList{"SelectStyle in the window's settings (%SETTINGS%) is '9', not a whole "
                          "number from -1 to 6; using 0"};
    // -1 lies outside 0 to 16777215, the 24 bits of a colour, so slot 1 becomes black.
    QTest::newRow("a colour outside 24 bits is black")
        << changed("Color1=255", "Color1=-1") << QStringList{}
        << QStringList{"--style", "6", "--colors", "000000,000000,0000FF,00FF00,000000,FFFFFF"}
        << QByteArrayList{"Color1 in the window's settings (%SETTINGS%) is '-1', not a whole "
                          "number from 0 to 16777215; using 0"};
    QTest::newRow("a colour that is no number")
        << changed("Color1=255", "Color1=red") << QStringList{}
        << QStringList{"--style", "6", "--colors", "000000,000000,0000FF,00FF00,000000,FFFFFF"}
        << QByteArrayList{"Color1 in the window's settings (%SETTINGS%) is 'red', not a whole "
                          "number from 0 to 16777215; using 0"};
    // The value must be written in lower case: OKLab is rejected and the mixing falls back to
    // standard.
    QTest::newRow("unknown mixing")
        << QByteArray(professional + "Mixing=OKLab\n") << QStringList{}
        << (QStringList{"--style", "6"} + windowColours)
        << QByteArrayList{"Mixing in the window's settings (%SETTINGS%) is 'OKLab', not standard "
                          "or oklab; using standard"};
    // Keys the converter does not read produce no warning, even when their values could not be
    // used.
    QTest::newRow("values the converter does not use go without a word")
        << QByteArray(professional + "AutoConvert=maybe\n[MoreFormats]\nMaxLength=-1\n")
        << QStringList{} << (QStringList{"--style", "6"} + windowColours) << none;
    // A folder sits at the settings path, so it cannot be read as a file.
    QTest::newRow("unreadable file")
        << QByteArray("folder") << QStringList{} << QStringList{}
        << QByteArrayList{"cannot read the window's settings in %SETTINGS%; using the defaults"};
    // A FIFO sits at the settings path, and a reader would wait on it for a writer. The run must
    // still finish, with the same warning as for the folder.
    QTest::newRow("a pipe is not waited on")
        << QByteArray("pipe") << QStringList{} << QStringList{}
        << QByteArrayList{"cannot read the window's settings in %SETTINGS%; using the defaults"};

    // The colour ramp, when the window has it chosen.
    const QByteArray ramp =
        professional + "[Ramp]\nStops=\"FF0000,00FF00@30,0000FF\"\nChosen=true\n";
    // Chosen decides whether the ramp or SelectStyle paints; the ramp's stops are given in the
    // --ramp syntax.
    const QStringList rampArguments{"--ramp", "FF0000,00FF00@30,0000FF"};
    QTest::newRow("the window's ramp") << ramp << QStringList{} << rampArguments << none;
    QTest::newRow("the window's ramp, running down")
        << QByteArray(ramp + "Down=true\n") << QStringList{}
        << (rampArguments + QStringList{"--ramp-down"}) << none;
    // Thirds written to 7 decimals read back as the thirds an even spread gives, exactly.
    QTest::newRow("the window's ramp, places between whole percents")
        << QByteArray(professional + "[Ramp]\nStops=\"FF0000,00FF00@33.3333333,"
                                     "0000FF@66.6666667,FFFFFF\"\nChosen=true\n")
        << QStringList{} << QStringList{"--ramp", "FF0000,00FF00,0000FF,FFFFFF"} << none;
    QTest::newRow("--ramp-down on the window's ramp")
        << ramp << QStringList{"--ramp-down"} << (rampArguments + QStringList{"--ramp-down"})
        << none;
    // The window keeps style 6 beside its ramp, and --colors switches to that style instead of the
    // ramp.
    QTest::newRow("--colors go with the style kept beside the window's ramp")
        << ramp << QStringList{"--colors", "112233,445566"}
        << QStringList{"--style", "6", "--colors", "112233,445566"} << none;
    QTest::newRow("--style over the window's ramp")
        << ramp << QStringList{"--style", "6"} << (QStringList{"--style", "6"} + windowColours)
        << none;
    // With Chosen=false the ramp is ignored and style 6 paints.
    QTest::newRow("the window's ramp not chosen")
        << QByteArray(ramp).replace("Chosen=true", "Chosen=false") << QStringList{}
        << (QStringList{"--style", "6"} + windowColours) << none;
    // 300 lies outside 0 to 100, so the whole ramp is replaced by the first-start one, which has
    // the same stops as the built-in rainbow.
    QTest::newRow("a bad ramp is the window's first-start one")
        << QByteArray(ramp).replace("00FF00@30", "00FF00@300") << QStringList{}
        << QStringList{"--ramp", "FF0000,FF7F00,FFFF00,00FF00,0000FF,4B0082,9400D3"}
        << QByteArrayList{"Ramp/Stops in the window's settings (%SETTINGS%) is "
                          "'FF0000,00FF00@300,0000FF', not a colour ramp: 2 to 16 colours "
                          "RRGGBB, each optionally @P, P from 0 to 100 and never below an earlier "
                          "one; using FF0000,FF7F00,FFFF00,00FF00,0000FF,4B0082,9400D3"};
}

// The converter takes what its arguments leave out from the window's settings, reads them only,
// and says what it cannot use.
void TestCli::windowSettings()
{
    QFETCH(QByteArray, settings);
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, explicitArguments);
    QFETCH(QByteArrayList, warnings);

    // "folder" and "pipe" are markers, not file contents: they put a directory or a FIFO where the
    // file would be.
    if (settings == "folder") {
        QVERIFY(QDir().mkpath(settingsPath()));
    } else if (settings == "pipe") {
        QVERIFY(QDir().mkpath(QFileInfo(settingsPath()).path()));
        // mkfifo needs the parent folder, which the line above creates.
        QCOMPARE(mkfifo(QFile::encodeName(settingsPath()).constData(), 0600), 0);
    } else if (!settings.isNull()) {
        writeFile(settingsPath(), settings);
    }
    // A snapshot of every file below the config folder. Comparing it after the runs shows that the
    // converter wrote nothing there.
    const QStringList before = filesBelow(m_configHome);

    expectSameAs(arguments, explicitArguments, kSpreadText);
    // The warnings are checked byte by byte on a run of their own, each with the program's warning
    // prefix and the real settings path.
    const Run run = runConverter(arguments, kSpreadText);
    QByteArray expectedError;
    for (const QByteArray& warning : warnings)
        expectedError += "rainquill-text: warning: " +
                         QByteArray(warning).replace("%SETTINGS%", settingsPath().toUtf8()) + '\n';
    QCOMPARE(run.err, expectedError);
    QCOMPARE(filesBelow(m_configHome), before);
}

void TestCli::partialColours_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("colours");
    QTest::addColumn<QString>("slotBySlot");

    // The row names list the style's slots. slotBySlot places the given colours in those slots and
    // makes every other slot black.
    QTest::newRow("0: 1, 3") << 0 << "AA0000,00BB00"
                             << "AA0000,000000,00BB00,000000,000000,000000";
    QTest::newRow("1: 1, 4") << 1 << "AA0000,00BB00"
                             << "AA0000,000000,000000,00BB00,000000,000000";
    QTest::newRow("2: 1, 6") << 2 << "AA0000,00BB00"
                             << "AA0000,000000,000000,000000,000000,00BB00";
    QTest::newRow("3: 3, 4") << 3 << "AA0000,00BB00"
                             << "000000,000000,AA0000,00BB00,000000,000000";
    QTest::newRow("4: 1, 2, 3") << 4 << "AA0000,00BB00,0000CC"
                                << "AA0000,00BB00,0000CC,000000,000000,000000";
    QTest::newRow("5: 1, 3, 4, 6") << 5 << "AA0000,00BB00,0000CC,DDDD00"
                                   << "AA0000,000000,00BB00,0000CC,000000,DDDD00";
    QTest::newRow("5, two of four") << 5 << "AA0000,00BB00"
                                    << "AA0000,000000,00BB00,000000,000000,000000";
    QTest::newRow("6: 1 to 5") << 6 << "AA0000,00BB00,0000CC,DDDD00,00EEEE"
                               << "AA0000,00BB00,0000CC,DDDD00,00EEEE,000000";
}

// Fewer than six colours fill the style's slots in order: the swatch is the one that six
// colours, slot by slot, give.
void TestCli::partialColours()
{
    QFETCH(int, style);
    QFETCH(QString, colours);
    QFETCH(QString, slotBySlot);

    // PPM, so the two swatches can be compared byte for byte.
    const QString partialSwatch = m_dir.filePath(QStringLiteral("partial.ppm"));
    const QString fullSwatch = m_dir.filePath(QStringLiteral("full.ppm"));
    const QStringList styleArguments{"--style", QString::number(style)};
    const Run partial = runConverter(
        styleArguments + QStringList{"--colors", colours, "--swatch", partialSwatch}, kSpreadText);
    const Run full = runConverter(
        styleArguments + QStringList{"--colors", slotBySlot, "--swatch", fullSwatch}, kSpreadText);
    QVERIFY2(partial.err.isEmpty(), partial.err.constData());
    QCOMPARE(partial.exitCode, 0);
    QCOMPARE(full.exitCode, 0);
    QCOMPARE(partial.out, full.out);
    QFile partialFile(partialSwatch);
    QFile fullFile(fullSwatch);
    QVERIFY(partialFile.open(QIODevice::ReadOnly) && fullFile.open(QIODevice::ReadOnly));
    QVERIFY(partialFile.readAll() == fullFile.readAll());
}

void TestCli::unusedColourWarning_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("explicitArguments");
    QTest::addColumn<QByteArray>("warning");

    const QString six = QStringLiteral("AA0000,00BB00,0000CC,DDDD00,00EEEE,FF00FF");
    // The explicit arguments hold only the colours the style uses, so equal output shows that the
    // others were ignored.
    QTest::newRow("six colours, style 0")
        << QStringList{"--style", "0", "--colors", six}
        << QStringList{"--style", "0", "--colors", "AA0000,0000CC"}
        << QByteArray("style 0 uses slots 1 and 3; the colours for slots 2, 4, 5 and 6 are not "
                      "used");
    QTest::newRow("six colours, style 3")
        << QStringList{"--style", "3", "--colors", six}
        << QStringList{"--style", "3", "--colors", "0000CC,DDDD00"}
        << QByteArray("style 3 uses slots 3 and 4; the colours for slots 1, 2, 5 and 6 are not "
                      "used");
    // With fewer than six colours they fill the style's slots in order, so the message counts
    // colours of --colors instead of slots.
    QTest::newRow("three colours, style 0")
        << QStringList{"--colors", "AA0000,00BB00,0000CC"}
        << QStringList{"--colors", "AA0000,00BB00"}
        << QByteArray("style 0 uses 2 colours (slots 1 and 3); colour 3 of --colors is not used");
    QTest::newRow("five colours, style 4")
        << QStringList{"--style", "4", "--colors", "AA0000,00BB00,0000CC,DDDD00,00EEEE"}
        << QStringList{"--style", "4", "--colors", "AA0000,00BB00,0000CC"}
        << QByteArray("style 4 uses 3 colours (slots 1, 2 and 3); colours 4 and 5 of --colors "
                      "are not used");
    // Six colours on style 6 use every slot, so no warning is expected.
    QTest::newRow("six colours, style 6")
        << QStringList{"--style", "6", "--colors", six}
        << QStringList{"--style", "6", "--colors", six} << QByteArray();
    QTest::newRow("no style paints nothing, without a word")
        << QStringList{"--style", "-1", "--colors", six} << QStringList{"--style", "-1"}
        << QByteArray();
}

void TestCli::unusedColourWarning()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, explicitArguments);
    QFETCH(QByteArray, warning);

    expectSameAs(arguments, explicitArguments, kSpreadText);
    const Run run = runConverter(arguments, kSpreadText);
    // An empty warning means standard error must be empty; otherwise it must be that one warning
    // line.
    QCOMPARE(run.err,
             warning.isEmpty() ? QByteArray() : "rainquill-text: warning: " + warning + '\n');
}

void TestCli::presets_data()
{
    QTest::addColumn<QByteArray>("presetsFile"); // null: none
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("explicitArguments");

    const QStringList page{"--format", "preview-page"};
    const QStringList neon{"--style",      "5",     "--colors", "FF00E6,00F0FF,39FF14,FFF000",
                           "--background", "000000"};
    // A version-1 presets file as the window saves it, with one preset.
    const QByteArray saved = R"({"format": "rainquill-presets", "version": 1, "presets": [
        {"name": "Mine", "style": 2, "background": "#102030",
         "colors": ["#AA0000", "#000000", "#000000", "#000000", "#000000", "#00BB00"]}]})";

    QTest::newRow("built-in, by id")
        << QByteArray() << (QStringList{"--preset", "neon"} + page) << (neon + page);
    QTest::newRow("built-in, by its name")
        << QByteArray() << (QStringList{"--preset", "霓虹"} + page) << (neon + page);
    // The preset's slots stay. Style 0 takes slots 1 and 3 of neon's FF00E6,000000,00F0FF and so
    // on, which gives FF00E6,00F0FF, and the white background matches the page's default, so the
    // explicit side need not name it.
    QTest::newRow("a preset's parts replaced")
        << QByteArray()
        << (QStringList{"--preset", "neon", "--style", "0", "--background", "FFFFFF"} + page)
        << (QStringList{"--style", "0", "--colors", "FF00E6,00F0FF"} + page);
    // sunset is a ramp preset. --colors moves it onto the style kept beside the ramp, 4 by the
    // explicit arguments, with 112233 in the first slot.
    QTest::newRow("fewer --colors on a preset's style")
        << QByteArray() << QStringList{"--preset", "sunset", "--colors", "112233"}
        << QStringList{"--style", "4", "--colors", "112233"};
    // Style 2 uses slots 1 and 6, so the six saved colours come down to AA0000,00BB00, and the
    // background loses its '#'.
    QTest::newRow("saved in the window")
        << saved << (QStringList{"--preset", "Mine"} + page)
        << (QStringList{"--style", "2", "--colors", "AA0000,00BB00", "--background", "102030"} +
            page);
    const QStringList rainbow{"--ramp", "FF0000,FF7F00,FFFF00,00FF00,0000FF,4B0082,9400D3"};
    QTest::newRow("a ramp built in")
        << QByteArray() << QStringList{"--preset", "rainbow"} << rainbow;
    QTest::newRow("a built-in ramp run down")
        << QByteArray() << QStringList{"--preset", "rainbow", "--ramp-down"}
        << (rainbow + QStringList{"--ramp-down"});
    // --ramp replaces only the stops, so aurora's background 0B1026 stays.
    QTest::newRow("--ramp over a preset's")
        << QByteArray() << QStringList{"--preset", "aurora", "--ramp", "FFFFFF,000000"}
        << QStringList{"--ramp", "FFFFFF,000000", "--background", "0B1026"};
    // Version 2 adds a ramp. Two stops at 30 make a hard edge, stops without a position are placed
    // by the converter, and "down" runs the ramp the other way.
    QTest::newRow("a ramp saved in the window")
        << QByteArray(R"({"format": "rainquill-presets", "version": 2, "presets": [
        {"name": "Mine", "style": 2, "colors": ["#AA0000", "#000000", "#000000", "#000000",
         "#000000", "#00BB00"], "ramp": {"stops": [{"color": "#102030"},
         {"color": "#FFFFFF", "position": 30}, {"color": "#000000", "position": 30},
         {"color": "#C0C0C0"}], "down": true}}]})")
        << (QStringList{"--preset", "Mine"} + page)
        << (QStringList{"--ramp", "102030,FFFFFF@30,000000@30,C0C0C0", "--ramp-down"} + page);
    QTest::newRow("a ramp saved with places between whole percents")
        << QByteArray(R"({"format": "rainquill-presets", "version": 2, "presets": [
        {"name": "Mine", "style": 2, "colors": ["#AA0000", "#000000", "#000000", "#000000",
         "#000000", "#00BB00"], "ramp": {"stops": [{"color": "#102030"},
         {"color": "#FFFFFF", "position": 33.333333333333336}, {"color": "#000000",
         "position": 66.66666666666667}, {"color": "#C0C0C0"}]}}]})")
        << (QStringList{"--preset", "Mine"} + page)
        << (QStringList{"--ramp", "102030,FFFFFF@33.3333333,000000,C0C0C0"} + page);
    // An unparsable presets file does not stop a built-in from being used.
    QTest::newRow("built-in, beside a presets file that cannot be read")
        << QByteArray("{") << QStringList{"--preset", "ocean"}
        << QStringList{"--style", "2", "--colors", "00D2FF,1A2980"};
}

void TestCli::presets()
{
    QFETCH(QByteArray, presetsFile);
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, explicitArguments);

    if (!presetsFile.isNull())
        writeFile(presetsPath(), presetsFile);
    const QStringList before = filesBelow(m_configHome);
    expectSameAs(arguments, explicitArguments, kSpreadText);
    const Run run = runConverter(arguments, kSpreadText);
    // Nothing may be said on standard error, even for the row whose presets file cannot be parsed.
    QVERIFY2(run.err.isEmpty(), run.err.constData());
    QCOMPARE(filesBelow(m_configHome), before);
}

// Lists the built-ins first and then the saved presets. A presets file that cannot be read
// produces one warning and stays where it is.
void TestCli::listPresets()
{
    // One line per preset, separated by tabs: id, style number or "ramp", the six slots, the
    // background, built-in or saved, and the ramp's stops, empty for a style preset.
    const QByteArray builtIns =
        "rainbow\tramp\tFF0000,FFFF00,00FF00,00FFFF,0000FF,FF00FF\tFFFFFF\tbuilt-in\t"
        "FF0000,FF7F00,FFFF00,00FF00,0000FF,4B0082,9400D3\n"
        "sunset\tramp\tFFC837,FF4E50,6A3093,000000,000000,000000\tFFFFFF\tbuilt-in\t"
        "FFC837,FF8A47,FF4E50,B33771,6A3093\n"
        "ocean\t2\t00D2FF,000000,000000,000000,000000,1A2980\tFFFFFF\tbuilt-in\t\n"
        "forest\t0\tA8E063,000000,134E5E,000000,000000,000000\tFFFFFF\tbuilt-in\t\n"
        "neon\t5\tFF00E6,000000,00F0FF,39FF14,000000,FFF000\t000000\tbuilt-in\t\n"
        "pastel\t4\tFFB3BA,BAFFC9,BAE1FF,000000,000000,000000\tFFFFFF\tbuilt-in\t\n"
        "aurora\tramp\t00F5A0,000000,7B2FF7,000000,000000,000000\t0B1026\tbuilt-in\t"
        "00F5A0,00D9F5,0072FF,7B2FF7,F107A3\n";
    writeFile(presetsPath(), R"({"format": "rainquill-presets", "version": 1, "presets": [
        {"name": "My colours", "style": -1,
         "colors": ["#AA0000", "#000000", "#000000", "#000000", "#000000", "#00bb00"]}]})");
    Run run = runConverter({"--list-presets"}, {});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QByteArray());
    // The saved preset follows the built-ins. Its lower-case 00bb00 is listed in upper case, and
    // without a saved background it shows FFFFFF.
    QCOMPARE(run.out, builtIns + "My colours\t-1\tAA0000,000000,000000,000000,000000,00BB00\t"
                                 "FFFFFF\tsaved\t\n");

    // A file the converter cannot read is left where it is, for the window to deal with.
    writeFile(presetsPath(), "[]");
    // "[]" parses as JSON but is not a presets object, so only the built-ins are listed.
    run = runConverter({"--list-presets"}, {});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, builtIns);
    QCOMPARE(run.err, "rainquill-text: warning: cannot read the presets in " +
                          presetsPath().toUtf8() +
                          " (it is not a presets file of a version this program reads); listing "
                          "the built-in ones\n");
    QVERIFY(QFile::exists(presetsPath()));
    // The file is neither moved aside nor copied under a .bad name.
    QVERIFY(!QFile::exists(presetsPath() + ".bad"));
}

namespace {

// The colours of a one-line text's characters, from the json format, a run's colour for each of
// its characters.
QStringList characterColours(const QByteArray& json)
{
    QStringList colours;
    // Only the first line is read, since every caller passes a one-line text.
    const QJsonArray lines = QJsonDocument::fromJson(json).object().value("lines").toArray();
    for (const QJsonValue& run : lines.first().toArray()) {
        const QJsonObject object = run.toObject();
        // One colour per UTF-16 unit of the text, since QString::size counts units. The chat line
        // is ASCII, so units and characters agree.
        for (qsizetype i = 0; i < object.value("text").toString().size(); ++i)
            colours << object.value("color").toString();
    }
    return colours;
}

// Formats a library colour as #RRGGBB in upper case, each channel padded to two hex digits, which
// is how the json format spells its color values.
QString webColour(rainquill::Colour c)
{
    return QStringLiteral("#%1%2%3")
        .arg(rainquill::redOf(c), 2, 16, QLatin1Char('0'))
        .arg(rainquill::greenOf(c), 2, 16, QLatin1Char('0'))
        .arg(rainquill::blueOf(c), 2, 16, QLatin1Char('0'))
        .toUpper();
}

// 40 ASCII characters, so each character is one column and one UTF-16 unit.
const QByteArray kChatLine = "Rainbow over a single line of chat text!";

} // namespace

void TestCli::rampColoursEveryCharacter_data()
{
    QTest::addColumn<QString>("ramp");
    QTest::addColumn<bool>("oklab");
    QTest::newRow("standard") << "FF0000,FFFF00@25,0000FF" << false;
    QTest::newRow("OKLab") << "FF0000,FFFF00@25,0000FF" << true;
    // Stops at 40 and at 70 appear twice, making hard edges. The first stop sits at 10, yet the
    // first character must still take its colour.
    QTest::newRow("hard edges, places inside")
        << "#FF8000@10,FF8000@40,#00FFFF@40,FF00FF@70,000000@70" << false;
}

// Every character takes the ramp's colour at its swatch column: the first the first stop's, the
// last the last stop's.
void TestCli::rampColoursEveryCharacter()
{
    QFETCH(QString, ramp);
    QFETCH(bool, oklab);
    QStringList arguments{"--ramp", ramp, "--format", "json"};
    if (oklab)
        arguments << "--mix"
                  << "oklab";
    const Run run = runConverter(arguments, kChatLine);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QByteArray());

    // The expected colours come from the library's parseRamp, Sampler and rampColourAtSwatch, so
    // the converter must place and colour each column as they do.
    const std::vector<rainquill::RampStop> stops = rainquill::parseRamp(ramp.toStdString()).stops;
    const rainquill::Raster swatch(rainquill::kSwatchSide, rainquill::kSwatchSide);
    // A sampler for one line of kChatLine.size() columns across the full swatch. pixelColumn maps
    // a 1-based column to its x.
    const rainquill::Sampler sampler(swatch, 1, kChatLine.size());
    QStringList expected;
    for (qsizetype column = 1; column <= kChatLine.size(); ++column)
        expected << webColour(rainquill::rampColourAtSwatch(stops, sampler.pixelColumn(column),
                                                            oklab ? rainquill::Mixing::Oklab
                                                                  : rainquill::Mixing::Standard));
    QCOMPARE(characterColours(run.out), expected);
    // Whatever the inner stops do, the ends of the line must reach the first and last stop colours
    // exactly.
    QCOMPARE(expected.first(), webColour(stops.front().colour));
    QCOMPARE(expected.last(), webColour(stops.back().colour));
}

// The built-in rainbow on one line of chat reaches each of the six hue families: red, yellow,
// green, cyan, blue and magenta, each the 60 degrees around its hue.
void TestCli::rainbowReachesEveryHue()
{
    const Run run = runConverter({"--preset", "rainbow", "--format", "json"}, kChatLine + '\n');
    QCOMPARE(run.exitCode, 0);
    const QStringList colours = characterColours(run.out);
    QCOMPARE(colours.size(), kChatLine.size());
    QSet<int> families;
    for (const QString& colour : colours) {
        const QColor c(colour);
        // hsvHue is -1 for greys, which have no hue and are skipped.
        if (c.hsvHue() >= 0)
            families << (c.hsvHue() + 30) % 360 / 60;
    }
    QCOMPARE(families.size(), 6);
}

void TestCli::decodeRetargets_data()
{
    QTest::addColumn<QStringList>("written");   // the conversion that is decoded
    QTest::addColumn<QStringList>("retargeted"); // the options beside --decode
    QTest::addColumn<QStringList>("direct");     // the conversion its output equals
    QTest::addColumn<QString>("warning");        // a part of standard error; empty: none

    const QStringList signature = kRedToBlue + QStringList{"--no-settings"};
    QTest::newRow("bbcode signature to minecraft-hex")
        << signature + QStringList{"--format", "bbcode"}
        << QStringList{"--format", "minecraft-hex"}
        << signature + QStringList{"--format", "minecraft-hex"} << QString();
    // Without --format the decoded text is written as json.
    QTest::newRow("2-D style in span to json, the default")
        << kFourCorners + QStringList{"--no-settings", "--format", "span"} << QStringList{}
        << kFourCorners + QStringList{"--no-settings", "--format", "json"} << QString();
    QTest::newRow("formatting carried over")
        << signature + QStringList{"--format", "minecraft-section", "--bold", "--italic"}
        << QStringList{"--format", "minimessage"}
        << signature + QStringList{"--format", "minimessage", "--bold", "--italic"} << QString();
    // The decoded underline cannot be carried into terraria. A warning is expected, and the output
    // equals terraria without underline.
    QTest::newRow("formatting the target has no code for")
        << signature + QStringList{"--format", "bbcode-hash", "--underline"}
        << QStringList{"--format", "terraria", "--lf"}
        << signature + QStringList{"--format", "terraria", "--lf"}
        << "--format terraria has no code for underline";
    // A preview page read with --from preview-body gives the same colours back.
    QTest::newRow("preview page to ansi, read as forced")
        << signature + QStringList{"--format", "preview-page"}
        << QStringList{"--from", "preview-body", "--format", "ansi"}
        << signature + QStringList{"--format", "ansi"} << QString();
    QTest::newRow("unity with bold to minecraft-json")
        << signature + QStringList{"--format", "unity", "--bold"}
        << QStringList{"--format", "minecraft-json"}
        << signature + QStringList{"--format", "minecraft-json", "--bold"} << QString();
    QTest::newRow("motd line to godot, per line")
        << kRows + QStringList{"--no-settings", "--format", "minecraft-motd"}
        << QStringList{"--format", "godot", "--no-join"}
        << kRows + QStringList{"--no-settings", "--format", "godot", "--no-join"} << QString();
    QTest::newRow("per line, no join")
        << kRows + QStringList{"--no-settings", "--format", "span"}
        << QStringList{"--format", "bbcode", "--no-join"}
        << kRows + QStringList{"--no-settings", "--format", "bbcode", "--no-join"} << QString();
}

// Decoded text written in another format is that format's own conversion of the same text.
void TestCli::decodeRetargets()
{
    QFETCH(QStringList, written);
    QFETCH(QStringList, retargeted);
    QFETCH(QStringList, direct);
    QFETCH(QString, warning);
    // Two lines with non-ASCII text, an emoji and markup characters, so decoding has to undo each
    // format's escaping.
    const QByteArray input = "Gradient text, \xE4\xB8\xAD\xE6\x96\x87 " + kEmoji + " & <b>\n"
                             "a second line\n";
    const Run first = runConverter(written, input);
    QCOMPARE(first.exitCode, 0);
    // The first run's output becomes the second run's input.
    const Run decoded = runConverter(QStringList{"--decode"} + retargeted, first.out);
    const Run expected = runConverter(direct, input);
    QCOMPARE(expected.exitCode, 0);
    QCOMPARE(decoded.exitCode, 0);
    if (warning.isEmpty())
        QCOMPARE(decoded.err, QByteArray());
    else
        QVERIFY2(decoded.err.contains(warning.toUtf8()), decoded.err.constData());
    QVERIFY2(decoded.out == expected.out, firstDifference(decoded.out, expected.out).constData());
}

void TestCli::decodeMessages_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out"); // a regular expression for all of standard output
    QTest::addColumn<QString>("err"); // a part of standard error

    // Braces and brackets are escaped in the expression. The expected json holds the single run of
    // a.
    QTest::newRow("--verbose names the format")
        << QStringList{"--decode", "--verbose"} << QByteArray("[color=#FF0000]a[/color]") << 0
        << "\\{\"lines\":\\[\r\n\\[\\{\"color\":\"#FF0000\",\"text\":\"a\"\\}\\]\r\n\\]\\}\r\n"
        << "standard input: read as bbcode-hash";
    // "[color=#FF0000]" takes columns 1 to 15 and ab takes 16 and 17, so the cut-short closing tag
    // starts at column 18 of the second input line. What came before is still written, with the
    // open run closed.
    QTest::newRow("cut short: read up to there")
        << QStringList{"--decode", "--format", "bbcode", "--lf"}
        << QByteArray("x\n[color=#FF0000]ab[/col") << 0 << "x\n\\[color=FF0000\\]ab\\[/color\\]\n"
        << "line 2, column 18: the text ends inside a tag";
    // --encoding applies to the text being decoded: the GB18030 bytes come out as a UTF-8
    // character in the json.
    QTest::newRow("--encoding reads the decoded input")
        << QStringList{"--decode", "--encoding", "GB18030"}
        << QByteArray("[color=#FF0000]\xD6\xD0[/color]") << 0
        << QStringLiteral("\\{\"lines\":\\[\r\n\\[\\{\"color\":\"#FF0000\",\"text\":\"中\"\\}\\]"
                          "\r\n\\]\\}\r\n")
        << "";
    QTest::newRow("not gradient text") << QStringList{"--decode"} << QByteArray("plain words\n")
                                       << 1 << "" << "standard input: no colour codes found";
    // The character reference of LF inside a span counts as a line break, so each piece becomes a
    // chat line with its code restated.
    QTest::newRow("a reference of a line break is a line of chat")
        << QStringList{"--decode", "--format", "minecraft-hex", "--lf"}
        << QByteArray("<span style=\"color:#FF0000\">a&#10;b</span>\n") << 0
        << "&#FF0000a\n&#FF0000b\n" << "";
    // '&' followed by letters by chance is not taken as gradient text.
    QTest::newRow("codes by chance in plain text")
        << QStringList{"--decode"} << QByteArray("Q&A with R&D, see &amp; 3&4\n") << 1 << ""
        << "standard input: not gradient text: what look like colour codes colour too little of "
           "it";
    QTest::newRow("plain text of the format --from names goes through")
        << QStringList{"--decode", "--from", "minecraft-legacy", "--format", "bbcode", "--lf"}
        << QByteArray("Q&A with R&D, see &amp; 3&4\n") << 0
        << "Q&A with R&D, see &amp; 3&4\n"
        << "standard input: not gradient text: what look like colour codes colour too little of "
           "it; written uncoloured as it stands";
    QTest::newRow("--fit of a code that colours only white space")
        << QStringList{"--decode", "--fit"} << QByteArray("&c \n") << 1 << ""
        << "standard input: not gradient text";
    QTest::newRow("--fit of text without coloured characters in the format --from names")
        << QStringList{"--decode", "--fit", "--from", "minecraft-legacy"} << QByteArray("&c \n")
        << 1 << "" << "standard input: no coloured characters to fit a ramp to";
    // Four characters from red through two mixes to blue fit a two-stop ramp.
    QTest::newRow("fit of a two-colour gradient")
        << QStringList{"--decode", "--fit"}
        << QByteArray("&#FF0000a&#7E0081b&#3E00C1c&#0000FFd") << 0 << "FF0000,0000FF\n" << "";
    // The pattern accepts any ramp of two or more stops, because the best fit is printed even
    // though the run fails.
    QTest::newRow("no ramp fits lines of different colours")
        << QStringList{"--decode", "--fit"}
        << QByteArray("&#FF0000a&#0000FFb\n&#00FF00a&#0000FFb") << 1
        << "[0-9A-F]{6}(@[0-9]+)?(,[0-9A-F]{6}(@[0-9]+)?)+\n"
        << "no ramp of at most 16 stops gives every colour within 3; the best found is off by "
           "up to 128";
    // --fit, --from and the conversion options below are rejected beside --decode or without it,
    // each with exit code 2.
    QTest::newRow("--fit without --decode")
        << QStringList{"--fit"} << QByteArray("a") << 2 << "" << "--fit is only for --decode";
    QTest::newRow("--from without --decode")
        << QStringList{"--from", "json"} << QByteArray("a") << 2 << "" << "--from is only for";
    QTest::newRow("--from a format it cannot read")
        << QStringList{"--decode", "--from", "template"} << QByteArray("a") << 2 << ""
        << "--from cannot read 'template'";
    QTest::newRow("colours beside --decode")
        << QStringList{"--decode", "--colors", "FF0000"} << QByteArray("a") << 2 << ""
        << "--colors cannot be used with --decode";
    QTest::newRow("formatting beside --decode")
        << QStringList{"--decode", "--bold"} << QByteArray("a") << 2 << ""
        << "--bold cannot be used with --decode";
    QTest::newRow("budget per line beside --decode")
        << QStringList{"--decode", "--max-line-length", "40"} << QByteArray("a") << 2 << ""
        << "--max-line-length cannot be used with --decode";
    // The text after "motd=" is read as a motd line, and its colours come out as named-colour
    // codes.
    QTest::newRow("--verbose names a format of the motd line, written in named colours")
        << QStringList{"--decode", "--verbose", "--format", "minecraft-legacy", "--lf"}
        << QByteArray(R"(motd=\u00A7ca\u00A79b\n\u00A7x\u00A70\u00A70\u00A7A\u00A7A)"
                      R"(\u00A70\u00A70c)")
        << 0 << "&ca&9b\n&2c\n" << "standard input: read as minecraft-motd";
    // In the output the text's '&' is followed by the colour again, so &l stays text.
    QTest::newRow("decoded into 16 named colours, a code of the text kept as text")
        << QStringList{"--decode", "--format", "minecraft-legacy"}
        << QByteArray(R"({"lines":[[{"color":"#FF0000","text":"a&l"},)"
                      R"({"color":"#0200FC","text":"b"}]]})")
        << 0 << "&ca&&cl&1b\r\n" << "";
}

void TestCli::decodeMessages()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, input);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);
    const Run run = runConverter(arguments, input);
    QCOMPARE(run.exitCode, exitCode);
    // anchoredPattern makes the expression cover all of the output, so an empty out requires empty
    // output.
    const QRegularExpression whole(QRegularExpression::anchoredPattern(out));
    QVERIFY2(whole.match(QString::fromUtf8(run.out)).hasMatch(), run.out.constData());
    // An empty err matches any standard error.
    QVERIFY2(run.err.contains(err.toUtf8()), run.err.constData());
}

void TestCli::fitIsForTheMixingUsed_data()
{
    QTest::addColumn<QByteArray>("settings"); // the window's; null: none
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("mixing"); // what the stops are for

    QTest::newRow("no mixing chosen anywhere") << QByteArray() << QStringList{} << "standard";
    QTest::newRow("--mix oklab") << QByteArray() << QStringList{"--mix", "oklab"} << "oklab";
    QTest::newRow("the window's OKLab, as --ramp would take it")
        << QByteArray("[General]\nMixing=oklab\n") << QStringList{} << "oklab";
    QTest::newRow("--mix over the window's")
        << QByteArray("[General]\nMixing=oklab\n") << QStringList{"--mix", "standard"}
        << "standard";
    QTest::newRow("--no-settings leaves the window's aside")
        << QByteArray("[General]\nMixing=oklab\n") << QStringList{"--no-settings"}
        << "standard";
}

// The ramp --fit prints gives the decoded colours back within 3 units when --ramp uses it with the
// same mixing, and standard error names that mixing: a channel-wise red to blue needs more stops
// in OKLab.
void TestCli::fitIsForTheMixingUsed()
{
    QFETCH(QByteArray, settings);
    QFETCH(QStringList, arguments);
    QFETCH(QString, mixing);
    const QByteArray text = "abcdefghijklmnopqrstuvwxyz";
    const QStringList hex{"--format", "minecraft-hex", "--lf"};
    // The gradient is written with --no-settings and before any settings file exists, so it always
    // uses standard mixing and only the fitting run sees the row's settings.
    const Run written = runConverter(
        QStringList{"--no-settings", "--ramp", "FF0000,0000FF"} + hex, text);
    QCOMPARE(written.exitCode, 0);
    if (!settings.isNull())
        writeFile(settingsPath(), settings);
    const Run fitted = runConverter(QStringList{"--decode", "--fit"} + arguments, written.out);
    QCOMPARE(fitted.exitCode, 0);
    QVERIFY2(fitted.err.contains("the ramp's stops are for --mix " + mixing.toLatin1()),
             fitted.err.constData());
    const QString ramp = QString::fromLatin1(fitted.out).trimmed();
    // Two stops mix red into blue channel by channel; in OKLab they would not.
    QCOMPARE(ramp.count(',') == 1, mixing == "standard");

    const Run again = runConverter(
        QStringList{"--no-settings", "--ramp", ramp, "--mix", mixing} + hex, text);
    // Matches every &#RRGGBB code, with its three channels as three captures.
    const QRegularExpression code(QStringLiteral("&#([0-9A-F]{2})([0-9A-F]{2})([0-9A-F]{2})"));
    QList<QRegularExpressionMatch> before;
    for (const QRegularExpressionMatch& match : code.globalMatch(QString::fromLatin1(written.out)))
        before << match;
    QList<QRegularExpressionMatch> after;
    for (const QRegularExpressionMatch& match : code.globalMatch(QString::fromLatin1(again.out)))
        after << match;
    // Both outputs must split the 26 letters into the same number of runs before their colours can
    // be paired.
    QCOMPARE(after.size(), before.size());
    for (qsizetype i = 0; i < before.size(); ++i) {
        for (int channel = 1; channel <= 3; ++channel) {
            const int difference = before[i].captured(channel).toInt(nullptr, 16) -
                                    after[i].captured(channel).toInt(nullptr, 16);
            // Each channel of each paired code may differ by at most 3.
            QVERIFY2(std::abs(difference) <= 3,
                     qPrintable(QStringLiteral("character %1: %2 against %3 with %4")
                                    .arg(i)
                                    .arg(after[i].captured(0), before[i].captured(0), ramp)));
        }
    }
}

void TestCli::withoutAUtf8Locale_data()
{
    QTest::addColumn<QStringList>("variables"); // NAME=value

    QTest::newRow("no locale") << QStringList{};
    // LC_ALL takes precedence over LANG, so the effective locale is C even though LANG names
    // UTF-8.
    QTest::newRow("LC_ALL=C") << QStringList{"LC_ALL=C", "LANG=C.UTF-8"};
    QTest::newRow("LANG=POSIX") << QStringList{"LANG=POSIX"};
    // LC_CTYPE governs the character encoding; here it is C under a UTF-8 LANG.
    QTest::newRow("LC_CTYPE=C") << QStringList{"LC_CTYPE=C", "LANG=C.UTF-8"};
}

// From cron, a service or a container the converter has no UTF-8 locale: it reads and writes
// UTF-8 all the same, file names included, and says nothing of the locale.
void TestCli::withoutAUtf8Locale()
{
    QFETCH(QStringList, variables);
    // A file name with non-ASCII characters and an emoji, so the name must also pass through
    // without a UTF-8 locale.
    const QString inputName = m_dir.filePath(QStringLiteral("文字 \U0001F600.txt"));
    const QByteArray text = "\xE5\xBD\xA9\xE7\xAC\x94 " + kEmoji + "\n";
    writeFile(inputName, text);
    const QStringList arguments = kRedToBlue + QStringList{"--format", "json", inputName};
    // The reference run uses a UTF-8 locale, and every row's locale must reproduce its output.
    m_locale = QProcessEnvironment();
    m_locale->insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    const Run inUtf8 = runConverter(arguments, {});
    QCOMPARE(inUtf8.exitCode, 0);
    QVERIFY(inUtf8.out.contains("\xE5\xBD\xA9"));

    // A fresh environment holding only this row's variables. The "no locale" row leaves it empty,
    // so the child gets no locale variable at all.
    m_locale = QProcessEnvironment();
    for (const QString& variable : variables)
        m_locale->insert(variable.section(u'=', 0, 0), variable.section(u'=', 1));
    Run run = runConverter(arguments, {});
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, inUtf8.out);

    // A message names a file as it is spelled, in one line.
    const QString missing = m_dir.filePath(QStringLiteral("缺少.txt"));
    run = runConverter({missing}, {});
    QCOMPARE(run.exitCode, 1);
    // The message starts with the path in UTF-8, exactly as it was given.
    QVERIFY2(run.err.startsWith("rainquill-text: " + missing.toUtf8()), run.err.constData());
    QCOMPARE(run.err.count('\n'), 1);
}

// QTEST_GUILESS_MAIN builds main around a QCoreApplication, and the included moc file supplies the
// meta-object code that Q_OBJECT needs.
QTEST_GUILESS_MAIN(TestCli)
#include "test_cli.moc"
