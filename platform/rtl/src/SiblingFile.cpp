/*
 * Builds names for working files that sit beside a target path, creates such files exclusively,
 * and recognises those whose creating process has ended. A name is the target, shortened if its
 * last component would grow too long, then ".~", the process id, "-" and an attempt number.
 * Creating, listing and SiblingStemOf reserve the same suffix room, so they agree on the stem.
 * IsOrphanedSibling takes a name apart by the same layout.
 */
#include "rtl/SiblingFile.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <string>

#include "rtl/Exception.h"

namespace Rtl {

namespace {

constexpr int kAttempts = 100;
// ".~", a pid of up to 10 digits, "-", an attempt of up to 2.
constexpr size_t kSiblingSuffixBytes = 2 + 10 + 1 + 2;

size_t NameLimit(const std::string& path) {
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  const long limit = ::pathconf(folder.c_str(), _PC_NAME_MAX);
  return limit > 0 ? static_cast<size_t>(limit) : 255;
}

uint32_t Fnv1a(std::string_view bytes) {
  uint32_t h = 2166136261u;
  for (char c : bytes) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
  return h;
}

// path with room for reserve more bytes in its last component.
std::string Fitted(const std::string& path, size_t reserve) {
  const size_t start = path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1;
  const std::string_view name = std::string_view(path).substr(start);
  const size_t limit = NameLimit(path);
  constexpr size_t kHashBytes = 9;  // "~" and 8 hex digits
  if (name.size() + reserve <= limit || limit < reserve + kHashBytes + 1) return path;
  // With a limit of 255 and 15 bytes reserved, keep is 255 - 15 - 9 = 231, so kept bytes, hash and
  // suffix fill the limit exactly. The hash covers the whole name, so long names that share a
  // beginning still differ, barring a collision.
  size_t keep = limit - reserve - kHashBytes;
  // Never inside a UTF-8 sequence.
  while (keep > 0 && (static_cast<uint8_t>(name[keep]) & 0xC0) == 0x80) --keep;
  char hash[10];
  std::snprintf(hash, sizeof hash, "~%08x", Fnv1a(name));
  return path.substr(0, start) + std::string(name.substr(0, keep)) + hash;
}

std::string SiblingBase(const String& target) {
  return Fitted(ToUtf8(target), kSiblingSuffixBytes) + ".~" + std::to_string(::getpid()) + "-";
}

// A decimal number as the sibling names write it: no sign, no leading zero.
bool ParseNumber(std::string_view text, int64_t& value) {
  if (text.empty() || text.size() > 10 || (text[0] == '0' && text.size() > 1)) return false;
  value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

bool ProcessIsGone(int64_t pid) {
  // Signal 0 delivers nothing and just tests for the process. EPERM means it exists under another
  // user, so ESRCH alone counts as gone; zero and negative ids would address process groups.
  return pid > 0 && pid <= INT_MAX && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

}  // namespace

String SuffixedName(const String& target, std::string_view suffix) {
  return FromUtf8(Fitted(ToUtf8(target), suffix.size()) + std::string(suffix));
}

String BackupNameOf(const String& target) { return SuffixedName(target, ".bak"); }

String SiblingStemOf(const String& target) { return FromUtf8(Fitted(ToUtf8(target), kSiblingSuffixBytes)); }

int CreateSiblingFile(const String& target, String& name) {
  const std::string base = SiblingBase(target);
  int error = EEXIST;
  for (int attempt = 0; attempt < kAttempts && error == EEXIST; ++attempt) {
    const std::string candidate = base + std::to_string(attempt);
    // O_EXCL turns a taken name into EEXIST, which leads to the next attempt; another error ends
    // the loop and is reported. The caller owns the returned descriptor.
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
  const size_t mark = name.rfind(".~");
  if (mark == std::string_view::npos) return false;
  const size_t dash = name.find('-', mark + 2);
  if (dash == std::string_view::npos) return false;
  std::string_view attempt = name.substr(dash + 1);
  if (withSuffix) attempt = attempt.substr(0, attempt.find('.'));
  int64_t pid = 0, n = 0;
  // In "a.txt.~4711-3" mark is 5 and dash is 11, giving pid 4711 and attempt 3.
  if (!ParseNumber(name.substr(mark + 2, dash - mark - 2), pid) || pid == 0 || !ParseNumber(attempt, n) ||
      !ProcessIsGone(pid))
    return false;
  target = std::string(name.substr(0, mark));
  return true;
}

}  // namespace Rtl
