/*
 * Checks run_on_dedicated_thread. The task runs on a new thread that carries the given name and
 * stack size. A throwing task is reported as task_failed, and a thread that cannot be created is
 * reported without running the task. Each task reads its own thread's attributes through pthread
 * into captured locals, which the test checks once the call has returned.
 */
#include "context_thread.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <array>
#include <stdexcept>
#include <string>

namespace hallwerk {
namespace {

TEST(ContextThread, RunsTheTaskOnANamedThreadWithTheStackSize) {
  std::string name;
  std::size_t stack = 0;
  bool other_thread = false;
  const pthread_t caller = pthread_self();
  const auto outcome = run_on_dedicated_thread("gen-app-context", context_thread_stack_size, [&] {
    std::array<char, 16> buffer{};
    pthread_getname_np(pthread_self(), buffer.data(), buffer.size());
    name = buffer.data();
    pthread_attr_t attributes;
    pthread_getattr_np(pthread_self(), &attributes);
    pthread_attr_getstacksize(&attributes, &stack);
    pthread_attr_destroy(&attributes);
    other_thread = pthread_equal(caller, pthread_self()) == 0;
  });
  EXPECT_EQ(outcome, TaskOutcome::finished);
  EXPECT_EQ(name, "gen-app-context");
  // 8388608 bytes is 8 MiB, as read back from the running thread's own attributes.
  EXPECT_EQ(stack, 8388608U);
  EXPECT_TRUE(other_thread);
}

TEST(ContextThread, ATaskThatThrowsHasFailed) {
  EXPECT_EQ(run_on_dedicated_thread("t", context_thread_stack_size,
                                    [] { throw std::runtime_error("no"); }),
            TaskOutcome::task_failed);
}

TEST(ContextThread, AnImpossibleStackIsReportedNotRun) {
  bool ran = false;
  // A one-byte stack cannot be set up, so the call fails before the task could run and ran stays
  // false.
  EXPECT_EQ(run_on_dedicated_thread("t", 1, [&] { ran = true; }), TaskOutcome::thread_not_created);
  EXPECT_FALSE(ran);
}

TEST(ContextThread, LongNamesAreCutToTheLimit) {
  std::string name;
  run_on_dedicated_thread("a-name-that-is-far-too-long", context_thread_stack_size, [&] {
    std::array<char, 16> buffer{};
    pthread_getname_np(pthread_self(), buffer.data(), buffer.size());
    name = buffer.data();
  });
  // Linux thread names hold 15 characters plus the terminating zero, so the 27-character name
  // keeps only its first 15.
  EXPECT_EQ(name, "a-name-that-is-");
}

}  // namespace
}  // namespace hallwerk
