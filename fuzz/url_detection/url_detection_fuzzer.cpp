// Feeds arbitrary text to a rich edit with URL detection on: every link it
// reports covers the asked position, lies inside the text and does not
// overlap its neighbours.
#include <QApplication>
#include <cstdint>
#include <cstdlib>

#include "controls/RichEdit.h"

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

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  new QApplication(*argc, *argv);  // lives for the whole run
  // The first layout loads the fonts once, before any input.
  Controls::TRichEdit warmUp(nullptr);
  warmUp.SetText(u"www.warm.up");
  (void)warmUp.GetCharFormatAt(0);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Controls::TRichEdit edit(nullptr);
  edit.AutoUrlDetect(true);  // the highlighter scans each paragraph once
  edit.SetText(Text(data, size));
  const int32_t count = edit.CharCount();
  // A lookup rescans its paragraph, so only some positions are asked: the
  // ends and spread points, and both sides of every link found there.
  constexpr int32_t kProbes = 64;
  for (int32_t k = -1; k <= kProbes + 1; ++k) {
    const int32_t p = k < 0 ? -1 : static_cast<int32_t>(static_cast<int64_t>(count) * k / kProbes);
    Controls::CHARRANGE r;
    if (!edit.LinkAt(p, r)) continue;
    Check(p >= 0 && p < count);
    Check(r.cpMin <= p && p < r.cpMax && r.cpMin >= 0 && r.cpMax <= count);
    (void)edit.GetTextRange(r.cpMin, r.cpMax);
    Controls::CHARRANGE next;
    Check(!edit.LinkAt(r.cpMax, next) || next.cpMin >= r.cpMax);
    Check(r.cpMin == 0 || !edit.LinkAt(r.cpMin - 1, next) || next.cpMax <= r.cpMin);
  }
  return 0;
}
