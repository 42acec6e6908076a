// 8-bit text to UTF-16 through ICU's converters for the Windows code pages.
// Single-byte pages go through a 256-unit table built once from ICU, so that
// every byte gives exactly one unit; multi-byte pages are decoded by ICU;
// where ICU's tables differ from Windows', Windows' win; a
// text that starts with the UTF-8 signature is decoded as UTF-8 whatever the
// page, and page 65001 is UTF-8 with or without it.
#include "My_string_functions.h"

#include <algorithm>
#include <array>
#include <bit>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include "Wingenok.h"
#include "rtl/Exception.h"

namespace {

constexpr char16_t Replacement = 0xFFFD;

struct ConverterCloser {
  void operator()(UConverter* c) const { ucnv_close(c); }
};
using ConverterPtr = std::unique_ptr<UConverter, ConverterCloser>;

// Units the Windows tables give to single bytes where ICU's tables give
// none or another: private-use characters for bytes a page leaves undefined
// (as 874's table already does), one Hebrew point, and 932's lone bytes.
struct TWindowsByte {
  uint32_t codePage;
  uint8_t byte;
  char16_t unit;
};
constexpr TWindowsByte kWindowsBytes[] = {
    {1253, 0xAA, 0xF8F9}, {1253, 0xD2, 0xF8FA}, {1253, 0xFF, 0xF8FB}, {1255, 0xCA, 0x05BA}, {1255, 0xD9, 0xF88D},
    {1255, 0xDA, 0xF88E}, {1255, 0xDB, 0xF88F}, {1255, 0xDC, 0xF890}, {1255, 0xDD, 0xF891}, {1255, 0xDE, 0xF892},
    {1255, 0xDF, 0xF893}, {1255, 0xFB, 0xF894}, {1255, 0xFC, 0xF895}, {1255, 0xFF, 0xF896}, {1257, 0xA1, 0xF8FC},
    {1257, 0xA5, 0xF8FD}, {932, 0x80, 0x0080},  {932, 0xA0, 0xF8F0},  {932, 0xFD, 0xF8F1},  {932, 0xFE, 0xF8F2},
    {932, 0xFF, 0xF8F3},
};

// Per byte, the unit the Windows tables give it alone where ICU's do not
// (0: none).
using LoneByteUnits = std::array<char16_t, 256>;

const LoneByteUnits* WindowsLoneBytes(uint32_t codePage) {
  static const std::map<uint32_t, LoneByteUnits> pages = [] {
    std::map<uint32_t, LoneByteUnits> m;
    for (const TWindowsByte& w : kWindowsBytes) m[w.codePage][w.byte] = w.unit;
    return m;
  }();
  const auto it = pages.find(codePage);
  return it == pages.end() ? nullptr : &it->second;
}

// A lone byte the Windows tables define becomes their unit; every other
// byte sequence the code page does not define becomes U+FFFD (ICU's own
// substitute is U+001A for some pages).
void SubstituteReplacement(const void* context, UConverterToUnicodeArgs* args, const char* codeUnits, int32_t length,
                           UConverterCallbackReason reason, UErrorCode* err) {
  if (reason > UCNV_IRREGULAR) return;
  *err = U_ZERO_ERROR;
  const auto* lone = static_cast<const LoneByteUnits*>(context);
  const char16_t windows = lone && length == 1 ? (*lone)[static_cast<uint8_t>(codeUnits[0])] : 0;
  const UChar sub = windows ? windows : Replacement;
  ucnv_cbToUWriteUChars(args, &sub, 1, 0, err);
}

ConverterPtr OpenCodePage(uint32_t codePage) {
  const uint32_t cp = codePage == 0 ? 1252 : codePage;
  for (const char* prefix : {"windows-", "cp", "ibm-"}) {
    UErrorCode err = U_ZERO_ERROR;
    ConverterPtr c(ucnv_open((prefix + std::to_string(cp)).c_str(), &err));
    if (U_SUCCESS(err) && c) {
      ucnv_setToUCallBack(c.get(), SubstituteReplacement, WindowsLoneBytes(cp), nullptr, nullptr, &err);
      if (U_SUCCESS(err)) return c;
    }
  }
  throw Rtl::Exception(u"Unknown code page " + Rtl::IntToStr(cp));
}

// Control bytes stand for themselves in every page, as in the system's own
// converters: ICU's tables for 932 follow an IBM convention that swaps 0x1A,
// 0x1C and 0x7F.
constexpr bool IsControlByte(uint8_t b) { return b < 0x20 || b == 0x7F; }

using ByteTable = std::array<char16_t, 256>;

std::unique_ptr<ByteTable> BuildByteTable(UConverter* c, uint32_t codePage) {
  auto table = std::make_unique<ByteTable>();
  for (int b = 0; b < 256; ++b) {
    const char byte = static_cast<char>(b);
    UChar out[4];
    UErrorCode err = U_ZERO_ERROR;
    ucnv_reset(c);
    const int32_t n = ucnv_toUChars(c, out, 4, &byte, 1, &err);
    (*table)[static_cast<size_t>(b)] = (U_SUCCESS(err) && n == 1) ? static_cast<char16_t>(out[0]) : Replacement;
    if (IsControlByte(static_cast<uint8_t>(b))) (*table)[static_cast<size_t>(b)] = static_cast<char16_t>(b);
  }
  if (const LoneByteUnits* lone = WindowsLoneBytes(codePage))
    for (int b = 0; b < 256; ++b)
      if ((*lone)[static_cast<size_t>(b)]) (*table)[static_cast<size_t>(b)] = (*lone)[static_cast<size_t>(b)];
  return table;
}

// Writes units into a buffer and, when asked, how many bytes each unit
// ends (a character's bytes on its first unit, 0 on a second, surrogate,
// unit) and the points where decoding can start again.
class TUnitSink {
public:
  TUnitSink(char16_t* out, int64_t capacity, std::vector<uint8_t>* unitBytes,
            std::vector<My_string_functions::TDecodeRestart>* restarts)
      : out_(out), capacity_(capacity), unitBytes_(unitBytes), restarts_(restarts) {}
  void Add(char16_t u, uint8_t bytes) {
    if (units_ >= capacity_) throw Rtl::Exception(u"Code page conversion failed: no room");
    out_[units_++] = u;
    if (unitBytes_) unitBytes_->push_back(bytes);
  }
  void AddCodePoint(UChar32 c, uint8_t bytes) {
    if (U_IS_BMP(c)) {
      Add(static_cast<char16_t>(c), bytes);
    } else {
      Add(U16_LEAD(c), bytes);
      Add(U16_TRAIL(c), 0);
    }
  }
  void RestartAt(int64_t byte) {
    if (restarts_) restarts_->push_back({byte, units_});
  }
  char16_t* Cursor() { return out_ + units_; }
  char16_t* Limit() { return out_ + capacity_; }
  void Advance(int64_t units) { units_ += units; }
  int64_t Units() const { return units_; }
  std::vector<uint8_t>* UnitBytes() { return unitBytes_; }

private:
  char16_t* out_;
  int64_t capacity_;
  int64_t units_ = 0;
  std::vector<uint8_t>* unitBytes_;
  std::vector<My_string_functions::TDecodeRestart>* restarts_;
};

// Bytes below 0x40 are neither lead nor trail bytes in any multi-byte page
// here, so a text can be cut after one without splitting a character.
constexpr uint8_t FirstTrailByte = 0x40;
// Bytes decoded per converter call; each call starts a stretch that can be
// decoded again on its own, so that a byte offset finds its unit by
// decoding one stretch.
constexpr int64_t WindowBytes = int64_t{1} << 11;

// Bytes that stand for themselves in every page but that the converter
// decodes otherwise.
std::array<bool, 256> MisdecodedControls(UConverter* c) {
  std::array<bool, 256> misdecoded{};
  for (int b = 0; b < 256; ++b) {
    if (!IsControlByte(static_cast<uint8_t>(b))) continue;
    const char byte = static_cast<char>(b);
    UChar out[4];
    UErrorCode err = U_ZERO_ERROR;
    ucnv_reset(c);
    const int32_t n = ucnv_toUChars(c, out, 4, &byte, 1, &err);
    misdecoded[static_cast<size_t>(b)] = U_FAILURE(err) || n != 1 || out[0] != b;
  }
  ucnv_reset(c);
  return misdecoded;
}

// Whole characters through ICU, flushed at the end, so a lead byte without
// its trail gives U+FFFD.
void DecodeWindow(UConverter* c, const char* src, const char* srcEnd, TUnitSink& sink, std::vector<int32_t>& offsets) {
  std::vector<uint8_t>* const widths = sink.UnitBytes();
  const auto windowBytes = static_cast<int32_t>(srcEnd - src);
  // No byte gives more than one unit.
  const auto room = static_cast<size_t>(windowBytes) + 16;
  if (widths && offsets.size() < room) offsets.resize(room);
  UChar* const base = reinterpret_cast<UChar*>(sink.Cursor());
  UChar* dst = base;
  UChar* const limit = std::min(base + room, reinterpret_cast<UChar*>(sink.Limit()));
  UErrorCode err = U_ZERO_ERROR;
  ucnv_toUnicode(c, &dst, limit, &src, srcEnd, widths ? offsets.data() : nullptr, true, &err);
  if (U_FAILURE(err)) throw Rtl::Exception(u"Code page conversion failed: " + Rtl::FromUtf8(u_errorName(err)));
  const auto units = static_cast<size_t>(dst - base);
  sink.Advance(static_cast<int64_t>(units));
  if (!widths) return;
  // A character runs from its offset to the next character's; a second
  // unit of the same character has the same offset and counts no bytes.
  const size_t first = widths->size();
  widths->resize(first + units);
  int32_t nextStart = windowBytes;
  for (size_t k = units; k-- > 0;) {
    const bool sameCharacter = k > 0 && offsets[k - 1] == offsets[k];
    (*widths)[first + k] = sameCharacter ? 0 : static_cast<uint8_t>(std::clamp(nextStart - offsets[k], 0, 255));
    nextStart = offsets[k];
  }
}

// A double-byte page as two tables read once from its converter: the unit
// of each byte alone, and of each lead byte with each trail byte. Decoding
// through them gives what the converter gives, at the cost of a lookup per
// character.
struct TDoubleBytePage {
  std::array<char16_t, 256> single;
  std::array<bool, 256> lead;
  // By lead << 8 | trail: the pair's unit (U+FFFD for a pair the page
  // leaves unassigned), or 0 where the trail does not follow the lead: the
  // lead alone is then undefined and the trail is read anew.
  std::vector<char16_t> pair;
};

std::u16string ConverterUnits(UConverter* c, const char* bytes, int32_t n) {
  UChar out[8];
  UErrorCode err = U_ZERO_ERROR;
  ucnv_reset(c);
  const int32_t units = ucnv_toUChars(c, out, 8, bytes, n, &err);
  ucnv_reset(c);
  if (U_FAILURE(err) || units > 8) return u"";
  return {reinterpret_cast<const char16_t*>(out), static_cast<size_t>(units)};
}

// Null where a byte or pair gives what the tables cannot hold (more than
// one unit, or a pair whose trail the converter reads otherwise alone).
std::unique_ptr<TDoubleBytePage> ReadDoubleBytePage(UConverter* c, const std::array<bool, 256>& misdecoded) {
  auto page = std::make_unique<TDoubleBytePage>();
  page->pair.assign(size_t{1} << 16, 0);
  std::array<std::u16string, 256> alone;
  for (int b = 0; b < 256; ++b) {
    const char byte = static_cast<char>(b);
    alone[static_cast<size_t>(b)] = ConverterUnits(c, &byte, 1);
  }
  for (int b = 0; b < 256; ++b) {
    const auto ub = static_cast<size_t>(b);
    page->lead[ub] = false;
    page->single[ub] = misdecoded[ub] || IsControlByte(static_cast<uint8_t>(b)) ? static_cast<char16_t>(b) : 0;
    // A lead byte alone is cut short; other bytes give one unit.
    for (int t = 0; t < 256 && b >= 0x80; ++t) {
      const char bytes[2] = {static_cast<char>(b), static_cast<char>(t)};
      const std::u16string units = ConverterUnits(c, bytes, 2);
      if (units.size() == 1 && units[0] != 0) {  // 0 stands for no pair
        page->lead[ub] = true;
        page->pair[ub << 8 | static_cast<size_t>(t)] = units[0];
      } else if (const std::u16string& trail = alone[static_cast<size_t>(t)];
                 units.size() != 2 || trail.size() != 1 || units[1] != trail[0]) {
        return nullptr;
      }
    }
    if (page->single[ub] == 0) {
      if (page->lead[ub]) page->single[ub] = Replacement;
      else if (alone[ub].size() == 1) page->single[ub] = alone[ub][0];
      else return nullptr;
    }
  }
  return page;
}

// A page's converter with the control bytes it misdecodes, kept per thread
// so that finding one byte's unit costs only the decoding of its stretch.
struct TPageDecoder {
  ConverterPtr converter;
  std::array<bool, 256> misdecoded;
  bool anyMisdecoded;
  std::shared_ptr<const TDoubleBytePage> doubleByte;
};

// The first misdecoded byte in [from, end), or end; only control bytes can
// be, so the bytes are screened sixteen at a time.
int64_t NextMisdecoded(const uint8_t* bytes, int64_t from, int64_t end, const std::array<bool, 256>& misdecoded) {
  int64_t i = from;
#if defined(__SSE2__)
  const __m128i lastBelowSpace = _mm_set1_epi8(0x1F), del = _mm_set1_epi8(0x7F);
  for (; end - i >= 16; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
    const __m128i control = _mm_or_si128(_mm_cmpeq_epi8(_mm_min_epu8(v, lastBelowSpace), v), _mm_cmpeq_epi8(v, del));
    for (auto m = static_cast<unsigned>(_mm_movemask_epi8(control)); m != 0; m &= m - 1) {
      const int64_t k = i + std::countr_zero(m);
      if (misdecoded[bytes[k]]) return k;
    }
  }
#endif
  for (; i < end; ++i)
    if (misdecoded[bytes[i]]) return i;
  return end;
}

// Read once per process, shared by the threads' decoders.
std::shared_ptr<const TDoubleBytePage> DoubleBytePage(uint32_t codePage) {
  static std::mutex guard;
  static std::map<uint32_t, std::shared_ptr<const TDoubleBytePage>> pages;
  std::lock_guard lock(guard);
  auto it = pages.find(codePage);
  if (it == pages.end()) {
    ConverterPtr c = OpenCodePage(codePage);
    std::shared_ptr<const TDoubleBytePage> page;
    if (ucnv_getMaxCharSize(c.get()) == 2) page = ReadDoubleBytePage(c.get(), MisdecodedControls(c.get()));
    it = pages.emplace(codePage, std::move(page)).first;
  }
  return it->second;
}

TPageDecoder& PageDecoder(uint32_t codePage) {
  thread_local std::map<uint32_t, TPageDecoder> decoders;
  auto it = decoders.find(codePage);
  if (it == decoders.end()) {
    ConverterPtr c = OpenCodePage(codePage);
    const std::array<bool, 256> misdecoded = MisdecodedControls(c.get());
    const bool any = std::find(misdecoded.begin(), misdecoded.end(), true) != misdecoded.end();
    it = decoders.emplace(codePage, TPageDecoder{std::move(c), misdecoded, any, DoubleBytePage(codePage)}).first;
  }
  ucnv_reset(it->second.converter.get());
  return it->second;
}

// Through the tables, with a restart every window's worth of bytes at the
// start of a character.
void DecodeDoubleByte(const TDoubleBytePage& page, const uint8_t* bytes, int64_t from, int64_t count, TUnitSink& sink) {
  const char16_t* const single = page.single.data();
  const bool* const lead = page.lead.data();
  const char16_t* const pair = page.pair.data();
  int64_t i = from;
  while (i < count) {
    sink.RestartAt(i);
    const int64_t windowEnd = std::min(count, i + WindowBytes);
    if (sink.UnitBytes()) {
      while (i < windowEnd) {
        const uint8_t b = bytes[i];
        const char16_t u = lead[b] && i + 1 < count ? pair[size_t{b} << 8 | bytes[i + 1]] : 0;
        if (u) {
          sink.Add(u, 2);
          i += 2;
        } else {
          sink.Add(single[b], 1);
          ++i;
        }
      }
      continue;
    }
    // Every character takes a byte at least: the units fit where the bytes
    // left would.
    char16_t* out = sink.Cursor();
    char16_t* const start = out;
    while (i < windowEnd) {
      const uint8_t b = bytes[i];
      if (!lead[b]) {
        *out++ = single[b];
        ++i;
        continue;
      }
      const char16_t u = i + 1 < count ? pair[size_t{b} << 8 | bytes[i + 1]] : 0;
      *out++ = u ? u : single[b];
      i += u ? 2 : 1;
    }
    sink.Advance(out - start);
  }
}

// Bytes [from, count) of a text, from a point where decoding starts afresh.
void DecodeMultiByte(uint32_t codePage, const uint8_t* bytes, int64_t from, int64_t count, TUnitSink& sink) {
  TPageDecoder& decoder = PageDecoder(codePage);
  if (decoder.doubleByte) {
    DecodeDoubleByte(*decoder.doubleByte, bytes, from, count, sink);
    return;
  }
  UConverter* const c = decoder.converter.get();
  const std::array<bool, 256>& misdecoded = decoder.misdecoded;
  std::vector<int32_t> offsets;
  const char* const src = reinterpret_cast<const char*>(bytes);
  while (from < count) {
    sink.RestartAt(from);
    // Up to the next misdecoded control byte, or past the window's size to
    // just after a byte that ends no character.
    const int64_t windowEnd = std::min(count, from + WindowBytes);
    int64_t to = decoder.anyMisdecoded ? NextMisdecoded(bytes, from, windowEnd, misdecoded) : windowEnd;
    if (to == windowEnd)
      while (to < count && bytes[to - 1] >= FirstTrailByte && !misdecoded[bytes[to]]) ++to;
    if (to > from) DecodeWindow(c, src + from, src + to, sink, offsets);
    if (to < count && misdecoded[bytes[to]]) sink.Add(static_cast<char16_t>(bytes[to++]), 1);
    from = to;
  }
}

constexpr uint8_t Utf8Signature[] = {0xEF, 0xBB, 0xBF};

bool StartsWithUtf8Signature(const uint8_t* bytes, int64_t count) {
  return count >= 3 && std::equal(std::begin(Utf8Signature), std::end(Utf8Signature), bytes);
}

// The signature stays as its three units, as a single-byte page would give
// it, so that readers that skip it find it; each ill-formed sequence becomes
// one U+FFFD.
void DecodeUtf8(const uint8_t* bytes, int64_t from, int64_t count, TUnitSink& sink) {
  if (from == 0 && StartsWithUtf8Signature(bytes, count)) {
    sink.RestartAt(0);
    for (uint8_t b : Utf8Signature) sink.Add(b, 1);
    from = 3;
  }
  for (int64_t i = from, stretch = from; i < count;) {
    if (i >= stretch) {
      sink.RestartAt(i);
      stretch = i + WindowBytes;
    }
    const int64_t start = i;
    UChar32 c;
    U8_NEXT_OR_FFFD(bytes, i, count, c);
    sink.AddCodePoint(c, static_cast<uint8_t>(i - start));
  }
}

enum class TEncoding { SingleByte, Utf8, MultiByte };

TEncoding EncodingOf(uint32_t codePage, const uint8_t* bytes, int64_t count, const char16_t*& table) {
  table = nullptr;
  if (codePage == My_string_functions::Utf8CodePage || StartsWithUtf8Signature(bytes, count)) return TEncoding::Utf8;
  table = Wingenok::SingleByteCodePageTable(codePage);
  return table ? TEncoding::SingleByte : TEncoding::MultiByte;
}

int64_t Decode(uint32_t codePage, const uint8_t* bytes, int64_t count, char16_t* out,
               std::vector<My_string_functions::TDecodeRestart>* restarts) {
  if (restarts) restarts->clear();
  if (count <= 0 || !bytes) return 0;
  const char16_t* table;
  switch (EncodingOf(codePage, bytes, count, table)) {
    case TEncoding::SingleByte:
      for (int64_t i = 0; i < count; ++i) out[i] = table[bytes[i]];
      return count;
    case TEncoding::Utf8: {
      TUnitSink sink(out, count, nullptr, restarts);
      DecodeUtf8(bytes, 0, count, sink);
      return sink.Units();
    }
    case TEncoding::MultiByte: break;
  }
  TUnitSink sink(out, count, nullptr, restarts);
  DecodeMultiByte(codePage, bytes, 0, count, sink);
  return sink.Units();
}

}  // namespace

namespace Wingenok {

const char16_t* SingleByteCodePageTable(uint32_t codePage) {
  static std::mutex guard;
  static std::map<uint32_t, std::unique_ptr<ByteTable>> tables;  // null: multi-byte
  const uint32_t cp = codePage == 0 ? 1252 : codePage;
  if (cp == My_string_functions::Utf8CodePage) return nullptr;
  std::lock_guard lock(guard);
  auto it = tables.find(cp);
  if (it == tables.end()) {
    ConverterPtr c = OpenCodePage(cp);
    it = tables.emplace(cp, ucnv_getMaxCharSize(c.get()) == 1 ? BuildByteTable(c.get(), cp) : nullptr).first;
  }
  return it->second ? it->second->data() : nullptr;
}

}  // namespace Wingenok

namespace My_string_functions {

Rtl::String ConvertedToWideString(uint32_t codePage, const uint8_t* bytes, int64_t count) {
  // No byte gives more than one unit.
  Rtl::String out(static_cast<size_t>(std::max<int64_t>(0, count)), u'\0');
  out.resize(static_cast<size_t>(Decode(codePage, bytes, count, out.data(), nullptr)));
  return out;
}

int64_t ConvertInto(uint32_t codePage, const uint8_t* bytes, int64_t count, char16_t* out,
                    std::vector<TDecodeRestart>& restarts) {
  return Decode(codePage, bytes, count, out, &restarts);
}

int64_t UnitsBeforeByte(uint32_t codePage, const uint8_t* bytes, int64_t count,
                        const std::vector<TDecodeRestart>& restarts, int64_t byte) {
  if (restarts.empty()) return byte;
  // The stretch that holds the byte, decoded again with each unit's bytes.
  const auto after = std::upper_bound(restarts.begin(), restarts.end(), byte,
                                      [](int64_t b, const TDecodeRestart& r) { return b < r.Byte; });
  const auto k = static_cast<size_t>(std::max<std::ptrdiff_t>(0, after - restarts.begin() - 1));
  const TDecodeRestart from = restarts[k];
  const bool last = k + 1 == restarts.size();
  const int64_t to = last ? count : restarts[k + 1].Byte;
  std::vector<uint8_t> widths;
  std::vector<char16_t> units(static_cast<size_t>(to - from.Byte) + 16);
  TUnitSink sink(units.data(), static_cast<int64_t>(units.size()), &widths, nullptr);
  const char16_t* table;
  if (EncodingOf(codePage, bytes, count, table) == TEncoding::Utf8) DecodeUtf8(bytes, from.Byte, to, sink);
  else DecodeMultiByte(codePage, bytes, from.Byte, to, sink);
  int64_t unit = from.Unit, at = from.Byte;
  size_t i = 0;
  while (i < widths.size() && at + widths[i] <= byte) at += widths[i++];
  unit += static_cast<int64_t>(i);
  // Past the text's end, one unit per byte.
  if (last && i == widths.size()) return unit + std::max<int64_t>(0, byte - at);
  return unit;
}

bool IsUTF8Signature(const uint8_t* bytes, int64_t count) { return StartsWithUtf8Signature(bytes, count); }

}  // namespace My_string_functions
