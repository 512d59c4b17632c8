#include "markup/preview_page.h"

#include <QtTest>

#include <string>

using namespace rainquill;

namespace {

const std::string kBlockStart = "<div style=\"content-visibility:auto;overflow-clip-margin:8px;"
                                "contain-intrinsic-size:auto 1px auto ";

std::string repeat(const std::string& piece, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

} // namespace

class TestPreviewBlocks : public QObject
{
    Q_OBJECT

private slots:
    void runsAreClosedAndOpenedAgainAtBlockEdges()
    {
        // A run joined across lines 1 and 2, a blank line, a run of its own.
        const std::string body = "<font color=#FF0000>&#97;<br>\r\n"
                                 "&#98;</font><br>\r\n"
                                 "<br>\r\n"
                                 "<font color=#00FF00>&#99;</font><br>\r\n";
        PreviewBlocks blocks;
        blocks.linesPerBlock = 1;
        const std::string block = kBlockStart + "14px\"><font Style=\"font-size:9pt\">";
        const std::string end = "</font></div>\r\n";
        QCOMPARE(QString::fromStdString(previewPageInBlocks(body, rgb(0x12, 0x34, 0x56), blocks)),
                 QString::fromStdString(
                     // As tall as its blocks guess while it loads, its own height after.
                     "<body bgcolor=123456 style=\"min-height:56px\">\r\n" +      //
                     block + "<font color=#FF0000>&#97;<br>\r\n</font>" + end + //
                     block + "<font color=#FF0000>&#98;</font><br>\r\n" + end + //
                     block + "<br>\r\n" + end +                                 //
                     block + "<font color=#00FF00>&#99;</font><br>\r\n" + end +
                     "<style>body{min-height:0!important}</style></body>\r\n"));
        QCOMPARE(previewPageInBlocks(std::string(), kWhite),
                 std::string("<body bgcolor=FFFFFF>\r\n</body>\r\n"));
    }

    void blockOpenings_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("columnsPerRow");
        QTest::addColumn<QString>("opening");
        QTest::newRow("narrow") << "<font color=#000000>&#97;&#98;</font><br>\r\n"
                                << 0 << QString::fromStdString(kBlockStart + "14px\">");
        QTest::newRow("blank") << "<br>\r\n"
                               << 40 << QString::fromStdString(kBlockStart + "14px\">");
        // Ten ideographs take twenty columns: three rows of eight, each as tall as CJK rows are.
        QTest::newRow("wide, wrapped")
            << QString::fromStdString(repeat("&#20013;", 10) + "<br>\r\n") << 8
            << QString::fromStdString(kBlockStart + "51px\">");
        QTest::newRow("narrow, wrapped")
            << QString::fromStdString(repeat("&#97;&#32;", 10) + "<br>\r\n") << 8
            << QString::fromStdString(kBlockStart + "42px\">");
        // Nothing to wrap at: the block is laid out in full, so the stretch can stick out.
        QTest::newRow("unbreakable stretch")
            << QString::fromStdString(repeat("&#119;", 30) + "<br>\r\n") << 8 << "<div>";
        QTest::newRow("no-break spaces do not break it")
            << QString::fromStdString(repeat("&#119;&#160;", 15) + "<br>\r\n") << 0 << "<div>";
        QTest::newRow("spaces break it")
            << QString::fromStdString(repeat(repeat("&#119;", 10) + "&#32;", 3) + "<br>\r\n") << 0
            << QString::fromStdString(kBlockStart + "14px\">");
        QTest::newRow("ideographs break it")
            << QString::fromStdString(repeat(repeat("&#119;", 10) + "&#20013;", 3) + "<br>\r\n")
            << 0 << QString::fromStdString(kBlockStart + "17px\">");
    }

    void blockOpenings()
    {
        QFETCH(QString, line);
        QFETCH(int, columnsPerRow);
        QFETCH(QString, opening);
        PreviewBlocks blocks;
        blocks.columnsPerRow = columnsPerRow;
        const std::string page = previewPageInBlocks(line.toStdString(), kWhite, blocks);
        const std::size_t blocksStart = page.find("\r\n") + 2; // after the body tag
        QCOMPARE(QString::fromStdString(page.substr(blocksStart, std::size_t(opening.size()))),
                 opening);
    }

    // Fed in pieces of any size, the writer writes the same page, and each block as soon as the
    // body holds its last line.
    void pageWrittenPieceByPiece()
    {
        std::string body;
        for (int line = 0; line < 200; ++line) {
            if (line % 9 == 0) {
                body += "<br>\r\n";
                continue;
            }
            body += "<font color=#" + std::string(line % 2 ? "FF0000" : "00FF00") + ">";
            body += repeat(line % 50 == 1 ? "&#20013;" : "&#97;&#32;", line % 50 == 1 ? 9000 : line);
            body += line % 3 ? "<br>\r\n" : "</font><br>\r\n"; // some runs go on into the next line
        }
        body += "</font><br>\r\n";
        PreviewBlocks blocks;
        blocks.linesPerBlock = 7;
        blocks.bytesPerBlock = 4000;
        blocks.columnsPerRow = 30;
        blocks.markupHeight = 300;
        const std::string whole = previewPageInBlocks(body, kWhite, blocks);
        QVERIFY(whole.size() <= previewPageInBlocksSize(body.size(), 201, blocks));
        for (const std::size_t pieceSize : {std::size_t(1), std::size_t(13), std::size_t(4096),
                                            body.size()}) {
            PreviewHeightGuess height(blocks);
            for (std::size_t at = 0; at < body.size(); at += pieceSize)
                height.addBody(std::string_view(body).substr(at, pieceSize));
            PreviewPageWriter writer(kWhite, blocks, height.height());
            std::string page;
            for (std::size_t at = 0; at < body.size(); at += pieceSize)
                writer.addBody(std::string_view(body).substr(at, pieceSize), page);
            QVERIFY(page.size() > whole.size() / 2);
            writer.finish(page);
            QCOMPARE(page.size(), whole.size());
            QVERIFY(page == whole);
        }

        // Two lines, the last without its end: a line's worth of height each.
        const std::string_view twoLines = "<font color=#FF0000>&#97;<br>\r\n&#98;";
        PreviewHeightGuess height(blocks);
        height.addBody(twoLines);
        QCOMPARE(height.height(), std::size_t(28));
        PreviewPageWriter writer(kWhite, blocks, height.height());
        std::string page;
        writer.addBody(twoLines, page);
        QCOMPARE(page, std::string("<body bgcolor=FFFFFF style=\"min-height:28px\">\r\n"));
        writer.finish(page); // the block could have gone on until now
        QCOMPARE(page, previewPageInBlocks(std::string(twoLines), kWhite, blocks));
    }

    // Past the markup height, blocks the browser may skip go in comments, and the page is otherwise
    // the same; the first blocks, blocks laid out in full, and a body a comment cannot hold stay
    // markup.
    void blocksPastTheMarkupHeightGoInComments()
    {
        const std::string line = "<font color=#FF0000>&#97;&#32;&#98;</font><br>\r\n";
        const std::string unbreakable = repeat("&#119;", 30) + "<br>\r\n";
        const std::string notForComment = "<font color=#00FF00>&#97;--&#98;</font><br>\r\n";
        const std::string body = repeat(line, 8) + unbreakable + line + repeat(line, 4) +
                                 notForComment + line + repeat(line, 4);
        PreviewBlocks blocks;
        blocks.linesPerBlock = 2; // 28 px a block
        const std::string markup = previewPageInBlocks(body, kWhite, blocks);
        blocks.markupHeight = 50;
        const std::string page = previewPageInBlocks(body, kWhite, blocks);

        std::string uncommented = page;
        for (const std::string mark : {"<!--", "-->"})
            for (std::size_t at; (at = uncommented.find(mark)) != std::string::npos;)
                uncommented.erase(at, mark.size());
        QCOMPARE(QString::fromStdString(uncommented), QString::fromStdString(markup));

        QStringList kinds; // of each block, in order
        for (std::size_t at = page.find("<div"); at != std::string::npos;
             at = page.find("<div", at + 1)) {
            const std::size_t opened = page.find('>', at) + 1;
            kinds << (page.compare(opened, 4, "<!--") == 0 ? "comment"
                      : page.compare(at, 5, "<div>") == 0   ? "laid out"
                                                            : "markup");
        }
        QCOMPARE(kinds, QStringList({"markup", "markup", "comment", "comment", "laid out",
                                     "comment", "comment", "markup", "comment", "comment"}));
        QVERIFY(page.size() <= previewPageInBlocksSize(body.size(), 25, blocks));
    }

    // Bodies not written by the converter still come out whole, tag pieces and all.
    void oddBodiesKeepEveryByte()
    {
        for (const std::string& body :
             {std::string("&#97;"), std::string("&#"), std::string("<font color=#12"),
              std::string("<"), std::string("&#99999999999999999999;<br>"),
              std::string("a\r\nb\nc\r"), std::string("</font></font><br>\r\n")}) {
            const std::string page = previewPageInBlocks(body, kWhite);
            QVERIFY2(page.find(body) != std::string::npos, body.c_str());
        }
    }
};

QTEST_APPLESS_MAIN(TestPreviewBlocks)

#include "test_preview_blocks.moc"
