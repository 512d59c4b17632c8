#pragma once

#include <QObject>
#include <QString>
#include <QThreadPool>
#include <QTimer>

#include <any>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace rainquill {

// Thrown by a job (through JobControl::checkCancelled) to stop where it is once it is cancelled.
struct JobCancelled
{
};

class LatestJobRunner;

// What a running job sees of its runner.
class JobControl
{
public:
    bool isCancelled() const { return m_state->cancelled.load(std::memory_order_relaxed); }
    // Throws JobCancelled once the job is cancelled.
    void checkCancelled() const;
    // Hands a first part of the results to the runner's thread (LatestJobRunner::stageReady),
    // unless the job is cancelled by the time it arrives. Stages arrive in order, before the end.
    void report(std::any stage);
    // Threads for work beside the job's own, within the runner's limit.
    QThreadPool& besidePool() const;

private:
    friend class LatestJobRunner;
    struct State
    {
        std::uint64_t id = 0;
        std::atomic<bool> cancelled{false};
    };
    JobControl(LatestJobRunner& runner, std::shared_ptr<State> state)
        : m_runner(runner), m_state(std::move(state))
    {}

    LatestJobRunner& m_runner;
    std::shared_ptr<State> m_state;
};

// Runs background jobs one at a time, the newest request winning: a job started while another
// runs cancels the running one and waits for it to let go; a job still waiting when a newer one
// comes is dropped. Everything it reports arrives on the thread that owns it, by signal; nothing of
// a cancelled job is reported but its cancellation. When no job runs, nothing runs: no timer, no
// watcher, no queued call.
//
// A job's function and what it captures are released on the owner's thread, after the job has
// ended, so a job may hold objects that belong to that thread. The runner cancels its job and
// waits for it when it goes, so the job never outlives it.
class LatestJobRunner : public QObject
{
    Q_OBJECT
public:
    using JobId = std::uint64_t;
    // A job returns its result, or throws: JobCancelled when it stopped, anything else for a
    // failure (a std::exception's what() is the message).
    using Job = std::function<std::any(JobControl&)>;

    // A job running longer than this turns the runner busy; a quicker one finishes before
    // anything flickers.
    static constexpr int kBusyDelayMs = 200;
    // The job's own thread and one for work beside it.
    static constexpr int kThreads = 2;

    explicit LatestJobRunner(QObject* parent = nullptr);
    ~LatestJobRunner() override;

    JobId start(Job job);
    // Cancels the running job and drops the waiting one.
    void cancel();

    // A job runs or waits.
    bool isRunning() const { return m_running != nullptr; }
    bool isBusy() const { return m_busy; }
    void setBusyDelay(int ms) { m_busyDelay.setInterval(ms); }

signals:
    void started(rainquill::LatestJobRunner::JobId job);
    void stageReady(rainquill::LatestJobRunner::JobId job, const std::any& stage);
    void finished(rainquill::LatestJobRunner::JobId job, const std::any& result);
    void failed(rainquill::LatestJobRunner::JobId job, const QString& message);
    // The job was cancelled, or dropped before it started.
    void cancelled(rainquill::LatestJobRunner::JobId job);
    // A job has run longer than the busy delay (true), and no job runs any more (false).
    void busyChanged(bool busy);

private:
    friend class JobControl;
    struct Outcome
    {
        enum class Kind { Finished, Failed, Cancelled } kind = Kind::Finished;
        std::any result;
        QString message;
    };
    struct Waiting
    {
        JobId id;
        Job job;
    };

    void launch(JobId id, Job job);
    void ended(const std::shared_ptr<JobControl::State>& state, Outcome outcome);
    void setBusy(bool busy);

    QThreadPool m_pool;
    QTimer m_busyDelay;
    std::shared_ptr<JobControl::State> m_running;
    std::optional<Waiting> m_waiting;
    JobId m_lastId = 0;
    bool m_busy = false;
};

} // namespace rainquill
