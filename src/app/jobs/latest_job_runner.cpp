/*
 * Runs one background job at a time on a two-thread pool and posts everything back to the runner's
 * thread by queued calls. A shared State, holding the id and an atomic cancelled flag, ties the
 * running job to the runner. start() and cancel() set the flag, the job polls it through
 * JobControl, and report() and ended() check it again when their posted call arrives. ended()
 * either launches the one waiting job or emits the outcome. A single-shot timer turns the runner
 * busy when a job outlasts the delay.
 */
#include "app/jobs/latest_job_runner.h"

#include "app/jobs/conversion_log.h"

#include <QMetaObject>

#include <exception>
#include <utility>

namespace rainquill {

void JobControl::checkCancelled() const
{
    if (isCancelled())
        throw JobCancelled();
}

void JobControl::report(std::any stage)
{
    LatestJobRunner* runner = &m_runner;
    // Queued on the runner, which outlives the job: posted before the job's end, it arrives first.
    QMetaObject::invokeMethod(
        runner,
        [runner, state = m_state, stage = std::move(stage)] {
            // A stage shows only while its job is still the running one and not cancelled; a stage
            // of a replaced job finds another State in m_running and is dropped.
            if (runner->m_running == state && !state->cancelled)
                emit runner->stageReady(state->id, stage);
        },
        Qt::QueuedConnection);
}

QThreadPool& JobControl::besidePool() const
{
    // Beside work shares the pool that runs the job itself, so both together stay within kThreads
    // threads.
    return m_runner.m_pool;
}

LatestJobRunner::LatestJobRunner(QObject* parent) : QObject(parent)
{
    m_pool.setMaxThreadCount(kThreads);
    m_busyDelay.setSingleShot(true);
    m_busyDelay.setInterval(kBusyDelayMs);
    connect(&m_busyDelay, &QTimer::timeout, this, [this] {
        if (m_running)
            setBusy(true);
    });
}

LatestJobRunner::~LatestJobRunner()
{
    // The waiting job is dropped without a cancelled signal. waitForDone then blocks until the
    // running job returns, which keeps the `this` its lambda captures alive.
    m_waiting.reset();
    if (m_running)
        m_running->cancelled = true;
    m_pool.waitForDone();
    // What the job posted is dropped with this object, on this thread.
}

LatestJobRunner::JobId LatestJobRunner::start(Job job)
{
    // Ids start at 1 and rise with every start, whether the job launches or waits.
    const JobId id = ++m_lastId;
    if (m_running) {
        m_running->cancelled = true;
        // A job still waiting never launches, so its cancellation is reported here as the newer
        // one takes its place.
        if (m_waiting)
            emit cancelled(m_waiting->id);
        m_waiting = Waiting{id, std::move(job)};
        return id;
    }
    launch(id, std::move(job));
    return id;
}

void LatestJobRunner::cancel()
{
    if (m_waiting) {
        const JobId dropped = m_waiting->id;
        m_waiting.reset();
        emit cancelled(dropped);
    }
    if (m_running)
        m_running->cancelled = true;
}

void LatestJobRunner::launch(JobId id, Job job)
{
    auto state = std::make_shared<JobControl::State>();
    state->id = id;
    m_running = state;
    m_busyDelay.start();
    qCDebug(lcConversion) << "job" << id << "started";
    emit started(id);
    m_pool.start([this, state, job = std::move(job)]() mutable {
        JobControl control(*this, state);
        Outcome outcome;
        try {
            outcome.result = job(control);
        } catch (const JobCancelled&) {
            outcome.kind = Outcome::Kind::Cancelled;
        } catch (const std::exception& error) {
            outcome.kind = Outcome::Kind::Failed;
            outcome.message = QString::fromUtf8(error.what());
        } catch (...) {
            outcome.kind = Outcome::Kind::Failed;
        }
        // A job cancelled while running ends as Cancelled, whatever it returned or threw.
        if (state->cancelled)
            outcome = Outcome{Outcome::Kind::Cancelled, {}, {}};
        // The job goes back with its outcome, to be released on the owner's thread.
        QMetaObject::invokeMethod(
            this,
            [this, state, job = std::move(job), outcome = std::move(outcome)]() mutable {
                // Clearing the job here destroys its captures on the owner's thread, not on the
                // pool's.
                job = nullptr;
                ended(state, std::move(outcome));
            },
            Qt::QueuedConnection);
    });
}

void LatestJobRunner::ended(const std::shared_ptr<JobControl::State>& state, Outcome outcome)
{
    // Cancelled after its outcome was posted but before it arrived: the result is stale all the
    // same, and whoever cancelled it may already have shown something newer.
    if (state->cancelled)
        outcome = Outcome{Outcome::Kind::Cancelled, {}, {}};
    // m_running is cleared before anything is emitted, so handlers that call start() launch at
    // once instead of queueing.
    m_running.reset();
    m_busyDelay.stop();
    qCDebug(lcConversion) << "job" << state->id << "ended:"
                          << (outcome.kind == Outcome::Kind::Finished ? "finished"
                              : outcome.kind == Outcome::Kind::Failed ? "failed"
                                                                      : "cancelled")
                          << outcome.message;
    if (m_waiting) {
        Waiting next = std::move(*m_waiting);
        m_waiting.reset();
        // With a newer job waiting, the ended one is reported as cancelled whatever its outcome.
        // Busy stays as it is, since launch restarts the delay timer for the next job.
        emit cancelled(state->id);
        launch(next.id, std::move(next.job));
        return;
    }
    setBusy(false);
    switch (outcome.kind) {
    case Outcome::Kind::Finished:
        emit finished(state->id, outcome.result);
        break;
    case Outcome::Kind::Failed:
        emit failed(state->id, outcome.message);
        break;
    case Outcome::Kind::Cancelled:
        emit cancelled(state->id);
        break;
    }
}

void LatestJobRunner::setBusy(bool busy)
{
    // busyChanged is emitted only on a real change, so the timer and ended() may both ask for the
    // same state.
    if (m_busy == busy)
        return;
    m_busy = busy;
    emit busyChanged(busy);
}

} // namespace rainquill
