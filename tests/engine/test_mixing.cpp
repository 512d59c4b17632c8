/*
 * Checks the engine's OKLab colour mixing against a separate reimplementation. decode and encode
 * convert 8-bit sRGB channels to and from linear light, and referenceOklabMix blends two colours
 * in OKLab. referencePixel rebuilds each swatch style pixel by pixel from mixFactor. TestMixing
 * checks published OKLab coordinates, exact round trips and end points, clamping of out-of-range
 * values, whole swatches against the reference, and the exceptions thrown for bad input. Each
 * _data function feeds rows to the test of the same name through QtTest's fetch mechanism.
 */
#include "swatch/catalogue.h"
#include "swatch/mix.h"
#include "swatch/oklab.h"
#include "swatch/raster.h"
#include "swatch/renderers.h"

#include <QtTest>

#include <cmath>
#include <random>
#include <stdexcept>

using namespace rainquill;

namespace {

// A second OKLab mix, written from Ottosson's article apart from the engine's, and the renderers'
// formulas, pixel by pixel, apart from their loops.
double decode(int channel)
{
    // Undoes the sRGB transfer curve, mapping 0..255 to linear 0..1 with a straight segment below
    // 0.04045; for example, 255 gives 1.0 and 0 gives 0.0.
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

int encode(double linear)
{
    // Negative linear values take the straight branch, so std::pow never sees a negative base.
    const double c =
        linear <= 0.0031308 ? 12.92 * linear : 1.055 * std::pow(linear, 1.0 / 2.4) - 0.055;
    const double scaled = std::round(c * 255.0);
    // Rounds, then clamps, so out-of-gamut mixes still give a valid channel: linear 1.2 gives 255
    // and any negative value gives 0.
    return scaled < 0 ? 0 : scaled > 255 ? 255 : int(scaled);
}

// Converts both ends to OKLab, blends L, a and b linearly by t, then converts back to 8-bit sRGB.
Colour referenceOklabMix(Colour x, Colour y, double t)
{
    double lab[2][3];
    const Colour ends[2] = {x, y};
    for (int e = 0; e < 2; ++e) {
        const double r = decode(redOf(ends[e]));
        const double g = decode(greenOf(ends[e]));
        const double b = decode(blueOf(ends[e]));
        // Cube roots of the three cone-like responses; std::cbrt is defined at zero, so black maps
        // to lightness 0.
        const double l = std::cbrt(0.4122214708 * r + 0.5363325363 * g + 0.0514459929 * b);
        const double m = std::cbrt(0.2119034982 * r + 0.6806995451 * g + 0.1073969566 * b);
        const double s = std::cbrt(0.0883024619 * r + 0.2817188376 * g + 0.6299787005 * b);
        lab[e][0] = 0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s;
        lab[e][1] = 1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s;
        lab[e][2] = 0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s;
    }
    // At t = 0 this is x's coordinate and at t = 1 it is y's; values in between are straight-line
    // blends.
    const double L = lab[0][0] + (lab[1][0] - lab[0][0]) * t;
    const double A = lab[0][1] + (lab[1][1] - lab[0][1]) * t;
    const double B = lab[0][2] + (lab[1][2] - lab[0][2]) * t;
    // Cubing undoes the cube roots taken on the way in.
    const double l = std::pow(L + 0.3963377774 * A + 0.2158037573 * B, 3);
    const double m = std::pow(L - 0.1055613458 * A - 0.0638541728 * B, 3);
    const double s = std::pow(L - 0.0894841775 * A - 1.2914855480 * B, 3);
    return rgb(encode(4.0767416621 * l - 3.3077115913 * m + 0.2309699292 * s),
               encode(-1.2684380046 * l + 2.6097574011 * m - 0.3413193965 * s),
               encode(-0.0041960863 * l - 0.7034186147 * m + 1.7076147010 * s));
}

// Mixes two mixes by the same u, so c2 bends the path without being reached. u = 0 yields c1 and u
// = 1 yields c3, each after an OKLab round trip.
Colour curveOf(Colour c1, Colour c2, Colour c3, double u)
{
    return referenceOklabMix(referenceOklabMix(c1, c2, u), referenceOklabMix(c2, c3, u), u);
}

// Pixel (x, y) of the style as its formula gives it.
Colour referencePixel(int style, const SlotColours& s, int x, int y)
{
    // Slots are numbered 1 to 6 here and stored at indices 0 to 5.
    const auto slot = [&s](int n) { return s[std::size_t(n - 1)]; };
    switch (style) {
    case 0:
        return referenceOklabMix(slot(1), slot(3), mixFactor(x, 88));
    case 1:
        return referenceOklabMix(slot(1), slot(4), mixFactor(y, 88));
    case 2:
        // Scales the diagonal sum x + y by 176, twice the span used for a single axis.
        return referenceOklabMix(slot(1), slot(6), mixFactor(x + y, 176));
    case 3:
        // 88 - x + y runs along the other diagonal.
        return referenceOklabMix(slot(3), slot(4), mixFactor(88 - x + y, 176));
    case 4:
        return curveOf(slot(1), slot(2), slot(3), mixFactor(x, 88));
    case 5:
        // Blends down two columns by y, then across between them by x.
        return referenceOklabMix(referenceOklabMix(slot(1), slot(4), mixFactor(y, 88)),
                                 referenceOklabMix(slot(3), slot(6), mixFactor(y, 88)),
                                 mixFactor(x, 87));
    // Style 6, and any other value, blends two curves, one per slot triple, by y.
    default:
        return referenceOklabMix(curveOf(slot(1), slot(2), slot(3), mixFactor(x, 88)),
                                 curveOf(slot(4), slot(5), slot(6), mixFactor(x, 88)),
                                 mixFactor(y, 87));
    }
}

} // namespace

class TestMixing : public QObject
{
    Q_OBJECT

private slots:
    void oklabReferenceValues_data();
    void oklabReferenceValues();
    void oklabRoundTripAndEnds();
    void oklabOutOfGamutClamps();
    void oklabSwatch_data();
    void oklabSwatch();
    void preconditions();
};

void TestMixing::oklabReferenceValues_data()
{
    QTest::addColumn<uint>("colour");
    QTest::addColumn<double>("lightness");
    QTest::addColumn<double>("a");
    QTest::addColumn<double>("b");

    // The OKLab coordinates of CSS Color 4's named colours.
    QTest::newRow("white") << uint(kWhite) << 1.0 << 0.0 << 0.0;
    QTest::newRow("black") << uint(kBlack) << 0.0 << 0.0 << 0.0;
    QTest::newRow("gray 808080") << uint(rgb(128, 128, 128)) << 0.59987 << 0.0 << 0.0;
    QTest::newRow("red") << uint(rgb(255, 0, 0)) << 0.62796 << 0.22486 << 0.12585;
    QTest::newRow("lime") << uint(rgb(0, 255, 0)) << 0.86644 << -0.23389 << 0.17950;
    QTest::newRow("blue") << uint(rgb(0, 0, 255)) << 0.45201 << -0.03246 << -0.31153;
    QTest::newRow("yellow") << uint(rgb(255, 255, 0)) << 0.96798 << -0.07137 << 0.19857;
}

void TestMixing::oklabReferenceValues()
{
    QFETCH(uint, colour);
    QFETCH(double, lightness);
    QFETCH(double, a);
    QFETCH(double, b);

    // Compared to five decimals, so the engine's constants must match the published coordinates
    // closely.
    const Oklab lab = toOklab(colour);
    constexpr double tolerance = 1e-5; // the published values' last digit
    QVERIFY2(std::abs(lab.lightness - lightness) <= tolerance,
             qPrintable(QString::number(lab.lightness)));
    QVERIFY2(std::abs(lab.a - a) <= tolerance, qPrintable(QString::number(lab.a)));
    QVERIFY2(std::abs(lab.b - b) <= tolerance, qPrintable(QString::number(lab.b)));
}

void TestMixing::oklabRoundTripAndEnds()
{
    // Every 8-bit colour comes back from OKLab unchanged (checked for all of them once; here a
    // grid with the extremes), so a mix starts and ends on its colours exactly.
    const int values[] = {0, 1, 2, 3, 4, 10, 11, 12, 37, 64, 99, 127, 128, 129, 200, 253, 254, 255};
    // A fixed second colour, so the end-point checks mix each grid colour with something
    // different.
    const Colour other = rgb(12, 250, 77);
    for (const int r : values) {
        for (const int g : values) {
            for (const int b : values) {
                const Colour c = rgb(r, g, b);
                QCOMPARE(fromOklab(toOklab(c)), c);
                // t = 0 must return the first colour, t = 1 the second, and a colour mixed with
                // itself must return that colour at any t.
                QCOMPARE(mixColours(c, other, 0.0, Mixing::Oklab), c);
                QCOMPARE(mixColours(other, c, 1.0, Mixing::Oklab), c);
                QCOMPARE(mixColours(c, c, 0.37, Mixing::Oklab), c);
            }
        }
    }
    // Halfway from black to white is lightness 0.5, grey 99, where the channel-wise mix gives 127.
    QCOMPARE(mixColours(kBlack, kWhite, 0.5, Mixing::Oklab), rgb(99, 99, 99));
    QCOMPARE(mixColours(kBlack, kWhite, 0.5, Mixing::Standard), rgb(127, 127, 127));
}

void TestMixing::oklabOutOfGamutClamps()
{
    // Lightness above 1 clamps to white and below 0 to black.
    QCOMPARE(fromOklab({1.5, 0.0, 0.0}), kWhite);
    QCOMPARE(fromOklab({-0.2, 0.0, 0.0}), kBlack);
    QCOMPARE(fromOklab({0.6, 0.4, 0.3}), rgb(255, 0, 0)); // far redder than sRGB red
}

void TestMixing::oklabSwatch_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<QList<uint>>("slotColours");

    // Strong hues, where the two ways of mixing part most, and colours drawn at random.
    const QList<uint> hues{rgb(255, 0, 0),   rgb(0, 255, 255), rgb(0, 0, 255),
                           rgb(255, 255, 0), rgb(0, 0, 0),     rgb(255, 255, 255)};
    // A fixed seed makes the drawn rows the same on every run; masking with 0xFFFFFF leaves the
    // top byte zero.
    std::mt19937 random(21);
    for (int style = 0; style < kStyleCount; ++style) {
        QList<uint> drawn;
        for (int i = 0; i < 6; ++i)
            drawn << uint(random() & 0xFFFFFF);
        // Two rows per style: the strong hues, then six random colours.
        QTest::addRow("%d, hues", style) << style << hues;
        QTest::addRow("%d, drawn", style) << style << drawn;
    }
}

void TestMixing::oklabSwatch()
{
    QFETCH(int, style);
    QFETCH(QList<uint>, slotColours);
    // Copies the six fetched colours into the fixed-size slot array that paintStyle takes.
    SlotColours colours{};
    for (int i = 0; i < 6; ++i)
        colours[std::size_t(i)] = slotColours[i];

    Raster oklab(kSwatchSide, kSwatchSide, 0xFF000000u);
    paintStyle(style, oklab, colours, Mixing::Oklab);
    for (int y = 0; y < kSwatchSide; ++y) {
        for (int x = 0; x < kSwatchSide; ++x) {
            const Colour expected = referencePixel(style, colours, x, y);
            // Fails at the first mismatch, reporting its coordinates and both colours as six hex
            // digits.
            if (oklab.pixel(x, y) != expected)
                QFAIL(qPrintable(QStringLiteral("pixel (%1, %2) is %3, expected %4")
                                     .arg(x)
                                     .arg(y)
                                     .arg(oklab.pixel(x, y), 6, 16, QLatin1Char('0'))
                                     .arg(expected, 6, 16, QLatin1Char('0'))));
        }
    }

    // Standard, named or not, is the mixing used when none is given; the catalogue's renderer
    // does the same.
    Raster standard(kSwatchSide, kSwatchSide);
    Raster named(kSwatchSide, kSwatchSide);
    Raster fromCatalogue(kSwatchSide, kSwatchSide);
    // Painted with no mixing argument, which must give the same raster as naming Standard.
    paintStyle(style, standard, colours);
    paintStyle(style, named, colours, Mixing::Standard);
    StyleCatalogue()[std::size_t(style)].paint(fromCatalogue, colours, Mixing::Oklab);
    QVERIFY(named == standard);
    // The catalogue entry painting with OKLab must match paintStyle with the same style index.
    QVERIFY(fromCatalogue == oklab);
    // Every row, including the random ones, must show some difference between the two mixing
    // modes.
    QVERIFY(oklab != standard);
}

void TestMixing::preconditions()
{
    // Mix factors outside 0..1 throw std::invalid_argument, and NaN throws as well.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, mixColoursOklab(kBlack, kWhite, 1.5));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, mixColoursOklab(kBlack, kWhite, -0.1));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                             mixColours(kBlack, kWhite, std::nan(""), Mixing::Oklab));
    // A 16 by 16 raster makes every catalogue entry throw std::invalid_argument.
    Raster small(16, 16);
    for (const auto& entry : StyleCatalogue())
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 entry.paint(small, SlotColours{}, Mixing::Oklab));
    Raster swatch(kSwatchSide, kSwatchSide);
    // kStyleCount is one past the last style index, so it must throw std::out_of_range.
    QVERIFY_THROWS_EXCEPTION(std::out_of_range,
                             paintStyle(kStyleCount, swatch, SlotColours{}, Mixing::Oklab));
}

// Runs the slots without creating a Qt application object.
QTEST_APPLESS_MAIN(TestMixing)
#include "test_mixing.moc"
