#include "CodePageDetection.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <uchardet.h>
#include <unicode/uchar.h>
#include <unicode/ucsdet.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include "My_string_functions.h"

namespace CodePageDetection {

namespace {

struct TUchardetCloser {
  void operator()(uchardet_t d) const { uchardet_delete(d); }
};
struct TUcsdetCloser {
  void operator()(UCharsetDetector* d) const { ucsdet_close(d); }
};

// A detector's answer, by its name, to the page of the same script that a
// language can select: the loader reads no other 8-bit encoding, and the
// Windows page is the superset of the ISO page of its script where one is.
struct TNamedPage {
  std::string_view name;
  uint32_t page;
};
constexpr TNamedPage kPagesByName[] = {
    {"SHIFT_JIS", 932},     {"EUC-JP", 932},        {"ISO-2022-JP", 932}, {"GB18030", 936},
    {"GB2312", 936},        {"HZ-GB-2312", 936},    {"ISO-2022-CN", 936}, {"EUC-KR", 949},
    {"ISO-2022-KR", 949},   {"UHC", 949},           {"BIG5", 950},        {"EUC-TW", 950},
    {"TIS-620", 874},       {"ISO-8859-11", 874},   {"WINDOWS-874", 874}, {"ISO-8859-1", 1252},
    {"ISO-8859-15", 1252},  {"ISO-8859-2", 1250},   {"IBM852", 1250},     {"MAC-CENTRALEUROPE", 1250},
    {"ISO-8859-16", 1250},  {"ISO-8859-5", 1251},   {"KOI8-R", 1251},     {"IBM855", 1251},
    {"IBM866", 1251},       {"MAC-CYRILLIC", 1251}, {"ISO-8859-7", 1253}, {"ISO-8859-8", 1255},
    {"ISO-8859-8-I", 1255}, {"ISO-8859-9", 1254},   {"ISO-8859-6", 1256}, {"ISO-8859-4", 1257},
    {"ISO-8859-13", 1257},  {"ISO-8859-10", 1257},  {"VISCII", 1258},
};

// The pages a language can select, in the order they are tried when no
// detector names one.
constexpr uint32_t kPages[] = {1252, 1250, 1251, 1253, 1254, 1257, 1258, 1255, 1256, 874, 932, 936, 949, 950};

bool IsPage(uint32_t page) { return std::find(std::begin(kPages), std::end(kPages), page) != std::end(kPages); }

uint32_t PageOfName(std::string_view name) {
  std::string upper(name);
  std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
  if (upper.starts_with("WINDOWS-")) {
    const uint32_t page = static_cast<uint32_t>(std::atoi(upper.c_str() + 8));
    return IsPage(page) ? page : 0;
  }
  for (const TNamedPage& p : kPagesByName)
    if (p.name == upper) return p.page;
  return 0;
}

bool StartsWith(const uint8_t* bytes, int64_t count, std::initializer_list<uint8_t> prefix) {
  return count >= static_cast<int64_t>(prefix.size()) && std::equal(prefix.begin(), prefix.end(), bytes);
}

bool IsAscii(const uint8_t* bytes, int64_t count) {
  return std::all_of(bytes, bytes + count, [](uint8_t b) { return b < 0x80; });
}

// Characters beyond ASCII when the bytes are well-formed UTF-8 but for a
// character cut at the end; -1 when they are not.
int64_t Utf8CharactersBeyondAscii(const uint8_t* bytes, int64_t count) {
  int64_t beyond = 0;
  for (int64_t i = 0; i < count;) {
    if (bytes[i] < 0x80) {
      ++i;
      continue;
    }
    const int64_t start = i;
    UChar32 c;
    U8_NEXT(bytes, i, count, c);
    if (c < 0) {
      // Well-formed up to a character cut at the end.
      const int64_t needed = 1 + U8_COUNT_TRAIL_BYTES(bytes[start]);
      const bool cut = needed > 1 && count - start < needed &&
                       std::all_of(bytes + start + 1, bytes + count, [](uint8_t b) { return (b & 0xC0) == 0x80; });
      return cut ? beyond : -1;
    }
    ++beyond;
  }
  return beyond;
}

// UTF-16 without a mark shows in the high bytes of its units: zero for
// ASCII, and 0x01 to 0x1F for the alphabets below U+2000, bytes that 8-bit
// texts hardly hold but for tabs and line breaks. They stand on one side of
// the units, and the units must be well-formed in that byte order.
uint32_t Utf16ByItsHighBytes(const uint8_t* bytes, int64_t count, int32_t& confidence) {
  const int64_t units = count / 2;
  if (units == 0) return 0;
  const auto isHigh = [](uint8_t b) { return b < 0x20 && b != '\t' && b != '\n' && b != '\r'; };
  // Per side (first or second byte of the units): zero bytes, and bytes
  // that could be high.
  int64_t zeros[2] = {0, 0}, high[2] = {0, 0};
  for (int64_t i = 0; i < 2 * units; ++i) {
    zeros[i & 1] += bytes[i] == 0;
    high[i & 1] += isHigh(bytes[i]);
  }
  const int side = high[1] > high[0] ? 1 : 0;
  const bool littleEndian = side == 1;
  // Some ASCII, with hardly a zero on the other side (NUL units end a
  // text), or mostly an alphabet's high bytes.
  const bool ascii = zeros[side] * 10 >= units && zeros[1 - side] * 20 <= zeros[side];
  const bool alphabet = high[side] * 10 >= units * 4 && high[side] >= 2 * high[1 - side];
  if (!ascii && !alphabet) return 0;
  for (int64_t i = 0; i < units; ++i) {
    const auto unit = [&](int64_t k) {
      return littleEndian ? static_cast<uint32_t>(bytes[2 * k] | (bytes[2 * k + 1] << 8))
                          : static_cast<uint32_t>((bytes[2 * k] << 8) | bytes[2 * k + 1]);
    };
    const uint32_t u = unit(i);
    if (u >= 0xD800 && u <= 0xDBFF) {
      if (i + 1 == units) break;  // cut at the end
      const uint32_t next = unit(i + 1);
      if (next < 0xDC00 || next > 0xDFFF) return 0;
      ++i;
    } else if ((u >= 0xDC00 && u <= 0xDFFF) || u == 0xFFFE || u == 0xFFFF) {
      return 0;
    }
  }
  confidence = high[side] * 10 >= units * 3 ? 100 : 90;
  return littleEndian ? Utf16LE : Utf16BE;
}

// How a page reads a text: the units that say it does not hold it (U+FFFD
// for a sequence it leaves undefined, but a lead byte cut at the end; C1
// controls and private use for bytes it leaves unassigned), and how many of
// the characters beyond ASCII it reads as letters or marks.
struct TReading {
  int64_t undefined = 0;
  int64_t beyondAscii = 0;
  int64_t letters = 0;
};

TReading Read(uint32_t page, const uint8_t* bytes, int64_t count) {
  const Rtl::String text = My_string_functions::ConvertedToWideString(page, bytes, count);
  TReading r;
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t u = text[i];
    if (u < 0x80) continue;
    const bool cutAtEnd = u == 0xFFFD && i + 1 == text.size();
    r.undefined += (u == 0xFFFD && !cutAtEnd) || (u <= 0x9F) || (u >= 0xE000 && u <= 0xF8FF);
    ++r.beyondAscii;
    r.letters += (U_GET_GC_MASK(u) & (U_GC_L_MASK | U_GC_M_MASK)) != 0;
  }
  return r;
}

// UTF-16 without mark and without ASCII (Chinese, Japanese): in one byte
// order every unit is a character of text (letter, mark, digit,
// punctuation, symbol, space or line break), and in the other not.
bool IsTextInByteOrder(const uint8_t* bytes, int64_t units, bool littleEndian) {
  constexpr uint32_t textCategories =
      U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK | U_GC_P_MASK | U_GC_S_MASK | U_GC_ZS_MASK;
  for (int64_t i = 0; i < units; ++i) {
    const auto unit = [&](int64_t k) {
      return littleEndian ? static_cast<UChar32>(bytes[2 * k] | (bytes[2 * k + 1] << 8))
                          : static_cast<UChar32>((bytes[2 * k] << 8) | bytes[2 * k + 1]);
    };
    UChar32 c = unit(i);
    if (U16_IS_LEAD(c) && i + 1 < units && U16_IS_TRAIL(unit(i + 1))) c = U16_GET_SUPPLEMENTARY(c, unit(++i));
    if (c == '\t' || c == '\n' || c == '\r') continue;
    if ((U_GET_GC_MASK(c) & textCategories) == 0) return false;
  }
  return true;
}

uint32_t Utf16AsText(const uint8_t* bytes, int64_t count) {
  const int64_t units = count / 2;
  if (units < 2) return 0;
  const bool little = IsTextInByteOrder(bytes, units, true), big = IsTextInByteOrder(bytes, units, false);
  if (little == big) return 0;
  return little ? Utf16LE : Utf16BE;
}

struct TCandidate {
  uint32_t page;
  int32_t confidence;
};

// Bytes that the single-byte pages share for typographic punctuation
// (quotes, dashes, ellipsis, no-break space, guillemets): they tell no page
// from another.
bool IsSharedPunctuation(uint8_t b) {
  return (b >= 0x91 && b <= 0x97) || b == 0x82 || b == 0x84 || b == 0x85 || b == 0x8B || b == 0x9B || b == 0xA0 ||
         b == 0xAB || b == 0xBB;
}

// The words of a text that hold bytes beyond ASCII, but for shared
// punctuation, one space apart: in a text of mostly ASCII (markup, names,
// English, quoted placeholders) they carry what tells the pages apart. Pairs
// stay whole, as no trail byte is a space or line break.
std::vector<uint8_t> WordsBeyondAscii(const uint8_t* bytes, int64_t count) {
  std::vector<uint8_t> out;
  const auto isBreak = [](uint8_t b) { return b == ' ' || b == '\t' || b == '\n' || b == '\r'; };
  for (int64_t i = 0; i < count;) {
    while (i < count && isBreak(bytes[i])) ++i;
    const int64_t start = i;
    bool telling = false;
    for (; i < count && !isBreak(bytes[i]); ++i) telling |= bytes[i] >= 0x80 && !IsSharedPunctuation(bytes[i]);
    if (!telling) continue;
    if (!out.empty()) out.push_back(' ');
    out.insert(out.end(), bytes + start, bytes + i);
  }
  return out;
}

// uchardet's answer, taken to be fairly sure.
void AddUchardet(const uint8_t* bytes, int64_t count, std::vector<TCandidate>& out) {
  const std::unique_ptr<std::remove_pointer_t<uchardet_t>, TUchardetCloser> detector(uchardet_new());
  if (!detector ||
      uchardet_handle_data(detector.get(), reinterpret_cast<const char*>(bytes), static_cast<size_t>(count)) != 0)
    return;
  uchardet_data_end(detector.get());
  if (const uint32_t page = PageOfName(uchardet_get_charset(detector.get()))) out.push_back({page, 80});
}

// ICU's matches, best first, with its confidence; below this one they are
// guesses that a page merely holds the bytes.
constexpr int32_t IcuSureEnough = 30;
void AddIcu(const uint8_t* bytes, int64_t count, std::vector<TCandidate>& out) {
  UErrorCode err = U_ZERO_ERROR;
  const std::unique_ptr<UCharsetDetector, TUcsdetCloser> detector(ucsdet_open(&err));
  if (U_FAILURE(err)) return;
  ucsdet_setText(detector.get(), reinterpret_cast<const char*>(bytes),
                 static_cast<int32_t>(std::min<int64_t>(count, INT32_MAX)), &err);
  int32_t found = 0;
  const UCharsetMatch** matches = ucsdet_detectAll(detector.get(), &found, &err);
  if (U_FAILURE(err)) return;
  for (int32_t k = 0; k < found; ++k) {
    const char* name = ucsdet_getName(matches[k], &err);
    const int32_t confidence = ucsdet_getConfidence(matches[k], &err);
    if (U_FAILURE(err)) return;
    if (const uint32_t page = PageOfName(name); page && confidence >= IcuSureEnough) out.push_back({page, confidence});
  }
}

TDetectedCodePage EightBitPage(const uint8_t* bytes, int64_t count) {
  std::vector<TCandidate> named;
  // The words beyond ASCII first where the rest would drown them.
  const std::vector<uint8_t> words = WordsBeyondAscii(bytes, count);
  if (!words.empty() && static_cast<int64_t>(words.size()) * 2 < count)
    AddUchardet(words.data(), static_cast<int64_t>(words.size()), named);
  AddUchardet(bytes, count, named);
  const size_t fromUchardet = named.size();
  AddIcu(bytes, count, named);
  // A page both detectors name is surer.
  auto confidenceOf = [&](const TCandidate& c) {
    const auto byUchardet = named.begin() + static_cast<std::ptrdiff_t>(fromUchardet);
    int32_t icu = 0;
    for (auto k = byUchardet; k != named.end(); ++k)
      if (k->page == c.page) icu = std::max(icu, k->confidence);
    const bool both =
        icu > 0 && std::any_of(named.begin(), byUchardet, [&](const TCandidate& u) { return u.page == c.page; });
    return both ? std::max(95, icu) : std::max(c.confidence, icu);
  };
  // The first page named that holds every character.
  for (const TCandidate& c : named)
    if (Read(c.page, bytes, count).undefined == 0) return {c.page, false, confidenceOf(c)};
  if (const uint32_t utf16 = Utf16AsText(bytes, count)) return {utf16, false, 60};
  // Else of the pages that hold them, the one that reads most of them as
  // letters (a wrong page reads many as symbols); else the one that holds
  // most.
  uint32_t best = 0, fewest = 1252;
  double bestLetters = -1;
  int64_t fewestUndefined = INT64_MAX;
  for (uint32_t page : kPages) {
    const TReading r = Read(page, bytes, count);
    const double letters = static_cast<double>(r.letters) / static_cast<double>(std::max<int64_t>(1, r.beyondAscii));
    if (r.undefined == 0 && letters > bestLetters) {
      best = page;
      bestLetters = letters;
    }
    if (r.undefined < fewestUndefined) {
      fewestUndefined = r.undefined;
      fewest = page;
    }
  }
  return best ? TDetectedCodePage{best, false, 20} : TDetectedCodePage{fewest, false, 5};
}

}  // namespace

TDetectedCodePage DetectCodePage(const uint8_t* bytes, int64_t count) {
  if (!bytes || count <= 0) return {1252, false, 100};
  if (StartsWith(bytes, count, {0xFF, 0xFE})) return {Utf16LE, true, 100};
  if (StartsWith(bytes, count, {0xFE, 0xFF})) return {Utf16BE, true, 100};
  if (StartsWith(bytes, count, {0xEF, 0xBB, 0xBF})) return {Utf8, true, 100};
  int32_t confidence = 0;
  if (const uint32_t utf16 = Utf16ByItsHighBytes(bytes, count, confidence)) return {utf16, false, confidence};
  // Every page reads ASCII alike; 1252's is the quickest to load.
  if (IsAscii(bytes, count)) return {1252, false, 100};
  if (const int64_t beyond = Utf8CharactersBeyondAscii(bytes, count); beyond > 0)
    return {Utf8, false, static_cast<int32_t>(std::min<int64_t>(100, 70 + 10 * beyond))};
  return EightBitPage(bytes, count);
}

}  // namespace CodePageDetection
