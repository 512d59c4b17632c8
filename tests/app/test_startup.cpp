#include "app/exception_box.h"
#include "app/main_window.h"
#include "app/rainquill_error.h"
#include "app_test_support.h"

#include <QComboBox>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <functional>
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

// What a question box showed before it was answered.
struct AnsweredBox
{
    QString caption;
    QString text;
    QString question;
    QStringList buttons; // sorted
};

// Answers the next message box as soon as it is shown.
void answerNextBox(AnsweredBox& seen, std::function<void(QMessageBox*)> answer)
{
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, &seen, answer] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        seen.caption = box->windowTitle();
        seen.text = box->text();
        seen.question = box->informativeText();
        for (QAbstractButton* button : box->buttons())
            seen.buttons << button->text();
        seen.buttons.sort();
        answer(box);
    });
    poll->start(20);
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
                window->controls().styleList->setCurrentIndex(4);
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

    void failedSaveAsksBeforeClosing()
    {
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.controls().styleList->setCurrentIndex(4);
        const QByteArray stored = m_folder->readStore();
        // A folder in the lock's place: every write fails, also for root.
        QVERIFY(QDir().mkpath(m_folder->storeFile() + QStringLiteral(".lock")));
        ShownBoxes boxes;
        const QString text = QStringLiteral("设置无法保存。\nFailed to set data for ' Color1 '");

        // Enter takes the default: the window stays.
        AnsweredBox stayed;
        answerNextBox(stayed, [](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Return); });
        QVERIFY(!window.close());
        QVERIFY(window.isVisible());
        QCOMPARE(stayed.caption, kTitle);
        QCOMPARE(stayed.text, text);
        QCOMPARE(stayed.question, QStringLiteral("是否不保存设置，直接关闭窗口？"));
        QCOMPARE(stayed.buttons,
                 (QStringList{QStringLiteral("不保存并关闭"), QStringLiteral("取消")}));

        AnsweredBox closed;
        answerNextBox(closed, [](QMessageBox* box) {
            box->findChild<QPushButton*>(QStringLiteral("closeWithoutSavingButton"))->click();
        });
        QVERIFY(window.close());
        QVERIFY(!window.isVisible());
        QCOMPARE(closed.text, text);
        QCOMPARE(m_folder->readStore(), stored);
        QVERIFY(boxes.texts.isEmpty());
    }
};

RAINQUILL_APP_TEST_MAIN(TestStartup)

#include "test_startup.moc"
