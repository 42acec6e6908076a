/*
 * Checks streams and file helpers against memory buffers and real files in a temporary folder that
 * each disk test makes for itself. The stream tests separate the read that insists on a full count
 * from the one that reports a short count, and pin which exception a failed open raises. The file
 * tests set attributes and times and read them back, then walk a folder by mask.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>

#include "TempDir.h"
#include "rtl/Exception.h"
#include "rtl/Files.h"
#include "rtl/Streams.h"

using namespace Rtl;

// ReadBuffer is all or nothing: 4 bytes asked of 3 raise. Read returns what it got, here 3 of 8.
// The position is reset in between, so the second check does not depend on where the failed read
// stopped.
TEST(Streams, ShortReadRaises) {
  TMemoryStream m;
  m.WriteBuffer("abc", 3);
  m.SetPosition(0);
  char buf[8];
  EXPECT_THROW(m.ReadBuffer(buf, 4), EReadError);
  m.SetPosition(0);
  EXPECT_EQ(m.Read(buf, 8), 3);
}

TEST(Streams, FileStreamOpenErrorsNameTheFile) {
  QxTest::TempDir dir;
  try {
    TFileStream f(dir.File("missing"), fmOpenRead);
    FAIL();
  } catch (const EFOpenError& e) {
    EXPECT_NE(e.Message().find(u"missing"), String::npos);
  }
  EXPECT_THROW(TFileStream(dir.Path(), fmOpenRead), EFOpenError);  // a folder is not a file
  EXPECT_THROW(TFileStream(dir.File("no/such/dir/x"), fmCreate), EFCreateError);
  TFileStream w(dir.File("x"), fmCreate);
  w.WriteBuffer("hello", 5);
  EXPECT_EQ(w.Size(), 5);
}

TEST(Files, AttributesAndTimesRoundTrip) {
  QxTest::TempDir dir;
  String f = dir.Write("a.txt", "x");
  EXPECT_TRUE(FileExists(f));
  EXPECT_FALSE(FileExists(dir.Path()));
  EXPECT_TRUE(DirectoryExists(dir.Path()));
  EXPECT_EQ(FileGetAttr(f) & (faArchive | faDirectory), faArchive);
  EXPECT_EQ(FileSetAttr(f, faReadOnly | faArchive), 0);
  EXPECT_TRUE(FileGetAttr(f) & faReadOnly);
  EXPECT_EQ(FileSetAttr(f, faArchive), 0);
  EXPECT_FALSE(FileGetAttr(f) & faReadOnly);
  EXPECT_TRUE(FileGetAttr(dir.Write(".hidden", "")) & faHidden);

  TDateTime when = EncodeDateTime(2001, 7, 14, 13, 45, 30, 0);
  ASSERT_TRUE(FileSetDateTime(f, when));
  // A TDateTime counts days, so 1/86400 allows one second of difference.
  EXPECT_NEAR(FileGetDateTime(f), when, 1.0 / 86400.0);
  EXPECT_NEAR(UnixToDateTime(DateTimeToUnix(when)), when, 1e-9);
  EXPECT_GT(DiskFree(dir.Path()), 0);
  // None of these folders exist, yet the call must still report free space for the path.
  EXPECT_GT(DiskFree(dir.File("not/yet/here")), 0);
}

TEST(Files, FindFirstListsMatchingEntries) {
  QxTest::TempDir dir;
  dir.Write("a.txt", "1");
  dir.Write("b.TXT", "22");
  dir.Write("c.doc", "");
  dir.Write(".h.txt", "");
  dir.Write("sub/x", "");
  std::vector<String> names;
  TSearchRec r;
  // The mask ignores case, so b.TXT matches; c.doc fails the mask and .h.txt is dropped as hidden.
  // Any non-zero result ends the loop.
  for (int e = FindFirst(dir.Path() + u"*.txt", faAnyFile & ~faHidden & ~faDirectory, r); e == 0; e = FindNext(r))
    names.push_back(r.Name);
  FindClose(r);
  // The order of directory entries is not fixed, so sort before comparing.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<String>{u"a.txt", u"b.TXT"}));
  EXPECT_NE(FindFirst(dir.File("nowhere/*.*"), faAnyFile, r), 0);
}
