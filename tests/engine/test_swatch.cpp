/*
 * Checks the swatch engine layer by layer: Raster drawing and pixel access, the channel mixer and
 * its factor, the style renderers reached through paintStyle and StyleCatalogue, and the slot
 * glyph. Raster tests draw on small rasters and compare the result, turned into a string by
 * picture, with a drawing written row by row. Mixer tests fix the exact rounding: the factor is a
 * quotient rounded through long double to double, and each channel is truncated. On hosts with the
 * 80-bit format they compare this with a long double evaluation. Renderer tests sample seven
 * points of a full swatch for each style and check which slots each catalogue entry reads.
 */
#include "swatch/catalogue.h"
#include "swatch/glyph.h"
#include "swatch/mix.h"
#include "swatch/raster.h"
#include "swatch/renderers.h"

#include <QtTest>

#include <cmath>
#include <limits>
#include <random>
#include <stdexcept>

using namespace rainquill;

namespace {

// A colour with all three channels equal to g, for expectations that vary only in brightness.
constexpr Colour gray(int g)
{
    return rgb(g, g, g);
}

// A colour no renderer produces (bits 24 to 31 set), to see which pixels were written.
constexpr Colour kUnwritten = 0xFF000000u;

// Draws a small raster as text, one character per pixel: '.' for the background (black), 'P' for
// the pen colour, 'B' for the brush colour, '?' for anything else.
QString picture(const Raster& r, Colour pen, Colour brush)
{
    QString text;
    for (int y = 0; y < r.height(); ++y) {
        // Rows are joined by '/', so a 5 by 4 raster reads as four groups of five characters, as
        // in the rectangle table.
        if (y > 0)
            text += QLatin1Char('/');
        for (int x = 0; x < r.width(); ++x) {
            const Colour c = r.pixel(x, y);
            // Pen is tested before brush, so rasterLine can pass the pen for both and every
            // written pixel shows as 'P'. A pixel written in black is indistinguishable from the
            // background.
            text += c == pen      ? QLatin1Char('P')
                    : c == brush  ? QLatin1Char('B')
                    : c == kBlack ? QLatin1Char('.')
                                  : QLatin1Char('?');
        }
    }
    return text;
}

SlotColours slotsFrom(const QList<uint>& list)
{
    // QList::value gives 0 past the end of the list, so a list shorter than six leaves the
    // remaining slots 0.
    SlotColours colours{};
    for (int i = 0; i < 6; ++i)
        colours[static_cast<std::size_t>(i)] = list.value(i);
    return colours;
}

} // namespace

class TestSwatch : public QObject
{
    Q_OBJECT

  private slots:
    void rasterRectangle_data();
    void rasterRectangle();
    void rasterLine_data();
    void rasterLine();
    void rasterPreconditions();

    void redRows_data();
    void redRows();
    void mixFactorIsDoubleRounded();
    void mixPreconditions();
    void matchesExtendedPrecision();

    void tellingPixels_data();
    void tellingPixels();
    void everyStyleWritesEveryPixel_data();
    void everyStyleWritesEveryPixel();
    void noStyleLeavesSwatch();
    void rendererPreconditions();

    void catalogue_data();
    void catalogue();

    void slotGlyph_data();
    void slotGlyph();
};

void TestSwatch::rasterRectangle_data()
{
    QTest::addColumn<int>("x1");
    QTest::addColumn<int>("y1");
    QTest::addColumn<int>("x2");
    QTest::addColumn<int>("y2");
    QTest::addColumn<QString>("expected");

    // The frame is drawn in pen on the outermost pixels and the inside is filled with brush. The
    // second corner is exclusive, so (5, 4) covers the whole 5 by 4 raster.
    QTest::newRow("whole raster") << 0 << 0 << 5 << 4 << "PPPPP/PBBBP/PBBBP/PPPPP";
    // The box covers columns 1 to 3 and rows 1 to 2. At two rows high it has no inside, so all of
    // it is pen.
    QTest::newRow("ends exclusive") << 1 << 1 << 4 << 3 << "...../.PPP./.PPP./.....";
    QTest::newRow("one pixel wide is all pen") << 2 << 0 << 3 << 4 << "..P../..P../..P../..P..";
    // Equal x coordinates give an empty box, and nothing is drawn.
    QTest::newRow("empty") << 3 << 1 << 3 << 3 << "...../...../...../.....";
    // The frame lies outside to the left and top: only its right and bottom sides show.
    QTest::newRow("clipped") << -2 << -2 << 3 << 3 << "BBP../BBP../PPP../.....";
    // Here only the left and top sides fall on the raster, and the inside runs to the edges.
    QTest::newRow("beyond the edges") << 1 << 1 << 9 << 9 << "...../.PPPP/.PBBB/.PBBB";
}

void TestSwatch::rasterRectangle()
{
    QFETCH(int, x1);
    QFETCH(int, y1);
    QFETCH(int, x2);
    QFETCH(int, y2);
    QFETCH(QString, expected);
    const Colour pen = rgb(1, 2, 3);
    const Colour brush = rgb(4, 5, 6);
    Raster r(5, 4);
    r.rectangle(x1, y1, x2, y2, pen, brush);
    QCOMPARE(picture(r, pen, brush), expected);
}

void TestSwatch::rasterLine_data()
{
    QTest::addColumn<int>("x0");
    QTest::addColumn<int>("y0");
    QTest::addColumn<int>("x1");
    QTest::addColumn<int>("y1");
    QTest::addColumn<QString>("expected");

    // The start pixel is drawn and the end pixel is not, whichever way the line runs: right from 1
    // to 4 draws 1 to 3, left from 4 to 1 draws 4 to 2.
    QTest::newRow("right, end excluded") << 1 << 1 << 4 << 1 << "...../.PPP./.....";
    QTest::newRow("left, end excluded") << 4 << 1 << 1 << 1 << "...../..PPP/.....";
    QTest::newRow("down") << 0 << 0 << 0 << 2 << "P..../P..../.....";
    QTest::newRow("up") << 0 << 2 << 0 << 0 << "...../P..../P....";
    // With equal ends nothing is drawn, not even the start pixel.
    QTest::newRow("zero length") << 2 << 2 << 2 << 2 << "...../...../.....";
    QTest::newRow("leaves the raster") << 3 << 0 << 9 << 0 << "...PP/...../.....";
    // Pixels off the raster are dropped, so a line from -5 to 9 down column 2 draws only rows 0 to
    // 2.
    QTest::newRow("starts outside") << 2 << -5 << 2 << 9 << "..P../..P../..P..";
}

void TestSwatch::rasterLine()
{
    QFETCH(int, x0);
    QFETCH(int, y0);
    QFETCH(int, x1);
    QFETCH(int, y1);
    QFETCH(QString, expected);
    const Colour pen = rgb(1, 2, 3);
    Raster r(5, 3);
    r.line(x0, y0, x1, y1, pen);
    QCOMPARE(picture(r, pen, pen), expected);
}

void TestSwatch::rasterPreconditions()
{
    Raster r(3, 2, rgb(9, 9, 9));
    // setPixel outside the raster changes nothing, while pixel() at the same place throws
    // out_of_range.
    r.setPixel(3, 0, kWhite); // dropped
    r.setPixel(-1, 1, kWhite);
    r.setPixel(0, 2, kWhite);
    QCOMPARE(r.pixels(), std::vector<Colour>(6, rgb(9, 9, 9)));
    r.setPixel(2, 1, kWhite);
    QCOMPARE(r.pixel(2, 1), kWhite);
    // The last stored pixel is (2, 1), the bottom-right one, so storage runs row by row.
    QCOMPARE(r.pixels().back(), kWhite); // row-major

    QVERIFY_THROWS_EXCEPTION(std::out_of_range, r.pixel(3, 0));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, r.pixel(0, -1));
    // A diagonal line throws, so line() takes only horizontal or vertical lines.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, r.line(0, 0, 1, 1, kWhite));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, Raster(-1, 4));
    // A zero-sized raster is allowed and holds no pixels; only negative sizes throw.
    QCOMPARE(Raster(0, 0).pixels().size(), std::size_t{0});
}

void TestSwatch::redRows_data()
{
    QTest::addColumn<uint>("slot1");
    QTest::addColumn<uint>("slot3");
    QTest::addColumn<QList<int>>("reds");

    // Exact arithmetic (and plain doubles) would give 0 to 10 and 88 down to 78.
    QTest::newRow("black to red 88")
        << uint(rgb(0, 0, 0)) << uint(rgb(88, 0, 0)) << QList<int>{0, 1, 2, 2, 4, 4, 5, 6, 8, 9, 9};
    QTest::newRow("red 88 to black") << uint(rgb(88, 0, 0)) << uint(rgb(0, 0, 0))
                                     << QList<int>{88, 86, 85, 85, 83, 83, 82, 81, 79, 78, 78};
}

void TestSwatch::redRows()
{
    QFETCH(uint, slot1);
    QFETCH(uint, slot3);
    QFETCH(QList<int>, reds);
    Raster swatch(kSwatchSide, kSwatchSide);
    // Style 0 mixes slot 1 into slot 3 along x, and only red differs between the slots.
    paintStyle(0, swatch, SlotColours{slot1, 0, slot3, 0, 0, 0});
    for (int x = 0; x < reds.size(); ++x) {
        // Channels are truncated, so a factor just under the exact fraction drops a rising channel
        // by one (column 3 gives 2), and one just over drops a falling channel by one (column 1
        // gives 86). The two lists are therefore not mirror images.
        QCOMPARE(redOf(swatch.pixel(x, 0)), reds[x]);
        // The style varies only along x, so the bottom row repeats the top row.
        QCOMPARE(swatch.pixel(x, 87), swatch.pixel(x, 0));
        QCOMPARE(greenOf(swatch.pixel(x, 0)) | blueOf(swatch.pixel(x, 0)), 0);
    }
}

void TestSwatch::mixFactorIsDoubleRounded()
{
    // 115 / 2051 rounds differently straight to a double than through the extended format.
    const double direct = 115.0 / 2051.0;
    const double viaExtended = mixFactor(115, 2051);
    QVERIFY(viaExtended != direct);
    QCOMPARE(viaExtended, std::nextafter(direct, 1.0));

    QCOMPARE(mixFactor(0, 88), 0.0);
    QCOMPARE(mixFactor(88, 88), 1.0);
    QCOMPARE(mixFactor(44, 88), 0.5);
    QCOMPARE(mixFactor(1, 3), 1.0 / 3.0);
    // INT64_MAX is exact in the 64-bit significand but rounds to 2^63 as a double.
    QCOMPARE(mixFactor(std::numeric_limits<std::int64_t>::max(), 1), 9223372036854775808.0);

    QCOMPARE(mixColours(kBlack, kWhite, 0.5), gray(127)); // truncated, not rounded
    QCOMPARE(mixColours(rgb(10, 20, 30), rgb(200, 100, 0), 0.0), rgb(10, 20, 30));
    QCOMPARE(mixColours(rgb(10, 20, 30), rgb(200, 100, 0), 1.0), rgb(200, 100, 0));
    // One unit below 1 in the extended format already truncates to 0.
    QCOMPARE(mixColours(gray(1), kBlack, std::ldexp(1.0, -64)), kBlack);
    // 1 - 2^-66 is not representable in the extended format and rounds to 1, so truncation keeps
    // the channel at 1.
    QCOMPARE(mixColours(gray(1), kBlack, std::ldexp(1.0, -66)), gray(1));
    QCOMPARE(mixColours(gray(1), kBlack, std::ldexp(1.0, -1000)), gray(1));
    // Even the smallest positive factor leaves black to white at 0, since 255 times it truncates
    // to 0.
    QCOMPARE(mixColours(kBlack, kWhite, std::numeric_limits<double>::denorm_min()), kBlack);
}

void TestSwatch::mixPreconditions()
{
    // A negative numerator or zero denominator throws. A numerator above the denominator is
    // accepted, as the INT64_MAX case above shows.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, mixFactor(-1, 88));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, mixFactor(1, 0));
    // Factors outside 0 to 1 throw, including the first double above 1 and NaN.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, mixColours(kBlack, kWhite, -0.25));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                             mixColours(kBlack, kWhite, std::nextafter(1.0, 2.0)));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                             mixColours(kBlack, kWhite, std::numeric_limits<double>::quiet_NaN()));
}

// Where the host's long double is the 80-bit format, it must agree with the integer evaluation for
// every channel value, every difference and every factor the renderers use.
void TestSwatch::matchesExtendedPrecision()
{
    if (std::numeric_limits<long double>::digits != 64)
        QSKIP("long double is not the double-extended format on this host");

    // Reference channel: a + (b - a) * t in long double, truncated toward zero through long long
    // and taken modulo 256.
    const auto extendedChannel = [](int a, int b, double t) {
        const long double d = static_cast<long double>(b - a);
        const long double product = d * static_cast<long double>(t);
        const long double sum = static_cast<long double>(a) + product;
        return static_cast<int>(static_cast<long long>(sum) % 256);
    };
    // Reference factor: the quotient in long double, then rounded to double, which is the double
    // rounding mixFactor is checked for.
    const auto extendedFactor = [](std::int64_t num, std::int64_t den) {
        return static_cast<double>(static_cast<long double>(num) / static_cast<long double>(den));
    };

    for (const int den : {87, 88, 176}) {
        for (int num = 0; num <= den; ++num) {
            const double t = mixFactor(num, den);
            QCOMPARE(t, extendedFactor(num, den));
            // Three (a, b) pairs per call, one per channel; all 65536 pairs are covered.
            for (int pair = 0; pair < 65536; pair += 3) {
                // Each pair holds the from-channel in its high byte and the to-channel in its low
                // byte, so 0x1234 mixes 0x12 toward 0x34. The three channels take consecutive
                // pairs, wrapping past 0xFFFF.
                const int p[3] = {pair, (pair + 1) & 0xFFFF, (pair + 2) & 0xFFFF};
                const Colour from = rgb(p[0] >> 8, p[1] >> 8, p[2] >> 8);
                const Colour to = rgb(p[0] & 0xFF, p[1] & 0xFF, p[2] & 0xFF);
                const Colour mixed = mixColours(from, to, t);
                const Colour expected = rgb(extendedChannel(p[0] >> 8, p[0] & 0xFF, t),
                                            extendedChannel(p[1] >> 8, p[1] & 0xFF, t),
                                            extendedChannel(p[2] >> 8, p[2] & 0xFF, t));
                if (mixed != expected)
                    QFAIL(qPrintable(QStringLiteral("%1 -> %2 at %3/%4: %5, expected %6")
                                         .arg(from, 6, 16, QLatin1Char('0'))
                                         .arg(to, 6, 16, QLatin1Char('0'))
                                         .arg(num)
                                         .arg(den)
                                         .arg(mixed, 6, 16, QLatin1Char('0'))
                                         .arg(expected, 6, 16, QLatin1Char('0'))));
            }
        }
    }

    // Every fraction with a denominator up to 600, not just the renderers' ones.
    for (int den = 1; den <= 600; ++den) {
        for (int num = 0; num <= den; ++num) {
            if (mixFactor(num, den) != extendedFactor(num, den))
                QFAIL(qPrintable(QStringLiteral("mixFactor(%1, %2)").arg(num).arg(den)));
        }
    }

    // A fixed seed makes the random cases the same on every run.
    std::mt19937_64 random(20240611);
    for (int i = 0; i < 20000; ++i) {
        // Shifting right by 1 to 62 bits gives denominators from 63 bits down to a few bits, and
        // +1 keeps them nonzero.
        const auto den = static_cast<std::int64_t>(random() >> (1 + random() % 62)) + 1;
        const auto num = static_cast<std::int64_t>(random() >> (1 + random() % 62));
        QCOMPARE(mixFactor(num, den), extendedFactor(num, den));

        // Factors of every size, most where a sum can round up to the next integer (the product's
        // last bits near 2^-64), some far below the extended format's precision.
        const int shift = 53 + static_cast<int>(i % 4 == 0 ? random() % 1000 : random() % 40);
        // A 53-bit integer scaled by 2^-shift with shift at least 53, so t lies in [0, 1).
        const double t = std::ldexp(static_cast<double>(random() >> 11), -shift);
        const int a = static_cast<int>(random() % 256);
        const int b = static_cast<int>(random() % 256);
        QCOMPARE(redOf(mixColours(rgb(a, 0, 0), rgb(b, 0, 0), t)), extendedChannel(a, b, t));
    }
}

void TestSwatch::tellingPixels_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<QList<uint>>("slotColours");
    QTest::addColumn<QList<uint>>("expected");

    // Slots a style does not use hold colours of their own, to catch a renderer reading the
    // wrong slot. Pixels: (0,0) (44,0) (87,0) (0,44) (44,44) (0,87) (87,87).
    const uint unused1 = rgb(11, 22, 33);
    const uint unused2 = rgb(201, 7, 99);
    const uint unused3 = rgb(77, 160, 5);
    const uint unused4 = rgb(3, 250, 128);
    const uint red = rgb(255, 0, 0);
    const uint green = rgb(0, 255, 0);
    const uint blue = rgb(0, 0, 255);

    // Column 44 gives 127 and column 87 gives 252 rather than 255, so the last column's factor
    // stays below 1 and the right edge never takes slot 3's colour exactly.
    QTest::newRow("0 left to right")
        << 0 << QList<uint>{0, unused1, 255 * 0x010101u, unused2, unused3, unused4}
        << QList<uint>{gray(0), gray(127), gray(252), gray(0), gray(127), gray(0), gray(252)};
    QTest::newRow("1 top to bottom")
        << 1 << QList<uint>{0, unused1, unused2, gray(255), unused3, unused4}
        << QList<uint>{gray(0), gray(0), gray(0), gray(127), gray(127), gray(252), gray(252)};
    QTest::newRow("2 diagonal") << 2
                                << QList<uint>{0, unused1, unused2, unused3, unused4, gray(255)}
                                << QList<uint>{gray(0),   gray(63),  gray(126), gray(63),
                                               gray(127), gray(126), gray(252)};
    // Style 3 runs from the top right: (87, 0) is near slot 3's black at 1, and (0, 87) is near
    // slot 4's white at 253.
    QTest::newRow("3 mirrored diagonal")
        << 3 << QList<uint>{unused1, unused2, 0, gray(255), unused3, unused4}
        << QList<uint>{gray(127), gray(63), gray(1), gray(191), gray(127), gray(253), gray(127)};
    QTest::newRow("4 curve") << 4 << QList<uint>{red, green, blue, unused1, unused2, unused3}
                             << QList<uint>{red,           rgb(63, 127, 63), rgb(0, 4, 249),
                                            red,           rgb(63, 127, 63), red,
                                            rgb(0, 4, 249)};
    QTest::newRow("5 four corners")
        << 5 << QList<uint>{red, unused1, green, blue, unused2, gray(255)}
        << QList<uint>{red,
                       rgb(126, 128, 0),
                       green,
                       rgb(127, 0, 127),
                       rgb(127, 128, 127),
                       rgb(2, 0, 252),
                       rgb(252, 255, 252)};
    QTest::newRow("6 two curves") << 6 << QList<uint>{red, green, blue, gray(255), 0, red}
                                  << QList<uint>{red,
                                                 rgb(63, 127, 63),
                                                 rgb(0, 4, 249),
                                                 rgb(255, 128, 128),
                                                 rgb(95, 94, 63),
                                                 gray(255),
                                                 rgb(249, 0, 0)};
}

void TestSwatch::tellingPixels()
{
    QFETCH(int, style);
    QFETCH(QList<uint>, slotColours);
    QFETCH(QList<uint>, expected);
    // The points are in the order of the data table's comment, which is the order of each expected
    // list.
    static const int points[7][2] = {{0, 0},   {44, 0}, {87, 0}, {0, 44},
                                     {44, 44}, {0, 87}, {87, 87}};

    Raster swatch(kSwatchSide, kSwatchSide);
    paintStyle(style, swatch, slotsFrom(slotColours));
    for (int i = 0; i < 7; ++i) {
        const Colour actual = swatch.pixel(points[i][0], points[i][1]);
        if (actual != expected[i])
            QFAIL(qPrintable(QStringLiteral("pixel (%1, %2) is %3, expected %4")
                                 .arg(points[i][0])
                                 .arg(points[i][1])
                                 .arg(actual, 6, 16, QLatin1Char('0'))
                                 .arg(expected[i], 6, 16, QLatin1Char('0'))));
    }
}

void TestSwatch::everyStyleWritesEveryPixel_data()
{
    QTest::addColumn<int>("style");
    for (int style = 0; style < kStyleCount; ++style)
        QTest::newRow(qPrintable(QString::number(style))) << style;
}

void TestSwatch::everyStyleWritesEveryPixel()
{
    QFETCH(int, style);
    // A pixel a renderer skips keeps kUnwritten, which can never equal a colour built by rgb, so
    // the comparison fails.
    Raster swatch(kSwatchSide, kSwatchSide, kUnwritten);
    const Colour colour = rgb(12, 200, 99);
    paintStyle(style, swatch, SlotColours{colour, colour, colour, colour, colour, colour});
    // With every slot alike the swatch is that colour, and no pixel is left unwritten.
    QCOMPARE(swatch.pixels(), std::vector<Colour>(kSwatchSide * kSwatchSide, colour));

    // The factor reaching 1 falls on a dropped column or row wherever the style says so.
    swatch = Raster(kSwatchSide, kSwatchSide, kUnwritten);
    paintStyle(style, swatch, SlotColours{kBlack, kBlack, kBlack, kWhite, kWhite, kWhite});
    for (const Colour c : swatch.pixels())
        QVERIFY(c != kUnwritten);
}

void TestSwatch::noStyleLeavesSwatch()
{
    Raster swatch(kSwatchSide, kSwatchSide, rgb(1, 2, 3));
    swatch.setPixel(5, 6, kWhite);
    const Raster before = swatch;
    // kNoStyle paints nothing: the background and the single white pixel must both survive.
    paintStyle(kNoStyle, swatch,
                        SlotColours{kWhite, kWhite, kWhite, kWhite, kWhite, kWhite});
    QVERIFY(swatch == before);
}

void TestSwatch::rendererPreconditions()
{
    Raster swatch(kSwatchSide, kSwatchSide);
    const SlotColours noColours{};
    QVERIFY_THROWS_EXCEPTION(std::out_of_range,
                             paintStyle(kStyleCount, swatch, noColours));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, paintStyle(-2, swatch, noColours));
    // Each renderer called directly rejects a 16 by 16 raster, even though paintStyle is bypassed.
    Raster small(16, 16);
    for (const auto& entry : StyleCatalogue())
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, entry.renderer(small, noColours));
}

void TestSwatch::catalogue_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QList<int>>("usedSlots");
    QTest::addColumn<void*>("renderer");

    // Renderer addresses are carried as void*, so a data column can hold them and catalogue() can
    // compare them.
    const auto fn = [](Renderer r) { return reinterpret_cast<void*>(r); };
    QTest::newRow("0") << 0 << QStringLiteral("基本型一") << QList<int>{1, 3} << fn(&paintLeftToRight);
    QTest::newRow("1") << 1 << QStringLiteral("基本型二") << QList<int>{1, 4}
                       << fn(&paintTopToBottom);
    QTest::newRow("2") << 2 << QStringLiteral("基本型三") << QList<int>{1, 6} << fn(&paintDiagonalFromTopLeft);
    QTest::newRow("3") << 3 << QStringLiteral("基本型四") << QList<int>{3, 4}
                       << fn(&paintDiagonalFromTopRight);
    QTest::newRow("4") << 4 << QStringLiteral("进阶型") << QList<int>{1, 2, 3}
                       << fn(&paintThreeColourCurve);
    QTest::newRow("5") << 5 << QStringLiteral("高阶型") << QList<int>{1, 3, 4, 6}
                       << fn(&paintFourCorners);
    QTest::newRow("6") << 6 << QStringLiteral("专业型") << QList<int>{1, 2, 3, 4, 5, 6}
                       << fn(&paintTwoCurves);
}

void TestSwatch::catalogue()
{
    QFETCH(int, index);
    QFETCH(QString, caption);
    QFETCH(QList<int>, usedSlots);
    QFETCH(void*, renderer);

    const StyleEntry& entry = StyleCatalogue()[static_cast<std::size_t>(index)];
    QCOMPARE(QString::fromUtf8(entry.caption), caption);
    QCOMPARE(entry.colourCount, usedSlots.size());
    QCOMPARE(reinterpret_cast<void*>(entry.renderer), renderer);
    // Slots 0 and 7 lie outside 1 to 6 and must read as unused, as must every slot missing from
    // the list.
    for (int slot = 0; slot <= 7; ++slot)
        QCOMPARE(entry.usesSlot(slot), usedSlots.contains(slot));
}

void TestSwatch::slotGlyph_data()
{
    QTest::addColumn<uint>("colour");
    QTest::addColumn<uint>("frame");

    QTest::newRow("black gets a white frame") << uint(kBlack) << uint(kWhite);
    // Only exact black gets the white frame; one unit of blue is enough to keep the black one.
    QTest::newRow("almost black keeps the black frame") << uint(rgb(0, 0, 1)) << uint(kBlack);
    QTest::newRow("white") << uint(kWhite) << uint(kBlack);
    QTest::newRow("colour") << uint(rgb(0x12, 0x34, 0x56)) << uint(kBlack);
}

void TestSwatch::slotGlyph()
{
    QFETCH(uint, colour);
    QFETCH(uint, frame);
    const Raster glyph = SlotGlyph(colour);
    QCOMPARE(glyph.width(), kGlyphSide);
    QCOMPARE(glyph.height(), kGlyphSide);
    for (int y = 0; y < kGlyphSide; ++y) {
        for (int x = 0; x < kGlyphSide; ++x) {
            const bool onFrame = x == 0 || y == 0 || x == kGlyphSide - 1 || y == kGlyphSide - 1;
            // The glyph is a one-pixel frame around a filled inside of the slot colour.
            QCOMPARE(glyph.pixel(x, y), onFrame ? frame : colour);
        }
    }
    // ReadSlot must recover the colour from the glyph, whichever frame colour it has.
    QCOMPARE(ReadSlot(glyph), colour);
    QCOMPARE(glyph.pixel(1, 1), colour);
}

QTEST_APPLESS_MAIN(TestSwatch)
#include "test_swatch.moc"
