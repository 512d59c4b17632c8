#include "app/exception_box.h"
#include "app/main_window.h"
#include "app/rainquill_error.h"
#include "app_test_support.h"

#include <QComboBox>
#include <QScreen>
#include <QTimer>

#include <optional>

using namespace rainquill;

namespace {

const QString kTitle = QStringLiteral("RainquillPro V1.1");

QList<MainWindow*> mainWindows()
{
    QList<MainWindow*> found;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<MainWindow*>(w))
            found << window;
    }
    return found;
}

} // namespace

class TestStartup : public QObject
{
    Q_OBJECT

private:
    std::optional<SettingsFolder> m_folder;

private slots:
    void init() { m_folder.emplace(); }

    void boxText_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("letter") << QStringLiteral("Disk full") << QStringLiteral("Disk full.");
        QTest::newRow("quote mark") << QStringLiteral("Failed to get data for ' Color4 '")
                                    << QStringLiteral("Failed to get data for ' Color4 '");
        QTest::newRow("full stop") << QStringLiteral("Done.") << QStringLiteral("Done.");
        QTest::newRow("hyphen, below the stop") << QStringLiteral("a-") << QStringLiteral("a-");
        QTest::newRow("slash, above the stop") << QStringLiteral("a/") << QStringLiteral("a/.");
        QTest::newRow("ideograph") << QStringLiteral("失败") << QStringLiteral("失败.");
    }

    void boxText()
    {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        QCOMPARE(ExceptionBoxText(message), shown);
    }

    void failedStartShowsOnlyTheMessage_data()
    {
        QTest::addColumn<QByteArray>("store");
        QTest::addColumn<QString>("message");
        QTest::newRow("wrong type") << SettingsFolder::store("Color2=abc")
                                    << QStringLiteral("Invalid data type for ' Color2 '");
        QTest::newRow("missing value") << SettingsFolder::store("Color4")
                                       << QStringLiteral("Failed to get data for ' Color4 '");
    }

    void failedStartShowsOnlyTheMessage()
    {
        QFETCH(QByteArray, store);
        QFETCH(QString, message);
        m_folder->writeStore(store);
        ShownBoxes boxes;

        QCOMPARE(RunMainWindow(), 0);

        QCOMPARE(boxes.captions, QStringList{kTitle});
        QCOMPARE(boxes.texts, QStringList{message});
        QVERIFY(mainWindows().isEmpty());
        QCOMPARE(m_folder->readStore(), store); // nothing saved
    }

    void storeThatCannotBeCreated()
    {
        QFile blocker(m_folder->storeFolder());
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        ShownBoxes boxes;

        QCOMPARE(RunMainWindow(), 0);

        QCOMPARE(boxes.texts, QStringList{QStringLiteral("Failed to set data for ' Color1 '")});
        QVERIFY(mainWindows().isEmpty());
    }

    void runShowsTheWindowCentredAndSavesOnClose()
    {
        ShownBoxes boxes;
        int windowsSeen = 0;
        bool visible = false;
        QPoint centre, screenCentre;
        // Looks at the window from inside the event loop, then closes it as the user would.
        QTimer::singleShot(0, [&] {
            const QList<MainWindow*> windows = mainWindows();
            windowsSeen = int(windows.size());
            for (MainWindow* window : windows) {
                visible = window->isVisible();
                centre = window->frameGeometry().center();
                screenCentre = window->screen()->availableGeometry().center();
                window->styleList->setCurrentIndex(4);
                window->setButtonColour(window->slotButton(5), 0x123456);
                window->close();
            }
        });

        QCOMPARE(RunMainWindow(), 0);

        QCOMPARE(windowsSeen, 1);
        QVERIFY(visible);
        QCOMPARE(centre, screenCentre);
        QVERIFY(boxes.texts.isEmpty());
        QVERIFY(mainWindows().isEmpty());
        const QByteArray saved = m_folder->readStore();
        QVERIFY2(saved.contains("SelectStyle=4\n"), saved.constData());
        QVERIFY2(saved.contains("Color5=1193046\n"), saved.constData());
    }

    void handlerFailureIsShownAndTheProgramGoesOn()
    {
        ShownBoxes boxes;
        bool ranAfter = false;
        QTimer::singleShot(0, [] { throw RainquillError(QStringLiteral("Cannot convert")); });
        QTimer::singleShot(0, [] { throw 42; });
        QTimer::singleShot(0, [&] { ranAfter = true; });
        QTRY_VERIFY(ranAfter);
        QCOMPARE(boxes.texts, (QStringList{QStringLiteral("Cannot convert."), QString()}));
        QCOMPARE(boxes.captions, (QStringList{kTitle, kTitle}));
    }

    void failedSaveKeepsTheWindowOpen()
    {
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(QFile::remove(m_folder->storeFile()));
        QVERIFY(QDir().mkpath(m_folder->storeFile())); // a folder where the file goes
        ShownBoxes boxes;

        QVERIFY(!window.close());

        QVERIFY(window.isVisible());
        QCOMPARE(boxes.texts, QStringList{QStringLiteral("Failed to set data for ' Color1 '")});
        // Once the store can be written again, the close goes ahead.
        QVERIFY(QDir(m_folder->storeFile()).removeRecursively());
        QVERIFY(window.close());
        QVERIFY(!window.isVisible());
        QCOMPARE(boxes.texts.size(), 1);
    }
};

RAINQUILL_APP_TEST_MAIN(TestStartup)

#include "test_startup.moc"
