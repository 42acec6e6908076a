// Feeds arbitrary bytes to the source text loader, as a plain and as an
// enciphered text in several code pages: it must give lines (or none) with
// a consistent paragraph-start table, never crash or read past the input.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "myFileStringlists.h"
#include "rtl/Streams.h"

namespace {

using myFileStringlists::TQXSourceTextFileStringList;

constexpr uint32_t Languages[] = {
    0x0409, 0x0419, 0x041E, 0x0411, 0x0804, 0x0412, 0x0404, 0, myFileStringlists::LanguageAuto};

// A list whose last file was enciphered: later LoadFromStream calls keep
// treating UTF-16 texts as enciphered.
TQXSourceTextFileStringList& EncipheredList() {
  static TQXSourceTextFileStringList* list = [] {
    auto* l = new TQXSourceTextFileStringList(0);
    const auto name = std::filesystem::temp_directory_path() / "fuzz_source_text.QXencrypted";
    std::ofstream(name, std::ios::binary | std::ios::trunc).close();
    l->LoadFromFile(Rtl::FromPath(name));
    std::filesystem::remove(name);
    if (!l->Encrypted()) std::abort();
    return l;
  }();
  return *list;
}

void Check(bool ok) {
  if (!ok) std::abort();
}

void CheckTable(const TQXSourceTextFileStringList& list) {
  const auto& t = list.ParaStarts();
  const auto n = static_cast<size_t>(list.Count());
  Check(t.size() >= n && (t.size() == 300 || (t.size() > 300 && (t.size() - 300) % 100 == 0) || t.empty()));
  for (size_t i = 0; i < n; ++i) Check(t[i] > 0 && (i == 0 || t[i] > t[i - 1]) && t[i] <= list.SizeInBytes());
  for (size_t i = n; i < t.size(); ++i) Check(t[i] == 0);
  for (int32_t b : {0, 1, 2, 103, 104, list.SizeInBytes(), list.SizeInBytes() + 1})
    (void)list.RichedCharacterPosition(b);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t mode = data[0];
  ++data;
  --size;
  Rtl::TBytesStream stream(data, static_cast<int64_t>(size));
  if (mode & 0x80) {
    TQXSourceTextFileStringList& list = EncipheredList();
    list.LoadFromStream(stream);
    CheckTable(list);
  } else {
    TQXSourceTextFileStringList list(Languages[mode % std::size(Languages)]);
    list.LoadFromStream(stream);
    CheckTable(list);
    // A found encoding is a page the loader reads.
    const auto found = list.DetectedCodePage();
    Check(found.Confidence >= 0 && found.Confidence <= 100);
    const uint32_t cp = found.CodePage;
    Check(cp == 874 || cp == 932 || cp == 936 || cp == 949 || cp == 950 || (cp >= 1250 && cp <= 1258) || cp == 1200 ||
          cp == 1201 || cp == 65001);
  }
  return 0;
}
