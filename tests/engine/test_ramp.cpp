#include "markup/conversion.h"
#include "markup/target_writer.h"
#include "swatch/catalogue.h"
#include "swatch/oklab.h"
#include "swatch/ramp.h"

#include <QtTest>

#include <numeric>
#include <random>
#include <stdexcept>

using namespace rainquill;

namespace {

// The ramp rule worked out a second way, apart from the engine's: places as reduced fractions
// of the line, the segment found from the left, each channel a + (b - a) * u as a fraction and
// rounded to nearest, halves up.
struct Fraction
{
    std::int64_t n = 0;
    std::int64_t d = 1;
};

Fraction reduced(std::int64_t n, std::int64_t d)
{
    const std::int64_t g = std::gcd(n, d);
    return {n / g, d / g};
}

bool operator<(const Fraction& a, const Fraction& b)
{
    return a.n * b.d < b.n * a.d;
}

Fraction minus(const Fraction& a, const Fraction& b)
{
    return reduced(a.n * b.d - b.n * a.d, a.d * b.d);
}

Fraction over(const Fraction& a, const Fraction& b)
{
    return reduced(a.n * b.d, a.d * b.n);
}

std::vector<Fraction> placesOf(const std::vector<RampStop>& stops)
{
    const int last = int(stops.size()) - 1;
    std::vector<int> given; // indices of stops with a place of their own
    for (int i = 0; i <= last; ++i) {
        if (i == 0 || i == last || stops[std::size_t(i)].position)
            given.push_back(i);
    }
    const auto place = [&](int i) -> std::int64_t {
        return stops[std::size_t(i)].position.value_or(i == 0 ? 0 : 100).steps();
    };
    std::vector<Fraction> places(stops.size());
    for (std::size_t g = 0; g + 1 < given.size(); ++g) {
        const int from = given[g];
        const int to = given[g + 1];
        for (int i = from; i <= to; ++i) {
            const std::int64_t steps = to - from;
            places[std::size_t(i)] =
                reduced(place(from) * steps + (place(to) - place(from)) * (i - from),
                        kRampStepsMax * steps);
        }
    }
    return places;
}

int channelOf(int a, int b, const Fraction& u)
{
    const std::int64_t numerator = a * u.d + (b - a) * u.n; // times u.d
    return int((2 * numerator + u.d) / (2 * u.d));
}

Colour expectedColour(const std::vector<RampStop>& stops, int x, Mixing mixing)
{
    const std::vector<Fraction> places = placesOf(stops);
    const Fraction t = reduced(x, 87);
    if (t < places.front())
        return stops.front().colour;
    if (!(t < places.back()))
        return stops.back().colour;
    for (std::size_t i = 0; i + 1 < stops.size(); ++i) {
        if (t < places[i] || !(t < places[i + 1]))
            continue;
        const Fraction u = over(minus(t, places[i]), minus(places[i + 1], places[i]));
        const Colour a = stops[i].colour;
        const Colour b = stops[i + 1].colour;
        if (mixing == Mixing::Oklab)
            return mixColoursOklab(a, b, double(u.n) / double(u.d));
        return rgb(channelOf(redOf(a), redOf(b), u), channelOf(greenOf(a), greenOf(b), u),
                   channelOf(blueOf(a), blueOf(b), u));
    }
    throw std::logic_error("no segment holds t");
}

std::vector<RampStop> stopsOf(const char* text)
{
    const ParsedRamp parsed = parseRamp(text);
    if (parsed.problem)
        throw std::invalid_argument(std::string("not a ramp: ") + text);
    return parsed.stops;
}

// "[color=RRGGBB]" of the first and of the last run of a BBCode line.
QStringList endColours(const std::u16string& bbCodeLine)
{
    const QString line = QString::fromStdU16String(bbCodeLine);
    const QString open = QStringLiteral("[color=");
    return {line.mid(line.indexOf(open) + open.size(), 6),
            line.mid(line.lastIndexOf(open) + open.size(), 6)};
}

QString web(Colour c)
{
    return QStringLiteral("%1%2%3")
        .arg(redOf(c), 2, 16, QLatin1Char('0'))
        .arg(greenOf(c), 2, 16, QLatin1Char('0'))
        .arg(blueOf(c), 2, 16, QLatin1Char('0'))
        .toUpper();
}

} // namespace

Q_DECLARE_METATYPE(rainquill::Mixing)
Q_DECLARE_METATYPE(rainquill::RampFault)

class TestRamp : public QObject
{
    Q_OBJECT

private slots:
    // Every swatch column of a table of ramps, against the computation above.
    void followsTheRule_data()
    {
        QTest::addColumn<QString>("stops");
        QTest::addColumn<Mixing>("mixing");
        const auto row = [](const char* name, const char* stops, Mixing mixing = Mixing::Standard) {
            QTest::newRow(name) << QString::fromLatin1(stops) << mixing;
        };
        row("two stops", "FF0000,0000FF");
        row("three, spread evenly", "FF0000,00FF00,0000FF");
        row("one place given", "FF0000,FFFF00@25,0000FF");
        row("thirds, between whole percents", "000000,FFFFFF,000000,FFFFFF");
        row("first and last stop inside the line", "FF8000@20,0080FF@80");
        row("spread between given places", "112233,445566,778899@90,AABBCC,DDEEFF");
        row("hard edge", "FF0000,FF0000@50,0000FF@50,0000FF");
        row("hard edge at the start", "FF0000@0,00FF00@0,0000FF");
        row("hard edge at the end", "FF0000,00FF00@100,0000FF@100");
        row("three stops at one place", "FF0000,00FF00@40,0000FF@40,FFFF00@40,000000");
        // Column 1 lies exactly halfway between two values of each channel.
        row("a half rounds up", "000000,575757@8,FFFFFF");
        row("a half rounds up, falling", "575757,000000@8,FFFFFF");
        row("sixteen stops",
            "FF0000,FF4000,FF8000@10,FFC000,FFFF00,C0FF00@30,80FF00,40FF00,00FF00@55,00FF80,"
            "00FFFF,0080FF@75,0000FF,4000FF@90,8000FF@90,FF00FF");
        row("OKLab, three stops", "FF0000,FFFF00@25,0000FF", Mixing::Oklab);
        row("OKLab, hard edge", "000000,FFFFFF@60,FF0000@60,00FFFF", Mixing::Oklab);
    }

    void followsTheRule()
    {
        QFETCH(QString, stops);
        QFETCH(Mixing, mixing);
        const std::vector<RampStop> ramp = stopsOf(stops.toLatin1().constData());
        for (int x = 0; x < kSwatchSide; ++x) {
            const Colour got = rampColourAtSwatch(ramp, x, mixing);
            const Colour expected = expectedColour(ramp, x, mixing);
            if (got != expected)
                QFAIL(qPrintable(QStringLiteral("column %1: %2, expected %3")
                                     .arg(x)
                                     .arg(web(got), web(expected))));
        }
        // The same rule at any fraction of the line.
        QCOMPARE(rampColourAt(ramp, 29, 87, mixing), expectedColour(ramp, 29, mixing));
    }

    // Converted text: the longest line's first character has the first stop's colour and its
    // last character the last stop's. A ramp running down gives every line one colour, that of its
    // swatch row, the first line the first stop's and the last line the last stop's.
    void endsAreExact_data()
    {
        QTest::addColumn<QString>("stops");
        QTest::addColumn<bool>("down");
        QTest::addColumn<Mixing>("mixing");
        QTest::newRow("along") << "123456,FEDCBA" << false << Mixing::Standard;
        QTest::newRow("along, places inside") << "123456@10,FEDCBA@90" << false << Mixing::Standard;
        QTest::newRow("along, OKLab") << "FF0000,0000FF" << false << Mixing::Oklab;
        QTest::newRow("down") << "123456,FEDCBA" << true << Mixing::Standard;
    }

    void endsAreExact()
    {
        QFETCH(QString, stops);
        QFETCH(bool, down);
        QFETCH(Mixing, mixing);
        const ColourRamp ramp{stopsOf(stops.toLatin1().constData()), down};
        Raster swatch(kSwatchSide, kSwatchSide);
        paintRamp(swatch, ramp, mixing);
        // The longest line first: a line's first run may go on from the line before.
        const std::vector<std::u16string> lines{u"the longest line of all", u"Rainbow over chat",
                                                u"ab", u"x"};
        const ConversionResult result = convert(lines, kRampStyle, swatch);

        std::vector<std::u16string> bbLines;
        for (std::size_t start = 0; start < result.bbCode.size();) {
            const std::size_t end = result.bbCode.find(u"\r\n", start);
            bbLines.push_back(result.bbCode.substr(start, end - start));
            start = end + 2;
        }
        QCOMPARE(bbLines.size(), lines.size());
        const QString first = web(ramp.stops.front().colour);
        const QString last = web(ramp.stops.back().colour);
        if (down) {
            QCOMPARE(endColours(bbLines.front()), (QStringList{first, first}));
            QCOMPARE(endColours(bbLines.back()), (QStringList{last, last}));
        } else {
            QCOMPARE(endColours(bbLines.front()), (QStringList{first, last}));
        }
    }

    // Down the lines, the colours a line of as many characters takes along it: the last line has
    // the last stop's colour. In the conversion pass and in the target writer alike.
    void downTheLinesReachesTheLastStop_data()
    {
        QTest::addColumn<int>("lineCount");
        QTest::addColumn<QStringList>("colours");
        QTest::newRow("one line") << 1 << QStringList{"FF0000"};
        QTest::newRow("two lines") << 2 << QStringList{"FF0000", "0000FF"};
        QTest::newRow("three lines") << 3 << QStringList{"FF0000", "5500AA", "0000FF"};
    }

    void downTheLinesReachesTheLastStop()
    {
        QFETCH(int, lineCount);
        QFETCH(QStringList, colours);
        Raster down(kSwatchSide, kSwatchSide);
        paintRamp(down, ColourRamp{stopsOf("FF0000,0000FF"), true});
        Raster along(kSwatchSide, kSwatchSide);
        paintRamp(along, ColourRamp{stopsOf("FF0000,0000FF"), false});
        const std::vector<std::u16string> lines(std::size_t(lineCount), u"x");
        const std::vector<std::u16string_view> views(lines.begin(), lines.end());
        const std::u16string passText = convert(lines, kRampStyle, down).bbCode;
        std::u16string writerText;
        writeTarget(views, kRampStyle, down, outputTarget(TargetId::BbCode), {}, 1,
                    [&writerText](std::u16string_view piece) { writerText += piece; });
        const std::u16string alongText =
            convert({std::u16string(std::size_t(lineCount), u'x')}, kRampStyle, along).bbCode;
        for (const std::u16string* text :
             {&passText, static_cast<const std::u16string*>(&writerText)}) {
            QStringList got;
            for (std::size_t start = 0; start < text->size();) {
                const std::size_t end = text->find(u"\r\n", start);
                got << endColours(text->substr(start, end - start)).constFirst();
                start = end + 2;
            }
            QCOMPARE(got, colours);
        }
        QStringList alongColours;
        const QRegularExpression open(QStringLiteral("\\[color=([0-9A-F]{6})\\]"));
        for (const QRegularExpressionMatch& match :
             open.globalMatch(QString::fromStdU16String(alongText)))
            alongColours << match.captured(1);
        QCOMPARE(alongColours, colours);
    }

    void parsesTheTextForm_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<RampFault>("fault");
        QTest::addColumn<QString>("item"); // the item at fault; for a ramp, its text written back

        QTest::newRow("two colours") << "ff0000,#00Ff00" << RampFault::None << "FF0000,00FF00";
        QTest::newRow("places and spaces") << " #FF0000@0 , FFFF00@25,0000FF@100 "
                                           << RampFault::None << "FF0000@0,FFFF00@25,0000FF@100";
        QTest::newRow("leading zeros")
            << "FF0000@007,0000FF" << RampFault::None << "FF0000@7,0000FF";
        QTest::newRow("one colour") << "FF0000" << RampFault::TooFewStops << "FF0000";
        QTest::newRow("nothing") << "" << RampFault::BadColour << "";
        QTest::newRow("empty item") << "FF0000,,0000FF" << RampFault::BadColour << "";
        QTest::newRow("short colour") << "FF0000,FFF" << RampFault::BadColour << "FFF";
        QTest::newRow("not hex") << "FF0000,GG0000" << RampFault::BadColour << "GG0000";
        QTest::newRow("no percent") << "FF0000@,0000FF" << RampFault::BadPosition << "FF0000@";
        // A position between whole percents reads to the nearest step (1/360360 of a percent)
        // and is written with 7 decimals, which read back to the same step.
        QTest::newRow("decimal") << "FF0000,0000FF@50.5" << RampFault::None << "FF0000,0000FF@50.5";
        QTest::newRow("decimal, trailing zeros")
            << "FF0000@12.50,0000FF@100.000" << RampFault::None << "FF0000@12.5,0000FF@100";
        QTest::newRow("sixth, to 7 decimals")
            << "FF0000,0000FF@16.6666667" << RampFault::None << "FF0000,0000FF@16.6666667";
        QTest::newRow("sixth, to 20 decimals") << "FF0000,0000FF@16.66666666666666666666"
                                               << RampFault::None << "FF0000,0000FF@16.6666667";
        QTest::newRow("a step, rounded up") // 0.0000014 percent is 0.5045 steps
            << "FF0000@0.0000014,0000FF" << RampFault::None << "FF0000@0.0000028,0000FF";
        QTest::newRow("under half a step")
            << "FF0000@0.0000013,0000FF" << RampFault::None << "FF0000@0,0000FF";
        QTest::newRow("point without decimals")
            << "FF0000,0000FF@50." << RampFault::BadPosition << "0000FF@50.";
        QTest::newRow("point without a whole")
            << "FF0000,0000FF@.5" << RampFault::BadPosition << "0000FF@.5";
        QTest::newRow("two points")
            << "FF0000,0000FF@5.0.1" << RampFault::BadPosition << "0000FF@5.0.1";
        QTest::newRow("exponent") << "FF0000,0000FF@5e1" << RampFault::BadPosition << "0000FF@5e1";
        QTest::newRow("a step past 100")
            << "FF0000,0000FF@100.0000028" << RampFault::PositionOutOfRange << "0000FF@100.0000028";
        QTest::newRow("negative") << "FF0000@-1,0000FF" << RampFault::BadPosition << "FF0000@-1";
        QTest::newRow("past 100") << "FF0000,0000FF@101" << RampFault::PositionOutOfRange
                                  << "0000FF@101";
        QTest::newRow("far past 100")
            << "FF0000,0000FF@99999999999" << RampFault::PositionOutOfRange << "0000FF@99999999999";
        QTest::newRow("decreasing")
            << "FF0000@50,00FF00,0000FF@40" << RampFault::PositionDecreasing << "0000FF@40";
        QString sixteen = QStringLiteral("000000");
        for (int i = 1; i < 16; ++i)
            sixteen += QStringLiteral(",%1").arg(i * 0x111111, 6, 16, QLatin1Char('0')).toUpper();
        QTest::newRow("sixteen") << sixteen << RampFault::None << sixteen;
        QTest::newRow("seventeen") << sixteen + ",FFFFFF,zz" << RampFault::TooManyStops << "FFFFFF";
    }

    void parsesTheTextForm()
    {
        QFETCH(QString, text);
        QFETCH(RampFault, fault);
        QFETCH(QString, item);
        const ParsedRamp parsed = parseRamp(text.toStdString());
        QCOMPARE(parsed.problem.fault, fault);
        if (fault == RampFault::None)
            QCOMPARE(QString::fromStdString(rampText(parsed.stops)), item);
        else
            QCOMPARE(QString::fromStdString(parsed.problem.item), item);
        QCOMPARE(parsed.stops.empty(), fault != RampFault::None);
    }

    // Turned round, a ramp paints the mirror image of itself, exactly; twice, it is itself again.
    void reversedIsTheMirrorImage()
    {
        const std::vector<RampStop> stops =
            stopsOf("FF0000,FFFF00@25,00FF00,000000@60,0000FF@70,FFFFFF");
        const std::vector<RampStop> reversed = reversedRampStops(stops);
        QCOMPARE(QString::fromStdString(rampText(reversed)),
                 QStringLiteral("FFFFFF,0000FF@30,000000@40,00FF00,FFFF00@75,FF0000"));
        QVERIFY(reversedRampStops(reversed) == stops);
        for (int x = 0; x < kSwatchSide; ++x)
            QCOMPARE(rampColourAtSwatch(reversed, x), rampColourAtSwatch(stops, 87 - x));
    }

    // What a ramp editor does to the stops: every edit pins the stops where they are, so that
    // changing one moves no other.
    void editing()
    {
        const auto text = [](const std::vector<RampStop>& stops) {
            return QString::fromStdString(rampText(stops));
        };
        // Thirds stay thirds: pinned to the step, not to a whole percent.
        QCOMPARE(text(pinnedRampStops(stopsOf("FF0000,00FF00,0000FF,FFFFFF"))),
                 "FF0000@0,00FF00@33.3333333,0000FF@66.6666667,FFFFFF@100");

        std::size_t added = 0;
        // Grey 127.5 at 50 % would be rounded and change columns beside it: the stop goes
        // within half a percent to where a whole grey changes none.
        const std::vector<RampStop> grey =
            rampWithStopAdded(stopsOf("000000,FFFFFF"), 50, Mixing::Standard, &added);
        QCOMPARE(text(grey), "000000@0,7F7F7F@49.8100316,FFFFFF@100");
        QCOMPARE(added, std::size_t(1));
        const std::vector<RampStop> three = stopsOf("000000@0,808080@50,FFFFFF@100");
        rampWithStopAdded(three, 100, Mixing::Standard, &added);
        QCOMPARE(added, std::size_t(3)); // after the stop already there

        QCOMPARE(text(rampWithStopMoved(three, 1, 49)), "000000@0,808080@49,FFFFFF@100");
        QCOMPARE(text(rampWithStopMoved(three, 1, 120)), "000000@0,808080@100,FFFFFF@100");
        QCOMPARE(text(rampWithStopMoved(three, 0, 70)), "000000@50,808080@50,FFFFFF@100");
        QCOMPARE(text(rampWithStopRemoved(three, 1)), "000000@0,FFFFFF@100");
        QCOMPARE(text(rampWithStopRemoved(stopsOf("000000,FFFFFF"), 0)), "000000@0,FFFFFF@100");
        QCOMPARE(text(evenlySpreadRampStops(three)), "000000,808080,FFFFFF");

        std::vector<RampStop> full = stopsOf("000000,FFFFFF");
        while (full.size() < std::size_t(kMaxRampStops))
            full = rampWithStopAdded(full, 10, Mixing::Standard);
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 rampWithStopAdded(full, 10, Mixing::Standard));
    }

    // Adding a stop in the ramp's own colour moves no stop already there and, wherever a place
    // within half a percent of the one asked for allows it, changes no colour of the swatch.
    void addingAStopKeepsTheColours()
    {
        const auto painted = [](const std::vector<RampStop>& stops) {
            Raster swatch(kSwatchSide, kSwatchSide);
            paintRamp(swatch, ColourRamp{stops, false});
            return swatch;
        };
        const auto samePlaces = [](std::vector<Fraction> a, std::vector<Fraction> b) {
            return std::equal(
                a.begin(), a.end(), b.begin(), b.end(),
                [](const Fraction& p, const Fraction& q) { return p.n == q.n && p.d == q.d; });
        };

        // The rainbow, spread evenly: its stops lie at sixths, between whole percents.
        const std::vector<RampStop> rainbow =
            stopsOf("FF0000,FF7F00,FFFF00,00FF00,0000FF,4B0082,9400D3");
        const Raster rainbowSwatch = painted(rainbow);
        for (int percent = 0; percent <= kRampPositionMax; ++percent) {
            std::size_t added = 0;
            std::vector<RampStop> after =
                rampWithStopAdded(rainbow, percent, Mixing::Standard, &added);
            QVERIFY2(painted(after) == rainbowSwatch, qPrintable(QString::number(percent)));
            QVERIFY(std::abs(after[added].position->percent() - percent) <= 0.5);
            after.erase(after.begin() + std::ptrdiff_t(added));
            QVERIFY(samePlaces(placesOf(after), placesOf(rainbow)));
        }

        // Random ramps spread evenly: where no place within reach keeps every column (a stop's
        // colour has whole channels), the stop stays where asked in the ramp's colour rounded.
        std::mt19937 random(20261214);
        for (int ramp = 0; ramp < 40; ++ramp) {
            std::vector<RampStop> stops(2 + random() % 14);
            for (RampStop& stop : stops)
                stop.colour = Colour(random() & 0xFFFFFF);
            const Raster swatch = painted(stops);
            for (int percent = 0; percent <= kRampPositionMax; percent += 3) {
                std::size_t added = 0;
                std::vector<RampStop> after =
                    rampWithStopAdded(stops, percent, Mixing::Standard, &added);
                const RampStop stop = after[added];
                if (!(painted(after) == swatch)) {
                    QCOMPARE(*stop.position, RampPosition(percent));
                    QCOMPARE(stop.colour, rampColourAt(stops, percent, kRampPositionMax));
                }
                after.erase(after.begin() + std::ptrdiff_t(added));
                QVERIFY2(samePlaces(placesOf(after), placesOf(stops)),
                         qPrintable(QString::fromStdString(rampText(stops))));
            }
        }
    }

    // A place in steps makes the fractions large: a fine fraction of the line gives the colour
    // the same fraction in lowest terms gives.
    void fineFractionsAreExact()
    {
        // Spreads of 3, 5 and 7 gaps between places a step or two off whole percents.
        const std::vector<RampStop> stops =
            stopsOf("123456@0.0000028,FEDCBA,00FF7F,FF0080@33.3333389,808080,000000,FFFFFF,"
                    "0000FF,FF0000@66.6666778,00FF00,FFFF00,00FFFF,FF00FF,C0C0C0,404040,"
                    "123456@99.9999972");
        const std::int64_t scale = std::int64_t{1} << 19; // 87 times it is just below 2^26
        // A gap between two places, times the line's denominator, is past 2^53.
        QVERIFY(rampPlaces(stops).denominator / 15 > (std::int64_t{1} << 53) / (87 * scale));
        for (const Mixing mixing : {Mixing::Standard, Mixing::Oklab}) {
            for (int x = 0; x < kSwatchSide; ++x)
                QCOMPARE(rampColourAt(stops, x * scale, 87 * scale, mixing),
                         rampColourAtSwatch(stops, x, mixing));
        }
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 rampColourAt(stops, 1, (std::int64_t{1} << 26) + 1));
    }

    void refusesWhatIsNoRamp()
    {
        const std::vector<RampStop> one{{kWhite, std::nullopt}};
        const std::vector<RampStop> two = stopsOf("FF0000,0000FF");
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, rampColourAtSwatch(one, 0));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, rampColourAtSwatch(two, 88));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, rampColourAt(two, 2, 1));
        Raster small(10, 10);
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, paintRamp(small, ColourRamp{two, false}));
        QCOMPARE(checkRamp({{kWhite, 20}, {kBlack, 10}}).stop, 1);
    }
};

QTEST_APPLESS_MAIN(TestRamp)
#include "test_ramp.moc"
