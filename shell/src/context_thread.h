// Runs one task on a dedicated, named thread with a given stack size and
// waits for it.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace hallwerk {

enum class TaskOutcome { finished, thread_not_created, task_failed };

inline constexpr std::size_t context_thread_stack_size = std::size_t{8} * 1024 * 1024;

// The thread's name is cut to the platform's limit of 15 characters. A task
// that throws counts as failed.
TaskOutcome run_on_dedicated_thread(const std::string& name, std::size_t stack_size,
                                    std::function<void()> task);

}  // namespace hallwerk
