/*
 * Checks TZipArchiver from both sides: an archive it builds in memory is reopened and extracted,
 * while archives written directly with libzip, some then patched in their raw bytes, show what it
 * refuses. Tests that need files work in a TempDir and open an archive before extracting entries
 * by index. Refusals surface as EZipError and a stop asked for by the caller as EZipStopped, and
 * several tests also check what is left on disk afterwards.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>
#include <zip.h>

#include "TempDir.h"
#include "rtl/Files.h"
#include "zip/ZipArchiver.h"

using Rtl::String;
using Zip::TZipArchiver;

namespace {

// Writes an archive with the given (name, content) entries straight through
// libzip, so that tests can make entries the archiver itself never writes.
String MakeArchive(const QxTest::TempDir& dir, const std::string& file,
                   const std::vector<std::pair<std::string, std::string>>& entries) {
  String path = dir.File(file);
  int err = 0;
  zip_t* za = zip_open(Rtl::ToUtf8(path).c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  for (const auto& [name, data] : entries) {
    // The final 0 leaves the buffer with the caller: libzip keeps only the pointer, so the strings
    // in entries must live until zip_close has read them.
    zip_source_t* s = zip_source_buffer(za, data.data(), data.size(), 0);
    zip_int64_t idx = zip_file_add(za, name.c_str(), s, ZIP_FL_ENC_UTF_8);
    zip_set_file_compression(za, static_cast<zip_uint64_t>(idx), ZIP_CM_STORE, 0);  // bytes stay findable
  }
  // Entry data is read and the file written only here, so path holds no archive before this call.
  zip_close(za);
  return path;
}

}  // namespace

TEST(ZipArchiver, BuildsInMemoryAndExtractsWhatItAdded) {
  QxTest::TempDir dir;
  dir.Write("in/a.txt", std::string(10000, 'a'));
  dir.Write("in/b.txt", "bee");
  dir.Write("in/c.doc", "sea");
  TZipArchiver z;
  z.OpenNewInMemory();
  // The mask takes a.txt and b.txt but not c.doc, hence the 2 expected below.
  z.FileMasks().push_back(dir.File("in/*.txt"));
  EXPECT_EQ(z.AddFiles(9), 2);
  EXPECT_EQ(z.GetEntryCount(), 2);
  std::vector<uint8_t> bytes = z.CloseArchive();
  ASSERT_GT(bytes.size(), 22u);
  EXPECT_LT(bytes.size(), 10000u);  // compressed

  TZipArchiver r;
  r.OpenArchiveBytes(bytes);
  auto entries = r.Entries();
  ASSERT_EQ(entries.size(), 2u);
  for (const auto& e : entries) {
    String out = dir.File("out-") + e.Name;
    r.ExtractEntry(e.Index, out, 1 << 20);
    EXPECT_EQ(QxTest::ReadAll(out), QxTest::ReadAll(dir.File("in/") + e.Name));
  }
}

TEST(ZipArchiver, RefusesOversizedEntriesAndRemovesPartialOutput) {
  QxTest::TempDir dir;
  String zipName = MakeArchive(dir, "big.zip", {{"big.txt", std::string(5000, 'x')}});
  TZipArchiver r;
  r.OpenArchiveFile(zipName);
  // The limit is inclusive: 5000 bytes are refused at 4999 and accepted at 5000. The second call
  // reuses the open archive and the same output name, so a refusal must leave both usable.
  EXPECT_THROW(r.ExtractEntry(0, dir.File("big.txt"), 4999), Zip::EZipError);
  EXPECT_FALSE(Rtl::FileExists(dir.File("big.txt")));
  r.ExtractEntry(0, dir.File("big.txt"), 5000);
  EXPECT_EQ(Rtl::FileSize(dir.File("big.txt")), 5000);
}

TEST(ZipArchiver, DamagedOrForeignFilesRaise) {
  QxTest::TempDir dir;
  TZipArchiver r;
  EXPECT_THROW(r.OpenArchiveFile(dir.Write("junk.zip", "PK\x03\x04 not really")), Zip::EZipError);
  EXPECT_THROW(r.OpenArchiveFile(dir.File("missing.zip")), Zip::EZipError);
  // A sound archive with one byte of its stored data flipped fails the CRC.
  String good = MakeArchive(dir, "good.zip", {{"t.txt", "hello hello hello"}});
  std::string bytes = QxTest::ReadAll(good);
  // The name t.txt has no "hello" in it, so the first match lies in the stored data, which becomes
  // "jello hello hello".
  size_t at = bytes.find("hello");
  ASSERT_NE(at, std::string::npos);
  bytes[at] = 'j';
  String bad = dir.Write("bad.zip", bytes);
  // Opening still succeeds because the headers are intact; the CRC mismatch shows only once the
  // data is read.
  r.OpenArchiveFile(bad);
  EXPECT_THROW(r.ExtractEntry(0, dir.File("t.txt"), 1000), Zip::EZipError);
  EXPECT_FALSE(Rtl::FileExists(dir.File("t.txt")));
}

TEST(ZipArchiver, AnArchiveNamingAnEntryTwiceIsRefusedSayingSo) {
  QxTest::TempDir dir;
  // libzip will not write two entries of one name; rename the second one in
  // both of its headers.
  std::string bytes = QxTest::ReadAll(MakeArchive(dir, "two.zip", {{"same.txt", "1"}, {"sbme.txt", "2"}}));
  // A patched name no longer matches, so searching again from the same place moves on. The new
  // name is as long as the old one, which keeps every offset and size in the archive valid.
  for (size_t at = bytes.find("sbme.txt"); at != std::string::npos; at = bytes.find("sbme.txt", at))
    bytes[at + 1] = 'a';
  String twice = dir.Write("twice.zip", bytes);
  TZipArchiver r;
  try {
    r.OpenArchiveFile(twice);
    FAIL() << "an archive naming an entry twice was opened";
  } catch (const Zip::EZipError& e) {
    EXPECT_NE(Rtl::ToUtf8(e.Message()).find("two of its entries have the same name"), std::string::npos)
        << Rtl::ToUtf8(e.Message());
  }
}

TEST(ZipArchiver, EntryNameSafety) {
  // Two dots are refused as a whole path component but allowed within a name, as in a..b.txt.
  // Backslashes and drive letters count too, though they mean nothing special in a POSIX path.
  const std::pair<const char16_t*, bool> cases[] = {
      {u"a.txt", true},      {u"sub/a.txt", true},  {u"../x", false},   {u"/etc/x", false},
      {u"a/../../x", false}, {u"C:\\data", false},  {u"..\\x", false},  {u"", false},
      {u"a..b.txt", true},   {u"\\\\host\\x", false},
  };
  for (const auto& [name, safe] : cases) EXPECT_EQ(TZipArchiver::IsSafeEntryName(name), safe) << Rtl::ToUtf8(name);
}

TEST(ZipArchiver, ExtractionNeverWritesThroughALink) {
  QxTest::TempDir dir;
  String zipName = MakeArchive(dir, "a.zip", {{"a.txt", "from the archive"}});
  String victim = dir.Write("victim.txt", "untouched");
  // A plain open for writing would follow this link and overwrite victim.txt, so the test checks
  // the victim's content as well as the exception.
  ASSERT_EQ(::symlink(Rtl::ToUtf8(victim).c_str(), Rtl::ToUtf8(dir.File("out.txt")).c_str()), 0);
  TZipArchiver r;
  r.OpenArchiveFile(zipName);
  EXPECT_THROW(r.ExtractEntry(0, dir.File("out.txt"), 1000), Zip::EZipError);
  EXPECT_EQ(QxTest::ReadAll(victim), "untouched");
}

TEST(ZipArchiver, ExtractionStopsWhenAsked) {
  QxTest::TempDir dir;
  String zipName = MakeArchive(dir, "big.zip", {{"big.bin", std::string(8 << 20, 'b')}});
  TZipArchiver r;
  r.OpenArchiveFile(zipName);
  int asked = 0;
  TZipArchiver::TExtractControl control;
  // Answers true to the first question and false to the second, so exactly two are expected.
  control.keepGoing = [&asked] { return ++asked < 2; };
  // ExtractEntryTo writes to a descriptor the caller opened, and the test still closes it itself
  // after the exception.
  int fd = ::open(Rtl::ToUtf8(dir.File("big.bin")).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
  ASSERT_GE(fd, 0);
  EXPECT_THROW(r.ExtractEntryTo(0, fd, dir.File("big.bin"), 16 << 20, control), Zip::EZipStopped);
  ::close(fd);
  EXPECT_EQ(asked, 2);
  // Between 2 and 3 MiB of the 8 MiB entry: written must tell how far the copy got, and the stop
  // must take effect well before the end.
  EXPECT_GE(control.written, 2 << 20);
  EXPECT_LT(control.written, 3 << 20);
}
