#pragma once
// Runs a piece of a test as an unprivileged user, so that permission checks
// bind even when the suite itself runs as root (as it does in CI).
#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace QxTest {

// The user and group the cases run as when the suite runs as root.
inline constexpr uid_t kUnprivilegedId = 65534;

// Runs body in a forked child; when the suite runs as root the child first
// drops to kUnprivilegedId (groups cleared). Returns body's result as the
// child's exit status, 128 + signal if it died, or -1 if it could not start.
// The child shares nothing back but that number: check results inside body
// and encode them in the return value.
int RunUnprivileged(const std::function<int()>& body);

// Runs a command (argv[0] looked up in PATH) the same way and returns its exit
// status, 128 + signal, or -1 (127 if it could not be executed). A program of
// the build folder may be out of that user's reach (a checkout in a private
// home): run a copy brought to a folder it can read (unprivileged.bash).
int RunUnprivileged(const std::vector<std::string>& argv);

// Hands a fixture to the unprivileged user: when running as root, changes the
// owner of path and everything below it (not through links) to kUnprivilegedId.
void GiveToUnprivileged(const std::string& path);

}  // namespace QxTest
