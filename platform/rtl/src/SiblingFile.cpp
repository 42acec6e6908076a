/*
 * Creates files next to a target under names no other file has yet, and recognises those left
 * behind by processes that have ended. A name is the target, then .~, the process id, a dash and
 * an attempt number from 0 to 99; creating, listing and recognising all depend on this one
 * pattern.
 */
#include "rtl/SiblingFile.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <string>

#include "rtl/Exception.h"

namespace Rtl {

namespace {

constexpr int kAttempts = 100;

std::string SiblingBase(const String& target) { return ToUtf8(target) + ".~" + std::to_string(::getpid()) + "-"; }

// A decimal number as the sibling names write it: no sign, no leading zero.
bool ParseNumber(std::string_view text, int64_t& value) {
  // Ten digits at most keep the value far inside int64_t. 0 is accepted, 007 is not.
  if (text.empty() || text.size() > 10 || (text[0] == '0' && text.size() > 1)) return false;
  value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

// Signal 0 sends nothing and just tests the process. Other errors, such as EPERM for another
// user's process, mean that it still exists.
bool ProcessIsGone(int64_t pid) { return pid > 0 && pid <= INT_MAX && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH; }

}  // namespace

int CreateSiblingFile(const String& target, String& name) {
  const std::string base = SiblingBase(target);
  int error = EEXIST;
  for (int attempt = 0; attempt < kAttempts && error == EEXIST; ++attempt) {
    const std::string candidate = base + std::to_string(attempt);
    // O_EXCL makes check and creation one step, so two threads cannot get the same file. An error
    // other than EEXIST ends the loop.
    const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0) {
      name = FromUtf8(candidate);
      return fd;
    }
    error = errno;
  }
  throw EFCreateError(FileErrorText(u"Cannot create file", target, error));
}

String CreateSiblingFile(const String& target) {
  String name;
  ::close(CreateSiblingFile(target, name));
  return name;
}

std::vector<std::string> SiblingNamesOf(const String& target) {
  const std::string base = SiblingBase(target);
  std::vector<std::string> names;
  for (int attempt = 0; attempt < kAttempts; ++attempt) names.push_back(base + std::to_string(attempt));
  return names;
}

bool IsOrphanedSibling(std::string_view name, std::string& target, bool withSuffix) {
  // The last mark counts, since the target may hold one itself: a.~b.~12-3 gives target a.~b,
  // process 12 and attempt 3.
  const size_t mark = name.rfind(".~");
  if (mark == std::string_view::npos) return false;
  const size_t dash = name.find('-', mark + 2);
  if (dash == std::string_view::npos) return false;
  std::string_view attempt = name.substr(dash + 1);
  if (withSuffix) attempt = attempt.substr(0, attempt.find('.'));
  int64_t pid = 0, n = 0;
  if (!ParseNumber(name.substr(mark + 2, dash - mark - 2), pid) || pid == 0 || !ParseNumber(attempt, n) ||
      !ProcessIsGone(pid))
    return false;
  target = std::string(name.substr(0, mark));
  return true;
}

}  // namespace Rtl
