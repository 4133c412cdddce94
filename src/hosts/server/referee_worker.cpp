#include "hosts/server/referee_worker.h"

#include <time.h>

#include <optional>
#include <utility>

namespace {

double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

}  // namespace

RefereeWorker::RefereeWorker(std::function<void(Answer)> answered)
    : answered_(std::move(answered)), thread_([this] { Run(); }) {}

RefereeWorker::~RefereeWorker() {
  // Locking and joining report failures by throwing, which a destructor
  // must not pass on.
  try {
    Stop();
  } catch (...) {
  }
}

void RefereeWorker::Add(net::RefereeJob job) {
  {
    const std::lock_guard lock(mutex_);
    if (stopping_) return;
    jobs_.push_back(std::move(job));
  }
  wake_.notify_one();
}

void RefereeWorker::Stop() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
    jobs_.clear();
  }
  wake_.notify_one();
  if (thread_.joinable()) thread_.join();
}

void RefereeWorker::Run() {
  for (;;) {
    net::RefereeJob job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      if (stopping_) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    Answer answer{job.code, job.id, {}, 0};
    const double before = ThreadCpuSeconds();
    try {
      answer.verdict = online::Referee(job.start, job.log);
    } catch (...) {
      // The referee answers every log; should it fail all the same, the
      // set is not confirmed and the worker goes on.
      answer.verdict = {std::nullopt, "the referee failed"};
    }
    answer.cpuSeconds = ThreadCpuSeconds() - before;
    answered_(std::move(answer));
  }
}
