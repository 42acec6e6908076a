/*
 * Gives errors one root that carries its text as a String; the subclasses add no data, so a
 * handler chooses by type alone how much it catches.
 */
#pragma once
// The plain exception and the platform's file and stream errors.
#include <stdexcept>
#include "rtl/String.h"

namespace Rtl {

class Exception : public std::runtime_error {
public:
  explicit Exception(const String& message);
  // The reference dies with the exception object, so copy the text to keep it past the handler.
  const String& Message() const noexcept { return message_; }
private:
  String message_;
};

class EStreamError : public Exception { public: using Exception::Exception; };
class EFCreateError : public EStreamError { public: using EStreamError::EStreamError; };
class EFOpenError : public EStreamError { public: using EStreamError::EStreamError; };
class EReadError : public EStreamError { public: using EStreamError::EStreamError; };
class EWriteError : public EStreamError { public: using EStreamError::EStreamError; };
// Derives from Exception directly, as do the two below, so a handler for EStreamError lets them
// pass.
class EConvertError : public Exception { public: using Exception::Exception; };
class EStringListError : public Exception { public: using Exception::Exception; };
class EOSError : public Exception { public: using Exception::Exception; };

// "<what> "<file name>": <system reason for errno>".
String FileErrorText(StringView what, StringView fileName, int errnoValue);
[[noreturn]] void RaiseLastOSError(StringView context);

}  // namespace Rtl
