/*
 * Runs a task on a new POSIX thread with a chosen stack size and name, then blocks until the
 * thread ends. The ThreadJob lives on the caller's stack and thread_main receives its address,
 * which works because pthread_join returns before the job goes out of scope. An exception escaping
 * the task only sets the job's failed flag, which the caller reads after the join.
 */
#include "context_thread.h"

#include <pthread.h>

#include <memory>
#include <utility>

namespace hallwerk {
namespace {

struct ThreadJob {
  std::string name;
  std::function<void()> task;
  bool failed = false;
};

void* thread_main(void* raw) {
  auto* job = static_cast<ThreadJob*>(raw);
  pthread_setname_np(pthread_self(), job->name.c_str());
  try {
    job->task();
  } catch (...) {
    job->failed = true;
  }
  return nullptr;
}

struct AttrGuard {
  pthread_attr_t attr{};
  bool ready;
  AttrGuard() : ready(pthread_attr_init(&attr) == 0) {}
  AttrGuard(const AttrGuard&) = delete;
  AttrGuard& operator=(const AttrGuard&) = delete;
  AttrGuard(AttrGuard&&) = delete;
  AttrGuard& operator=(AttrGuard&&) = delete;
  ~AttrGuard() {
    if (ready) pthread_attr_destroy(&attr);
  }
};

constexpr std::size_t max_thread_name = 15;

}  // namespace

TaskOutcome run_on_dedicated_thread(const std::string& name, std::size_t stack_size,
                                    std::function<void()> task) {
  // substr keeps the first 15 characters, so a shorter name passes unchanged.
  ThreadJob job{name.substr(0, max_thread_name), std::move(task)};
  AttrGuard attributes;
  if (!attributes.ready || pthread_attr_setstacksize(&attributes.attr, stack_size) != 0) {
    return TaskOutcome::thread_not_created;
  }
  pthread_t thread{};
  if (pthread_create(&thread, &attributes.attr, thread_main, &job) != 0) {
    return TaskOutcome::thread_not_created;
  }
  pthread_join(thread, nullptr);
  return job.failed ? TaskOutcome::task_failed : TaskOutcome::finished;
}

}  // namespace hallwerk
