#pragma once
// Starting another program with an argument vector: no shell, so no text in the arguments can
// change what runs. The program is looked up on PATH when its name has no "/".
#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace platform {

// Starts argv[0] with the given arguments; the child's id, or none when it could not start.
// The caller waits for the child.
std::optional<pid_t> SpawnProcess(const std::vector<std::string>& argv);

// Starts the program and lets it run on its own: a background waiter collects its exit so
// that no finished child is left behind. False when it could not start.
bool SpawnDetached(const std::vector<std::string>& argv);

}  // namespace platform
