/*
 * Drives AboutDialog through QtTest: the scrolling quotation and its timer, hover underlines,
 * links, the mail address, banner pictures, modality, the window frame, the description box and
 * accessible names. One URL opener, installed at start, records every URL the dialog asks to open
 * into m_opened instead of launching it. init empties that list before each test, and cleanup
 * deletes any dialog a failed check left open. Several tests close a dialog, then flush deferred
 * deletions and check through a QPointer that closing destroyed it.
 */
#include "about/about_dialog.h"
#include "app_info.h"

#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <QUrlQuery>

using rainquill::AboutDialog;

namespace {

// U+3000, the ideographic space that pads the scrolling line on both sides.
constexpr QChar kIdeographicSpace(0x3000);

QLabel* label(QWidget* dialog, const char* name)
{
    // Looks a child up by object name, giving null when no such child exists.
    return dialog->findChild<QLabel*>(QLatin1String(name));
}

void processDeferredDeletes()
{
    // Runs pending deleteLater deletions at once, without returning to the event loop, so a
    // QPointer to a dialog deleted on close reads null straight after.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

bool underExampleDomain(const QString& host)
{
    for (const char* reserved : {"example.com", "example.net", "example.org", "example"}) {
        const QString domain = QLatin1String(reserved);
        // The leading dot stops a host that merely ends in the same letters from matching, while
        // the reserved name itself matches exactly.
        if (host == domain || host.endsWith(QLatin1Char('.') + domain))
            return true;
    }
    return false;
}

} // namespace

class TestAbout : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void scrollingLineLayout();
    void scrollCycle();
    void timerScrollsOnlyWhileShown();
    void everyOpeningStartsFresh();
    void hover_data();
    void hover();
    void links_data();
    void links();
    void mailLink();
    void banners();
    void modalUntilClosed_data();
    void modalUntilClosed();
    void windowFrame();
    void descriptionShowsWholeLines();
    void everyControlIsNamed();

private:
    // URLs the dialog asked to open, in order, in place of opening them.
    QList<QUrl> m_opened;
};

void TestAbout::initTestCase()
{
    // The opener is static on AboutDialog, so it is set once for the whole run; the capture of
    // this relies on the test object living for the whole run.
    AboutDialog::setUrlOpener([this](const QUrl& url) { m_opened.append(url); });
}

void TestAbout::init()
{
    // Each test counts only the URLs it caused.
    m_opened.clear();
}

// A failed check leaves its window open; none may leak into the next test.
void TestAbout::cleanup()
{
    // Queued deletions run first, so dialogs already closed and queued for deletion are gone
    // before the walk.
    processDeferredDeletes();
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (qobject_cast<AboutDialog*>(w))
            delete w;
    }
}

// 43 ideographic spaces, the 41-character quotation (the caption before the first tick),
// its 13-character bracketed source, 35 ideographic spaces.
void TestAbout::scrollingLineLayout()
{
    AboutDialog dialog;
    QLabel* line = label(&dialog, "scrollingLine");
    QVERIFY(line);
    const QString quotation = line->text();
    // Before the first tick the label holds only the quotation; one tick swaps in the padded line
    // from its start.
    dialog.scrollLine();
    const QString scrolling = line->text();

    QCOMPARE(quotation.size(), 41);
    QVERIFY(!quotation.contains(kIdeographicSpace));
    QCOMPARE(scrolling.size(), 132);
    QCOMPARE(scrolling.left(43), QString(43, kIdeographicSpace));
    QCOMPARE(scrolling.mid(43, 41), quotation);
    // The source starts at 43 + 41 = 84 and runs to 96, leaving 35 padding characters up to 132.
    const QString source = scrolling.mid(84, 13);
    QVERIFY2(source.startsWith(QChar(0xFF08)) && source.endsWith(QChar(0xFF09)),
             qPrintable(source));
    QVERIFY(!source.contains(kIdeographicSpace));
    QCOMPARE(scrolling.right(35), QString(35, kIdeographicSpace));
    // Each code unit must be at or above U+3000 and no surrogate, so every character is a single
    // full-width one.
    for (QChar c : scrolling)
        QVERIFY2(!c.isSurrogate() && c.unicode() >= 0x3000, "every character is full width");
}

void TestAbout::scrollCycle()
{
    AboutDialog dialog;
    QLabel* line = label(&dialog, "scrollingLine");
    const QString quotation = line->text();

    QString full;
    // The position read before each tick is k, and after the tick the label shows the line from
    // index k; positions 0 to 96 make 97 steps.
    for (int k = 0; k <= 96; ++k) {
        QCOMPARE(dialog.scrollPosition(), k);
        dialog.scrollLine();
        if (k == 0)
            full = line->text();
        QCOMPARE(line->text(), full.mid(k));
    }
    // The last position shows the end of the source note, then the cycle starts over.
    QCOMPARE(line->text(), QChar(0xFF09) + QString(35, kIdeographicSpace));
    // Ticks at positions 0 to 96 make one full cycle of 97, so the position now reads 0 again.
    QCOMPARE(dialog.scrollPosition(), 0);
    dialog.scrollLine();
    QCOMPARE(line->text(), full);
    QCOMPARE(dialog.scrollPosition(), 1);
    dialog.scrollLine();
    // Position 1 drops one leading space, leaving 42 before the quotation, followed by the source
    // and padding from index 84 as before.
    QCOMPARE(line->text(), QString(42, kIdeographicSpace) + quotation + full.mid(84));
}

void TestAbout::timerScrollsOnlyWhileShown()
{
    QPointer<AboutDialog> dialog = new AboutDialog;
    QPointer<QTimer> timer = dialog->findChild<QTimer*>(QStringLiteral("scrollTimer"));
    QVERIFY(timer);
    // The timer runs only while the dialog is shown: it is idle after construction and stops again
    // on close.
    QVERIFY(!timer->isActive());
    QLabel* line = label(dialog, "scrollingLine");
    const QString quotation = line->text();

    dialog->show();
    QVERIFY(timer->isActive());
    // Showing does not tick at once, so the quotation stays until the first timer shot, which
    // QTRY_VERIFY waits for.
    QCOMPARE(line->text(), quotation);
    QTRY_VERIFY(line->text().startsWith(QString(43, kIdeographicSpace)));
    QVERIFY(dialog->scrollPosition() >= 1);

    dialog->close();
    // The timer is checked before deferred deletions run, while the dialog and its timer still
    // exist.
    QVERIFY(timer && !timer->isActive());
    processDeferredDeletes();
    QVERIFY(!dialog);
}

void TestAbout::everyOpeningStartsFresh()
{
    QWidget owner;
    QPointer<AboutDialog> first = new AboutDialog(&owner);
    const QString initialCaption = label(first, "scrollingLine")->text();
    first->show();
    for (int i = 0; i < 30; ++i)
        first->scrollLine();
    QCOMPARE(first->scrollPosition(), 30);
    first->close();
    processDeferredDeletes();
    QVERIFY(!first);

    QPointer<AboutDialog> second = new AboutDialog(&owner);
    // A fresh dialog starts at position 0 with the bare quotation, so nothing of the first
    // dialog's 30 ticks carries over to the next instance.
    QCOMPARE(second->scrollPosition(), 0);
    QCOMPARE(label(second, "scrollingLine")->text(), initialCaption);
    second->show();
    second->scrollLine();
    QVERIFY(label(second, "scrollingLine")->text().startsWith(QString(43, kIdeographicSpace)));
    second->close();
}

void TestAbout::hover_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("underlines");
    QTest::newRow("forum 1 name") << "forum1Name" << true;
    QTest::newRow("forum 1 address") << "forum1Address" << true;
    QTest::newRow("forum 2 name") << "forum2Name" << true;
    QTest::newRow("forum 2 address") << "forum2Address" << true;
    QTest::newRow("mail link") << "authorLink" << false;
    QTest::newRow("school link") << "schoolLink" << false;
}

// The real pointer crosses the label, so the window's own enter and leave events drive it.
void TestAbout::hover()
{
    QFETCH(QString, name);
    QFETCH(bool, underlines);

    auto* dialog = new AboutDialog;
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    QLabel* target = dialog->findChild<QLabel*>(name);
    QVERIFY(target);
    QLabel* neutral = label(dialog, "nameCaption");
    const QFont before = target->font();
    const QPalette colours = target->palette();

    // The pointer first rests on a neutral caption so that the move onto the target produces a
    // real enter event.
    QCursor::setPos(neutral->mapToGlobal(neutral->rect().center()));
    QTRY_VERIFY(neutral->underMouse());
    QCursor::setPos(target->mapToGlobal(target->rect().center()));
    QTRY_VERIFY(target->underMouse());
    QFont expected = before;
    expected.setUnderline(underlines);
    QCOMPARE(target->font(), expected);
    // Only the underline changes on hover; the palette stays the same for every row.
    QCOMPARE(target->palette(), colours);

    QCursor::setPos(neutral->mapToGlobal(neutral->rect().center()));
    QTRY_VERIFY(!target->underMouse());
    // Leaving restores the font exactly, with the underline off.
    QCOMPARE(target->font(), before);
    dialog->close();
}

void TestAbout::links_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("opens");

    QTest::newRow("author") << "authorLink"
                            << "mail";
    QTest::newRow("school") << "schoolLink"
                            << "school";
    QTest::newRow("forum 1 name") << "forum1Name"
                                  << "forum1";
    QTest::newRow("forum 1 address") << "forum1Address"
                                     << "forum1";
    QTest::newRow("forum 1 banner") << "forum1Banner"
                                    << "forum1";
    QTest::newRow("forum 2 name") << "forum2Name"
                                  << "forum2";
    QTest::newRow("forum 2 address") << "forum2Address"
                                     << "forum2";
    QTest::newRow("forum 2 banner") << "forum2Banner"
                                    << "forum2";
    QTest::newRow("program name") << "programName"
                                  << "";
    QTest::newRow("scrolling line") << "scrollingLine"
                                    << "";
    QTest::newRow("banner frame") << "forum1BannerFrame"
                                  << "";
}

void TestAbout::links()
{
    QFETCH(QString, name);
    QFETCH(QString, opens);

    auto* dialog = new AboutDialog;
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    auto* control = dialog->findChild<QWidget*>(name);
    QVERIFY(control);
    // The banner frame is clicked on its bevel, outside the picture.
    const QPoint spot =
        name == QLatin1String("forum1BannerFrame") ? QPoint(1, 1) : control->rect().center();

    // A right click must open nothing; only the left button counts.
    QTest::mouseClick(control, Qt::RightButton, {}, spot);
    QVERIFY(m_opened.isEmpty());
    QTest::mouseClick(control, Qt::LeftButton, {}, spot);

    if (opens.isEmpty()) {
        QVERIFY(m_opened.isEmpty());
        // Controls that open nothing must not show the pointing hand either.
        QVERIFY(control->cursor().shape() != Qt::PointingHandCursor);
        dialog->close();
        return;
    }
    QCOMPARE(control->cursor().shape(), Qt::PointingHandCursor);
    QCOMPARE(m_opened.size(), 1);
    const QUrl url = m_opened.first();
    QVERIFY2(url.isValid(), qPrintable(url.errorString()));
    if (opens == QLatin1String("forum1")) {
        QCOMPARE(url, QUrl(QString::fromUtf8(rainquill::kForum1Url)));
    } else if (opens == QLatin1String("forum2")) {
        QCOMPARE(url, QUrl(QString::fromUtf8(rainquill::kForum2Url)));
    } else if (opens == QLatin1String("school")) {
        QCOMPARE(url.scheme(), QStringLiteral("https"));
        // The school link must be https on one of the reserved example domains.
        QVERIFY2(underExampleDomain(url.host()), qPrintable(url.host()));
    } else {
        QCOMPARE(url.scheme(), QStringLiteral("mailto"));
    }
    // The keyboard reaches every link, and Enter or Space opens it.
    QVERIFY(control->focusPolicy() & Qt::TabFocus);
    // Return and Space each open the link once more, so the list ends with the click's URL and two
    // keyed copies.
    QTest::keyClick(control, Qt::Key_Return);
    QTest::keyClick(control, Qt::Key_Space);
    QCOMPARE(m_opened, (QList<QUrl>{url, url, url}));
    dialog->close();
}

// Display name, address and a bracketed subject naming the program, percent-encoded so that
// the mail program gets them back unchanged.
void TestAbout::mailLink()
{
    AboutDialog dialog;
    dialog.mailAuthor();
    QCOMPARE(m_opened.size(), 1);
    const QUrl url = m_opened.first();
    QVERIFY(url.isValid());
    QCOMPARE(url.scheme(), QStringLiteral("mailto"));

    // The decoded path is the whole recipient: the display name, then the address in angle
    // brackets.
    const QString recipient = url.path(QUrl::FullyDecoded);
    const QString author = QString::fromUtf8(rainquill::kAuthorName);
    QVERIFY2(recipient.startsWith(author + QStringLiteral(" <")), qPrintable(recipient));
    QVERIFY2(recipient.endsWith(QLatin1Char('@') + QString::fromUtf8(rainquill::kCreditDomain) +
                                QLatin1Char('>')),
             qPrintable(recipient));

    const QUrlQuery query(url);
    // Exactly one query item, the Subject, is allowed.
    QCOMPARE(query.queryItems().size(), 1);
    const QString subject = query.queryItemValue(QStringLiteral("Subject"), QUrl::FullyDecoded);
    QVERIFY2(subject.startsWith(QLatin1Char('[')) && subject.endsWith(QLatin1Char(']')),
             qPrintable(subject));
    QVERIFY(subject.contains(QString::fromUtf8(rainquill::kApplicationTitle)));

    const QByteArray encoded = url.toEncoded();
    // Every encoded byte must be printable ASCII other than space and angle brackets, so spaces,
    // brackets and any non-ASCII text in the name or subject are percent-encoded.
    for (char c : encoded)
        QVERIFY2(c > ' ' && c < 127 && c != '<' && c != '>', encoded.constData());
    // Strict parsing of the encoded form must give the same URL back.
    QCOMPARE(QUrl::fromEncoded(encoded, QUrl::StrictMode), url);
}

void TestAbout::banners()
{
    struct Banner
    {
        const char* resource;
        const char* control;
        QSize size;
    };
    AboutDialog dialog;
    for (const Banner& banner : {Banner{":/banners/forum1.jpg", "forum1Banner", QSize(126, 60)},
                                 Banner{":/banners/forum2.jpg", "forum2Banner", QSize(180, 60)}}) {
        const QImage picture(QLatin1String(banner.resource));
        QVERIFY2(!picture.isNull(), banner.resource);
        QCOMPARE(picture.size(), banner.size);
        QLabel* image = label(&dialog, banner.control);
        QVERIFY(image);
        QCOMPARE(image->pixmap().size(), banner.size);
        // One sample pixel checks the picture content, while the sizes are checked in full.
        QCOMPARE(image->pixmap().toImage().pixel(10, 10), picture.pixel(10, 10));
    }
}

void TestAbout::modalUntilClosed_data()
{
    QTest::addColumn<bool>("byEscape");
    QTest::newRow("close box") << false;
    QTest::newRow("escape key") << true;
}

void TestAbout::modalUntilClosed()
{
    QFETCH(bool, byEscape);

    QWidget mainWindow;
    mainWindow.show();
    QVERIFY(QTest::qWaitForWindowExposed(&mainWindow));
    QPointer<AboutDialog> about = new AboutDialog(&mainWindow);
    const QWidget* aboutWidget = about.data();

    QWidget* modalWhileOpen = nullptr;
    bool shownWhileOpen = false;
    bool timerWhileOpen = false;
    // A zero-delay shot runs inside exec's own event loop, so its observations are made while the
    // dialog is open and modal.
    QTimer::singleShot(0, &mainWindow, [&] {
        modalWhileOpen = QApplication::activeModalWidget();
        shownWhileOpen = about && about->isVisible();
        auto* timer = about ? about->findChild<QTimer*>(QStringLiteral("scrollTimer")) : nullptr;
        timerWhileOpen = timer && timer->isActive();
        // If the dialog is already gone there is nothing to close, and the recorded values then
        // fail the checks below.
        if (!about)
            return;
        if (byEscape)
            QTest::keyClick(about, Qt::Key_Escape);
        else
            about->close();
    });
    QTimer::singleShot(10000, about, &QWidget::close); // never hang the run
    about->exec();

    // aboutWidget was kept as a plain pointer because about may be null by now.
    QCOMPARE(modalWhileOpen, aboutWidget);
    QVERIFY(shownWhileOpen);
    QVERIFY(timerWhileOpen);
    processDeferredDeletes();
    // Closing either way must destroy the dialog and release modality, leaving the main window
    // shown.
    QVERIFY(!about);
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    QVERIFY(mainWindow.isVisible());
}

void TestAbout::windowFrame()
{
    QWidget owner;
    auto* dialog = new AboutDialog(&owner);
    QVERIFY(dialog->isModal());
    QCOMPARE(dialog->minimumSize(), QSize(465, 333));
    // Equal minimum and maximum sizes fix the window at 465 x 333.
    QCOMPARE(dialog->maximumSize(), QSize(465, 333));
    const Qt::WindowFlags flags = dialog->windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowContextHelpButtonHint));

    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    QCOMPARE(dialog->size(), QSize(465, 333));
    const QPoint offCentre = dialog->geometry().center() - dialog->screen()->geometry().center();
    // The centre may be off by at most 40 pixels, counting the x and y offsets together.
    QVERIFY2(offCentre.manhattanLength() <= 40, "centred on the screen");
    dialog->close();
}

void TestAbout::descriptionShowsWholeLines()
{
    AboutDialog dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto* box = dialog.findChild<QPlainTextEdit*>(QStringLiteral("description"));
    QVERIFY(box);
    QCOMPARE(box->document()->blockCount(), 10);
    QScrollBar* scroll = box->verticalScrollBar();
    // A positive maximum means the ten lines do not all fit, so scrolling is actually exercised.
    QVERIFY(scroll->maximum() > 0);
    const QRect view = box->viewport()->rect();
    // At every scroll position each line is either shown whole or not at all.
    for (int position = scroll->minimum(); position <= scroll->maximum(); ++position) {
        scroll->setValue(position);
        int whole = 0;
        for (QTextBlock line = box->document()->begin(); line.isValid(); line = line.next()) {
            // Cursor rectangles are rounded outwards to whole pixels.
            const QRect shape = box->cursorRect(QTextCursor(line)).adjusted(0, 1, 0, -1);
            // Lines wholly outside the viewport are skipped; any line that touches it must lie
            // inside it.
            if (!shape.intersects(view))
                continue;
            QVERIFY2(view.contains(shape), qPrintable(line.text()));
            ++whole;
        }
        // The editor lets the last line scroll up to the top, alone.
        QVERIFY(whole >= (position < scroll->maximum() ? 2 : 1));
    }
}

void TestAbout::everyControlIsNamed()
{
    AboutDialog dialog;
    for (QWidget* control : dialog.findChildren<QWidget*>()) {
        const QString name = control->objectName();
        // Unnamed controls, names starting with a capital and qt_ children are skipped, so only
        // the dialog's own lower-case names are checked.
        if (name.isEmpty() || !name.front().isLower() || name.startsWith(QLatin1String("qt_")))
            continue;
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
        QVERIFY2(accessible && !accessible->text(QAccessible::Name).isEmpty(), qPrintable(name));
    }
    // Named once, not after each step of the scrolling.
    QLabel* line = label(&dialog, "scrollingLine");
    const QString spoken = line->accessibleName();
    dialog.scrollLine();
    QCOMPARE(line->accessibleName(), spoken);
}

// QTEST_MAIN builds the QApplication and runs the private slots in declaration order, each _data
// function feeding rows to its test; the moc include is needed for a Q_OBJECT class defined in a
// .cpp file.
QTEST_MAIN(TestAbout)
#include "test_about.moc"
