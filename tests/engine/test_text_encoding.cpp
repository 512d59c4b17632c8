/*
 * Tests decoding raw bytes with a named encoding and an optional fallback. decodes_data lists rows
 * of input bytes, the requested and fallback names, and the expected text, encoding used, mark
 * flag and failure offset. decodes runs each row through decodeText and compares every field of
 * the DecodedBytes it returns. Other slots check that a long four-byte GB18030 text decodes whole,
 * that encoding names are checked and unknown ones throw std::invalid_argument, and that locale
 * names map to legacy encodings.
 */
#include "markup/text_encoding.h"

#include <QtTest>

#include <stdexcept>
#include <string>

using namespace rainquill;

namespace {

// Views the array's bytes without copying, using its size rather than a terminating NUL, so rows
// holding 0x00 bytes keep their full length; the view lives only as long as the array.
std::string_view bytesOf(const QByteArray& bytes)
{
    return std::string_view(bytes.constData(), std::size_t(bytes.size()));
}

} // namespace

class TestTextEncoding : public QObject
{
    Q_OBJECT

private slots:
    void decodes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("encoding");
        QTest::addColumn<QString>("fallback");
        QTest::addColumn<QString>("text");     // when read
        QTest::addColumn<QString>("used");     // the encoding read
        QTest::addColumn<bool>("byteOrderMark");
        QTest::addColumn<int>("malformedAt");  // -1: read

        // An empty QString marks rows with no fallback; decodes passes it on as an empty name, and
        // these rows still succeed.
        const QString none;
        // "中文" and "中文字" in the encodings Windows Notepad saves.
        const QString zhong = QStringLiteral("中文");
        QTest::newRow("GBK as GB18030") << QByteArray("\xD6\xD0\xCE\xC4") << "GB18030" << none
                                        << zhong << "GB18030" << false << -1;
        QTest::newRow("Big5") << QByteArray("\xA4\xA4\xA4\xE5") << "Big5" << none << zhong << "Big5"
                              << false << -1;
        // UTF-8 is tried first and fails after "ab ", so the fallback reads the whole input and is
        // reported as the encoding used.
        QTest::newRow("not UTF-8: the fallback reads it")
            << QByteArray("ab \xD6\xD0\xCE\xC4") << "UTF-8" << "GB18030"
            << QStringLiteral("ab 中文") << "GB18030" << false << -1;
        QTest::newRow("UTF-8 first, though GB18030 would read it too")
            << QByteArray("\xE4\xB8\xAD") << "UTF-8" << "GB18030" << QStringLiteral("中") << "UTF-8"
            << false << -1;
        // A byte-order mark outranks the requested encoding: GB18030 was asked for, yet the mark
        // selects UTF-8, is left out of the text and is reported in byteOrderMark.
        QTest::newRow("UTF-8 mark") << QByteArray("\xEF\xBB\xBF" "a\xC3\xBC") << "GB18030" << none
                                    << QStringLiteral("aü") << "UTF-8" << true << -1;
        QTest::newRow("UTF-16LE mark, a pair")
            << QByteArray("\xFF\xFE\x2D\x4E\x3D\xD8\x00\xDE", 8) << "UTF-8" << none
            << QStringLiteral("中\U0001F600") << "UTF-16LE" << true << -1;
        // Once a mark decides the encoding the fallback plays no part, and CR LF stays in the text
        // as two characters.
        QTest::newRow("UTF-16BE mark") << QByteArray("\xFE\xFF\x4E\x2D\x00\x0D\x00\x0A", 8)
                                       << "UTF-8" << "GB18030" << QStringLiteral("中\r\n")
                                       << "UTF-16BE" << true << -1;
        // The explicit length 12 keeps the embedded NULs; the row checks that the longer UTF-32LE
        // mark wins over the UTF-16LE mark it begins with.
        QTest::newRow("UTF-32LE mark, not UTF-16LE's and a NUL")
            << QByteArray("\xFF\xFE\x00\x00\x00\xF6\x01\x00\x41\x00\x00\x00", 12) << "UTF-8"
            << none << QStringLiteral("\U0001F600A") << "UTF-32LE" << true << -1;
        QTest::newRow("UTF-32BE mark") << QByteArray("\x00\x00\xFE\xFF\x00\x00\x4E\x2D", 8)
                                       << "UTF-8" << none << QStringLiteral("中") << "UTF-32BE"
                                       << true << -1;
        // A mark with nothing after it still names the encoding and yields empty text, not a
        // failure.
        QTest::newRow("only a mark") << QByteArray("\xFF\xFE") << "UTF-8" << none << QString()
                                     << "UTF-16LE" << true << -1;
        // Empty input decodes to empty text in the requested encoding, with no mark.
        QTest::newRow("empty") << QByteArray() << "Big5" << none << QString() << "Big5" << false
                               << -1;

        // Failures name the first byte that is not text; offsets count the mark.
        QTest::newRow("UTF-8: overlong form") << QByteArray("ok\xC0\xAFmore") << "UTF-8" << none
                                              << QString() << "UTF-8" << false << 2;
        // The surrogate's bytes follow the one-byte "x", so the failure offset is 1.
        QTest::newRow("UTF-8: surrogate") << QByteArray("x\xED\xA0\x80") << "UTF-8" << none
                                          << QString() << "UTF-8" << false << 1;
        // Offset 5 counts the three mark bytes plus "ab"; because the mark fixed the encoding, the
        // fallback is not tried and the result stays a UTF-8 failure.
        QTest::newRow("UTF-8 mark decides: no fallback")
            << QByteArray("\xEF\xBB\xBF" "ab\xFF") << "UTF-8" << "GB18030" << QString() << "UTF-8"
            << true << 5;
        // Not 0x80: ICU 74 and later read it as the euro sign, as Windows does.
        QTest::newRow("neither UTF-8 nor GB18030: a lone 0xFF")
            << QByteArray("\xD6\xD0\xFF") << "UTF-8" << "GB18030" << QString() << "GB18030"
            << false << 2;
        // A lead byte with nothing after it fails at its own offset, 2.
        QTest::newRow("GB18030 cut short at the end")
            << QByteArray("ab\xD6") << "GB18030" << none << QString() << "GB18030" << false << 2;
        QTest::newRow("Big5: lead byte before a space")
            << QByteArray("a\xA4\x20") << "Big5" << none << QString() << "Big5" << false << 1;
        // The odd trailing byte is at offset 4, after the two mark bytes and one whole code unit.
        QTest::newRow("UTF-16: odd length") << QByteArray("\xFF\xFE\x41\x00\x42", 5) << "UTF-8"
                                            << none << QString() << "UTF-16LE" << true << 4;
        // The failure names the lead surrogate's first byte, at offset 4, not the unit after it.
        QTest::newRow("UTF-16: unpaired lead surrogate")
            << QByteArray("\xFF\xFE\x41\x00\x00\xD8\x41\x00", 8) << "UTF-8" << none << QString()
            << "UTF-16LE" << true << 4;
        QTest::newRow("UTF-16: lone trail surrogate")
            << QByteArray("\xFE\xFF\x00\x41\xDC\x00", 6) << "UTF-8" << none << QString()
            << "UTF-16BE" << true << 4;
        // The offending unit starts at 8, after the four-byte mark and one valid unit.
        QTest::newRow("UTF-32: above U+10FFFF")
            << QByteArray("\xFF\xFE\x00\x00\x41\x00\x00\x00\x00\x00\x11\x00", 12) << "UTF-8"
            << none << QString() << "UTF-32LE" << true << 8;
    }

    // A failed row must give empty text yet still report the encoding and mark; ok() has to agree
    // with a negative malformedAt.
    void decodes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, encoding);
        QFETCH(QString, fallback);
        QFETCH(QString, text);
        QFETCH(QString, used);
        QFETCH(bool, byteOrderMark);
        QFETCH(int, malformedAt);

        // These arrays must outlive the decodeText call, since bytesOf only borrows their storage.
        const QByteArray encodingName = encoding.toLatin1();
        const QByteArray fallbackName = fallback.toLatin1();
        const DecodedBytes decoded =
            decodeText(bytesOf(bytes), bytesOf(encodingName), bytesOf(fallbackName));
        QCOMPARE(QString::fromStdU16String(decoded.text), text);
        QCOMPARE(QString::fromStdString(decoded.encoding), used);
        QCOMPARE(decoded.byteOrderMark, byteOrderMark);
        QCOMPARE(decoded.malformedAt, std::ptrdiff_t(malformedAt));
        QCOMPARE(decoded.ok(), malformedAt < 0);
    }

    // A long text of four-byte GB18030 sequences, characters beyond the BMP: each is read whole
    // into a pair.
    void longTexts()
    {
        QByteArray gb;
        QString expected;
        // 5000 repetitions give 20000 bytes that must become 10000 UTF-16 units, with no character
        // split or dropped anywhere in the long input.
        for (int i = 0; i < 5000; ++i) {
            gb += QByteArray("\x90\x30\x81\x30", 4); // U+10000
            expected += QStringLiteral("\U00010000");
        }
        const DecodedBytes decoded = decodeText(bytesOf(gb), "GB18030");
        QVERIFY(decoded.ok());
        QCOMPARE(QString::fromStdU16String(decoded.text), expected);
    }

    void unknownEncodings()
    {
        QVERIFY(isKnownTextEncoding("GBK"));
        // Names match loosely: the lower-case, hyphen-less utf16le is accepted.
        QVERIFY(isKnownTextEncoding("utf16le"));
        QVERIFY(!isKnownTextEncoding(""));
        QVERIFY(!isKnownTextEncoding("no-such-encoding"));
        // The length 7 keeps the embedded NUL, so a name that would read as UTF-8 if cut at the
        // NUL must still be rejected.
        QVERIFY(!isKnownTextEncoding(std::string_view("UTF-8\0x", 7)));
        // The name itself is the failure message, so a failing entry shows which one.
        for (std::string_view name : commonTextEncodings())
            QVERIFY2(isKnownTextEncoding(name), std::string(name).c_str());
        // An unknown name throws whether it is given as the encoding or as the fallback.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, decodeText("a", "no-such-encoding"));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, decodeText("a", "UTF-8", "nope"));
        // ICU's default converter, which an empty name would open, is never taken.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, decodeText("a", ""));
    }

    // Chinese locales split into GB18030 and Big5 by script or region, the charset suffix is
    // ignored, C and the empty name get GB18030, and other languages get their own encodings.
    void legacyEncodings_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("encoding");
        QTest::newRow("zh_CN.UTF-8") << "zh_CN.UTF-8" << "GB18030";
        QTest::newRow("zh") << "zh" << "GB18030";
        QTest::newRow("zh-Hans-HK") << "zh-Hans-HK" << "GB18030";
        QTest::newRow("zh_TW") << "zh_TW" << "Big5";
        QTest::newRow("zh-Hant") << "zh-Hant" << "Big5";
        // HK alone picks Big5, while zh-Hans-HK above gets GB18030: a script tag outranks the
        // region.
        QTest::newRow("zh_HK.UTF-8") << "zh_HK.UTF-8" << "Big5";
        QTest::newRow("C") << "C" << "GB18030";
        QTest::newRow("empty") << "" << "GB18030";
        QTest::newRow("ja_JP") << "ja_JP" << "Shift_JIS";
        QTest::newRow("ko-KR") << "ko-KR" << "EUC-KR";
        QTest::newRow("en_US") << "en_US" << "windows-1252";
        QTest::newRow("de@euro") << "de@euro" << "windows-1252";
    }

    void legacyEncodings()
    {
        QFETCH(QString, locale);
        QFETCH(QString, encoding);
        const QByteArray name = locale.toLatin1();
        const std::string_view legacy = legacyTextEncoding(bytesOf(name));
        QCOMPARE(QString::fromLatin1(legacy.data(), qsizetype(legacy.size())), encoding);
    }
};

// No QApplication is made; none of these tests needs a GUI or an event loop.
QTEST_APPLESS_MAIN(TestTextEncoding)
#include "test_text_encoding.moc"
