// The text cipher of enciphered source texts: an obfuscation, not a
// protection. Units are shifted within 1..0xFFFF by a keystream seeded from
// the prepared header and the argument and chained through the previous
// enciphered unit, so a NUL never appears and lengths never change.
#include "Wingenok.h"

namespace Wingenok {

namespace {

constexpr uint32_t UnitRange = 0xFFFF;  // non-NUL units 1..0xFFFF

char16_t ShiftUp(char16_t unit, uint32_t by) {
  return static_cast<char16_t>((unit - 1u + by % UnitRange) % UnitRange + 1u);
}

char16_t ShiftDown(char16_t unit, uint32_t by) {
  return static_cast<char16_t>((unit - 1u + UnitRange - by % UnitRange) % UnitRange + 1u);
}

size_t HeaderLength(const char16_t* header) {
  size_t n = 0;
  while (n < static_cast<size_t>(SourceTextHeaderUnits) && header[n]) ++n;
  return n;
}

class TKeystream {
public:
  TKeystream(const char16_t* header, int32_t argument) {
    uint32_t h = 2166136261u;  // FNV-1a over the header units
    const size_t n = HeaderLength(header);
    for (size_t i = 0; i < n; ++i) h = (h ^ header[i]) * 16777619u;
    state_ = h ^ (static_cast<uint32_t>(argument) * 0x9E3779B9u);
    if (state_ == 0) state_ = 0x6D2B79F5u;
    previous_ = static_cast<uint32_t>(n);
  }
  // The shift for the next unit, given the enciphered unit before it.
  uint32_t Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return (state_ >> 16) + previous_;
  }
  void Chain(char16_t enciphered) { previous_ = enciphered; }

private:
  uint32_t state_;
  uint32_t previous_;
};

}  // namespace

bool IsItWordBufNuncaMuda(char16_t* header) {
  if (!header) return false;
  const size_t n = HeaderLength(header);
  for (size_t i = 0; i < n; ++i)
    header[i] = ShiftUp(header[i], static_cast<uint32_t>(i * 7919u + n * 31u));
  return n > 0;
}

void StagedIsIt(char16_t* body, const char16_t* header, int32_t argument) {
  if (!body || !header) return;
  TKeystream keys(header, argument);
  for (; *body; ++body) {
    const char16_t enciphered = *body;
    *body = ShiftDown(enciphered, keys.Next());
    keys.Chain(enciphered);
  }
}

void StagedEncipher(char16_t* body, const char16_t* header, int32_t argument) {
  if (!body || !header) return;
  TKeystream keys(header, argument);
  for (; *body; ++body) {
    *body = ShiftUp(*body, keys.Next());
    keys.Chain(*body);
  }
}

}  // namespace Wingenok
