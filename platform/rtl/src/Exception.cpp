/*
 * Builds exceptions whose text is held both as UTF-8 for what() and as the original String, and
 * words operating system errors.
 */
#include "rtl/Exception.h"

#include <cerrno>
#include <cstring>

namespace Rtl {

Exception::Exception(const String& message) : std::runtime_error(ToUtf8(message)), message_(message) {}

String FileErrorText(StringView what, StringView fileName, int errnoValue) {
  return String(what) + u" \"" + String(fileName) + u"\": " + FromUtf8(std::strerror(errnoValue));
}

void RaiseLastOSError(StringView context) {
  // errno is saved first, since building the strings below may change it.
  int e = errno;
  throw EOSError(String(context) + u": " + FromUtf8(std::strerror(e)));
}

}  // namespace Rtl
