// SPDX-License-Identifier: MIT
// Jobs run on a few threads whose results are taken in the order the jobs
// were handed in: the export compresses sheets side by side and still
// writes its files one after the other, as one thread would.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

// The threads a job pool of the machine gets: its processors, at least one.
unsigned MachineThreads();

template <typename Result>
class OrderedJobs {
 public:
  // threads 0 or 1: every job runs on the caller's thread when handed in.
  explicit OrderedJobs(unsigned threads) {
    if (threads < 2) return;
    workers_.reserve(threads);
    for (unsigned i = 0; i < threads; ++i) workers_.emplace_back([this] { Work(); });
  }
  // Jobs not yet started are dropped; those running are waited for.
  ~OrderedJobs() {
    {
      const std::lock_guard lock(mutex_);
      stopping_ = true;
      queue_.clear();
    }
    wake_.notify_all();
    for (std::thread& worker : workers_) worker.join();
  }
  OrderedJobs(const OrderedJobs&) = delete;
  OrderedJobs& operator=(const OrderedJobs&) = delete;

  void HandIn(std::function<Result()> job) {
    std::packaged_task<Result()> task(std::move(job));
    results_.push_back(task.get_future());
    if (workers_.empty()) {
      task();
      return;
    }
    {
      const std::lock_guard lock(mutex_);
      queue_.push_back(std::move(task));
    }
    wake_.notify_one();
  }
  // Jobs handed in whose result has not been taken.
  std::size_t Outstanding() const { return results_.size(); }
  // The result of the oldest job not taken, once it is done; there must be one.
  Result TakeOldest() {
    Result result = results_.front().get();
    results_.pop_front();
    return result;
  }
  // Jobs that may be outstanding before the caller takes a result: enough to
  // keep every thread busy, few enough to bound the memory they hold.
  std::size_t Window() const { return workers_.empty() ? 1 : 2 * workers_.size(); }

 private:
  void Work() {
    for (;;) {
      std::packaged_task<Result()> task;
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (stopping_) return;
        task = std::move(queue_.front());
        queue_.pop_front();
      }
      task();
    }
  }

  std::vector<std::thread> workers_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::packaged_task<Result()>> queue_;
  bool stopping_ = false;
  std::deque<std::future<Result>> results_;  // the caller's thread's alone
};
