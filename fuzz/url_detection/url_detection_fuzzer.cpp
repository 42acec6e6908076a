// Feeds arbitrary text to URL detection: every URL it reports lies inside
// the text, is not empty, starts with a scheme or "www." and stands after
// the one before it.
#include <unicode/uchar.h>

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "UrlDetection.h"
#include "rtl/String.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

// Even first byte: one unit per byte (URLs are easy to reach); odd: the
// bytes are UTF-16LE units (surrogates and every separator can occur).
Rtl::String Text(const uint8_t* data, size_t size) {
  Rtl::String s;
  if (size == 0) return s;
  const bool wide = data[0] & 1;
  ++data;
  --size;
  if (!wide) {
    s.assign(data, data + size);
  } else {
    for (size_t i = 0; i + 1 < size; i += 2) s.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
  }
  return s;
}

bool StartsWithFolded(std::u16string_view text, std::u16string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t k = 0; k < prefix.size(); ++k) {
    if (u_foldCase(text[k], U_FOLD_CASE_DEFAULT) != prefix[k]) return false;
  }
  return true;
}

bool StartsUrl(std::u16string_view url) {
  for (std::u16string_view prefix : {u"http://", u"https://", u"ftp://", u"file:", u"mailto:", u"www."}) {
    if (StartsWithFolded(url, prefix)) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const Rtl::String text = Text(data, size);
  int32_t previousEnd = 0;
  for (const Controls::TUrlRange& r : Controls::FindUrls(text)) {
    Check(previousEnd <= r.Start && r.Start < r.End && static_cast<size_t>(r.End) <= text.size());
    Check(StartsUrl(std::u16string_view(text).substr(r.Start, r.End - r.Start)));
    previousEnd = r.End;
  }
  return 0;
}
