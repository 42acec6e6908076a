// A stream that fails to read or write says which file and why.
#include <gtest/gtest.h>

#include <functional>

#include "TempDir.h"
#include "rtl/Exception.h"
#include "rtl/Streams.h"

namespace {

// Returns the message of the EStreamError that f raises. An exception of another type passes
// through and fails the test, and "(no error)" matches none of the expected messages.
std::string MessageOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const Rtl::EStreamError& e) {
    return Rtl::ToUtf8(e.Message());
  }
  return "(no error)";
}

TEST(StreamErrors, NameTheFileAndTheReason) {
  QxTest::TempDir dir;
  const Rtl::String three = dir.Write("three.txt", "abc");
  char buffer[16] = {};
  struct Case {
    const char* what;
    std::function<void()> act;
    std::string message;
  } cases[] = {
      {"write on a full device",
       [&] {
         // /dev/full can be opened, but writes to it fail for lack of space, so the error arises
         // in the write and not in the open.
         Rtl::TFileStream f(u"/dev/full", Rtl::fmOpenWrite);
         f.WriteBuffer("data", 4);
       },
       "Cannot write file \"/dev/full\": No space left on device"},
      {"read past the end",
       [&] {
         // The file holds 3 bytes and 10 are asked for; no system call fails, so the reason is the
         // stream's own wording.
         Rtl::TFileStream f(three, Rtl::fmOpenRead);
         f.ReadBuffer(buffer, 10);
       },
       "Cannot read file \"" + Rtl::ToUtf8(three) + "\": the data ends early"},
      {"read from a file open for writing",
       [&] {
         Rtl::TFileStream f(three, Rtl::fmOpenWrite);
         f.ReadBuffer(buffer, 2);
       },
       "Cannot read file \"" + Rtl::ToUtf8(three) + "\": Bad file descriptor"},
      {"read past the end of memory",
       [&] {
         // A memory stream has no file to name, hence the different start of the message.
         Rtl::TMemoryStream m;
         m.ReadBuffer(buffer, 1);
       },
       "Stream read error: the data ends early"},
  };
  for (const Case& c : cases) EXPECT_EQ(MessageOf(c.act), c.message) << c.what;
}

}  // namespace
