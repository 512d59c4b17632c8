/*
 * Tests the helpers that map colours onto a style's six slots: reversedStyleColours,
 * fillStyleSlots and usedSlots. The reversal table and its round trip run on kNumbered, so each
 * expected list reads as the slot every colour came from. Filling is checked against a base whose
 * values differ from the ones given, so a list shows both the slots written and the slots kept.
 * The last test checks which bad style indices or colour counts throw invalid_argument and which
 * throw out_of_range.
 */
#include "swatch/catalogue.h"
#include "swatch/style_slots.h"

#include <QtTest>

#include <stdexcept>

using namespace rainquill;

namespace {

// Slot n holds colour n, so a result reads as the slot each colour came from.
const SlotColours kNumbered{1, 2, 3, 4, 5, 6};

// Copies the six slot colours into a QList<uint>, so a result can be compared with the literal
// lists of the data table.
QList<uint> listOf(const SlotColours& colours)
{
    return QList<uint>(colours.begin(), colours.end());
}

} // namespace

class TestStyleSlots : public QObject
{
    Q_OBJECT

private slots:
    void reversed_data();
    void reversed();
    void fill();
    void preconditions();
};

void TestStyleSlots::reversed_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<QList<uint>>("expected");

    QTest::newRow("no style") << kNoStyle << QList<uint>{1, 2, 3, 4, 5, 6};
    QTest::newRow("0: 1 <-> 3") << 0 << QList<uint>{3, 2, 1, 4, 5, 6};
    QTest::newRow("1: 1 <-> 4") << 1 << QList<uint>{4, 2, 3, 1, 5, 6};
    QTest::newRow("2: 1 <-> 6") << 2 << QList<uint>{6, 2, 3, 4, 5, 1};
    QTest::newRow("3: 3 <-> 4") << 3 << QList<uint>{1, 2, 4, 3, 5, 6};
    // Styles 0 and 4 make the same swap, and styles 5 and 6 both swap 1 with 3 and 4 with 6.
    QTest::newRow("4: 1 <-> 3") << 4 << QList<uint>{3, 2, 1, 4, 5, 6};
    QTest::newRow("5: 1 <-> 3, 4 <-> 6") << 5 << QList<uint>{3, 2, 1, 6, 5, 4};
    QTest::newRow("6: 1 <-> 3, 4 <-> 6") << 6 << QList<uint>{3, 2, 1, 6, 5, 4};
}

void TestStyleSlots::reversed()
{
    QFETCH(int, style);
    QFETCH(QList<uint>, expected);

    const SlotColours once = reversedStyleColours(style, kNumbered);
    QCOMPARE(listOf(once), expected);
    // Every row only swaps pairs, so reversing twice must give kNumbered back. A reversal that
    // moved a colour on instead of swapping it would fail here.
    QCOMPARE(listOf(reversedStyleColours(style, once)), listOf(kNumbered));
}

void TestStyleSlots::fill()
{
    // The colours go to the style's slots in order; what is not given keeps its colour. (The
    // converter's tests hold the table for every style.)
    const SlotColours base{10, 20, 30, 40, 50, 60};
    QCOMPARE(listOf(fillStyleSlots(5, {1, 3, 4, 6}, base)), (QList<uint>{1, 20, 3, 4, 50, 6}));
    // Given fewer colours than it has slots, the style fills its first slots, 1 and 3, in order,
    // and slots 4 and 6 keep 40 and 60 from the base.
    QCOMPARE(listOf(fillStyleSlots(5, {1, 3}, base)), (QList<uint>{1, 20, 3, 40, 50, 60}));
    // With no base, the slots the style does not fill read 0.
    QCOMPARE(listOf(fillStyleSlots(3, {3, 4})), (QList<uint>{0, 0, 3, 4, 0, 0}));
    QCOMPARE(listOf(fillStyleSlots(kNoStyle, {}, base)), listOf(base));
    QCOMPARE(usedSlots(kNoStyle), std::vector<int>{});
    QCOMPARE(usedSlots(4), (std::vector<int>{1, 2, 3}));
}

void TestStyleSlots::preconditions()
{
    // Style 0 takes two colours, so three throw. No style takes none, so even one colour throws,
    // while an index past the catalogue throws out_of_range instead.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, fillStyleSlots(0, {1, 2, 3}));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, fillStyleSlots(kNoStyle, {1}));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, fillStyleSlots(kStyleCount, {}));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, reversedStyleColours(-2, kNumbered));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, usedSlots(kStyleCount));
}

QTEST_APPLESS_MAIN(TestStyleSlots)
#include "test_style_slots.moc"
