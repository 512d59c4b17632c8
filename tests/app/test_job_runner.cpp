#include "app/jobs/latest_job_runner.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <memory>
#include <stdexcept>

using namespace rainquill;

namespace {

using JobId = LatestJobRunner::JobId;

// Everything a runner reports, in order: "started 1", "stage 1 x", "finished 1 x", ...
struct Reports
{
    explicit Reports(LatestJobRunner& runner)
    {
        QObject::connect(&runner, &LatestJobRunner::started,
                         [this](JobId id) { order << QStringLiteral("started %1").arg(id); });
        QObject::connect(&runner, &LatestJobRunner::stageReady,
                         [this](JobId id, const std::any& stage) {
                             order << QStringLiteral("stage %1 %2")
                                          .arg(id)
                                          .arg(std::any_cast<QString>(stage));
                         });
        QObject::connect(&runner, &LatestJobRunner::finished,
                         [this](JobId id, const std::any& result) {
                             order << QStringLiteral("finished %1 %2")
                                          .arg(id)
                                          .arg(std::any_cast<QString>(result));
                         });
        QObject::connect(&runner, &LatestJobRunner::failed, [this](JobId id, const QString& why) {
            order << QStringLiteral("failed %1 %2").arg(id).arg(why);
        });
        QObject::connect(&runner, &LatestJobRunner::cancelled,
                         [this](JobId id) { order << QStringLiteral("cancelled %1").arg(id); });
    }
    QStringList order;
};

// Works until it is cancelled, or for `limit` at most; says which.
LatestJobRunner::Job untilCancelled(std::shared_ptr<std::atomic<int>> seen = nullptr,
                                    int limitMs = 20000)
{
    return [seen, limitMs](JobControl& control) -> std::any {
        QElapsedTimer clock;
        clock.start();
        while (!control.isCancelled() && clock.elapsed() < limitMs)
            QThread::msleep(2);
        if (seen)
            *seen = control.isCancelled() ? 1 : 2;
        control.checkCancelled();
        return QStringLiteral("ran out");
    };
}

LatestJobRunner::Job answer(const QString& text)
{
    return [text](JobControl& control) -> std::any {
        control.report(QStringLiteral("first-") + text);
        return text;
    };
}

// Counts the events an object receives.
class EventCount : public QObject
{
public:
    explicit EventCount(QObject* watched) { watched->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent*) override
    {
        ++count;
        return false;
    }
};

} // namespace

class TestJobRunner : public QObject
{
    Q_OBJECT

private slots:
    // A stage arrives before its result; a job's failure comes as a signal with its message.
    void reportsStageThenResultOrFailure()
    {
        LatestJobRunner runner;
        Reports reports(runner);
        runner.start(answer(QStringLiteral("a")));
        QTRY_VERIFY(!runner.isRunning());
        runner.start([](JobControl&) -> std::any { throw std::runtime_error("no swatch"); });
        QTRY_VERIFY(!runner.isRunning());
        QCOMPARE(reports.order, (QStringList{"started 1", "stage 1 first-a", "finished 1 a",
                                             "started 2", "failed 2 no swatch"}));
    }

    // The newest request wins: the running job is cancelled and reports nothing but that, a
    // request still waiting is dropped, and the newest runs once the running one has let go.
    void newestRequestWins()
    {
        LatestJobRunner runner;
        Reports reports(runner);
        auto seen = std::make_shared<std::atomic<int>>(0);
        runner.start(untilCancelled(seen));
        runner.start(answer(QStringLiteral("b")));
        runner.start(answer(QStringLiteral("c")));
        QTRY_VERIFY_WITH_TIMEOUT(!runner.isRunning(), 10000);
        QCOMPARE(*seen, 1);
        QCOMPARE(reports.order, (QStringList{"started 1", "cancelled 2", "cancelled 1",
                                             "started 3", "stage 3 first-c", "finished 3 c"}));
    }

    void cancelStopsTheRunningJob()
    {
        LatestJobRunner runner;
        Reports reports(runner);
        auto seen = std::make_shared<std::atomic<int>>(0);
        runner.start(untilCancelled(seen));
        runner.cancel();
        QTRY_VERIFY_WITH_TIMEOUT(!runner.isRunning(), 10000);
        QCOMPARE(*seen, 1);
        QCOMPARE(reports.order, (QStringList{"started 1", "cancelled 1"}));
    }

    // Cancelled once the job has ended but before its stage and result have arrived: both are
    // stale, and neither is reported.
    void cancelledBeforeTheResultArrives()
    {
        LatestJobRunner runner;
        Reports reports(runner);
        std::atomic<QThreadPool*> pool{nullptr};
        runner.start([&pool](JobControl& control) -> std::any {
            pool = &control.besidePool();
            control.report(QStringLiteral("stale"));
            return QStringLiteral("stale");
        });
        while (!pool) // without delivering events
            QThread::msleep(1);
        pool.load()->waitForDone(); // the job's end is posted, not yet delivered
        runner.cancel();
        QTRY_VERIFY(!runner.isRunning());
        QCOMPARE(reports.order, (QStringList{"started 1", "cancelled 1"}));
    }

    // Gone while a job runs: the job is told to stop, and nothing is reported after.
    void destroyedWhileRunning()
    {
        auto seen = std::make_shared<std::atomic<int>>(0);
        QStringList order;
        {
            LatestJobRunner runner;
            Reports reports(runner);
            runner.start(untilCancelled(seen));
            QTRY_COMPARE(reports.order.size(), 1);
            order = reports.order;
        }
        QCOMPARE(*seen, 1);
        QCoreApplication::processEvents();
        QCOMPARE(order, QStringList{"started 1"});
    }

    // A job's captures are let go on the runner's thread, whatever becomes of the job.
    void jobReleasedOnTheOwnersThread()
    {
        struct Witness
        {
            ~Witness() { *releasedOn = QThread::currentThread(); }
            std::shared_ptr<QThread*> releasedOn;
        };
        auto releasedOn = std::make_shared<QThread*>(nullptr);
        LatestJobRunner runner;
        {
            auto witness = std::make_shared<Witness>();
            witness->releasedOn = releasedOn;
            runner.start([witness](JobControl&) -> std::any { return QString(); });
        }
        QTRY_VERIFY(!runner.isRunning());
        QCOMPARE(*releasedOn, QThread::currentThread());
    }

    // Once nothing runs, nothing more happens: no timer, no watcher, no queued call.
    void idleOnceTheWorkHasEnded_data()
    {
        QTest::addColumn<bool>("cancelled");
        QTest::newRow("finished") << false;
        QTest::newRow("cancelled") << true;
    }
    void idleOnceTheWorkHasEnded()
    {
        QFETCH(bool, cancelled);
        LatestJobRunner runner;
        runner.setBusyDelay(0);
        runner.start(cancelled ? untilCancelled() : answer(QStringLiteral("x")));
        if (cancelled)
            runner.cancel();
        QTRY_VERIFY(!runner.isRunning());
        EventCount events(&runner);
        QTest::qWait(500);
        QCOMPARE(events.count, 0);
        QVERIFY(!runner.isBusy());
    }
};

QTEST_GUILESS_MAIN(TestJobRunner)

#include "test_job_runner.moc"
