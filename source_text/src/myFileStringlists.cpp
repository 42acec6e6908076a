#include "myFileStringlists.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <limits>
#include <memory>
#include <string>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__linux__)
#include <sys/mman.h>
#endif
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "My_string_functions.h"
#include "Utf8_unit.h"
#include "bare_assemb2.h"
#include "rtl/Exception.h"
#include "rtl/Paths.h"
#include "rtl/ResourceStrings.h"
#include "rtl/UpdateScope.h"

// UTF-16 text is read straight into char16_t buffers.
static_assert(std::endian::native == std::endian::little, "little-endian hosts only");

namespace myFileStringlists {

namespace {

const Rtl::TResourceString _QXSourceTextTooLarge = {"_QXSourceTextTooLarge",
                                                    u"Source text too large (2 GiB or more): "};

constexpr char16_t EncryptedExtension[] = u".QXencrypted";
constexpr int32_t HeaderUnits = Wingenok::SourceTextHeaderUnits;
constexpr int32_t HeaderBytes = 2 * HeaderUnits;
constexpr int32_t MarkBytes = 2;
constexpr size_t InitialParaStarts = 300;
constexpr size_t ParaStartsStep = 100;
constexpr char16_t HeaderEnd = 0xFFFF;
// Bytes of an 8-bit text read from a stream at a time: small enough to stay
// in the cache while they are widened.
constexpr int64_t BlockBytes = int64_t{1} << 18;
// Bytes of a text whose encoding is to be found that the detectors read.
constexpr int64_t DetectionBytes = int64_t{1} << 16;
// Units of a text sampled to size the line tables before the split.
constexpr size_t SampleUnits = size_t{1} << 20;

// The first unit at or after p that ends a line (NUL, LF or CR), or end.
const char16_t* FindLineEnd(const char16_t* p, const char16_t* end) {
#if defined(__SSE2__)
  const __m128i lf = _mm_set1_epi16(10), cr = _mm_set1_epi16(13), nul = _mm_setzero_si128();
  for (; end - p >= 8; p += 8) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i hit =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(v, lf), _mm_cmpeq_epi16(v, cr)), _mm_cmpeq_epi16(v, nul));
    if (const int bits = _mm_movemask_epi8(hit)) return p + std::countr_zero(static_cast<unsigned>(bits)) / 2;
  }
#endif
  while (p != end && *p != 0 && *p != 10 && *p != 13) ++p;
  return p;
}

// Bytes to units through a single-byte page's table; runs of ASCII bytes,
// which every such page maps to themselves, are widened 16 at a time.
void Widen(const uint8_t* from, size_t n, char16_t* to, const char16_t* table, bool asciiIsAscii) {
  size_t i = 0;
#if defined(__SSE2__)
  if (asciiIsAscii) {
    const __m128i zero = _mm_setzero_si128();
    while (n - i >= 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), _mm_unpacklo_epi8(v, zero));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i + 8), _mm_unpackhi_epi8(v, zero));
      // Then the bytes above ASCII through the table.
      for (auto high = static_cast<unsigned>(_mm_movemask_epi8(v)); high != 0; high &= high - 1) {
        const size_t k = i + static_cast<size_t>(std::countr_zero(high));
        to[k] = table[from[k]];
      }
      i += 16;
    }
  }
#else
  (void)asciiIsAscii;
#endif
  for (; i < n; ++i) to[i] = table[from[i]];
}

bool MapsAsciiToItself(const char16_t* table) {
  for (int b = 0; b < 0x80; ++b)
    if (table[b] != b) return false;
  return true;
}

char16_t Swapped(char16_t u) { return static_cast<char16_t>((u << 8) | (u >> 8)); }

#if defined(__linux__)
// Texts from this size on are mapped in huge pages where the system offers
// them: a fault per 4 KiB page cost more than the whole conversion.
constexpr size_t HugePageBytes = size_t{2} << 20;

char16_t* MapHugePages(size_t bytes, bool populate) {
  const size_t mapped = bytes + HugePageBytes;
  void* const p = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) return nullptr;
  // Huge pages need an aligned range: the slack before and after goes back.
  const auto at = reinterpret_cast<uintptr_t>(p);
  const uintptr_t aligned = (at + HugePageBytes - 1) & ~(uintptr_t{HugePageBytes} - 1);
  if (aligned > at) munmap(p, aligned - at);
  if (const size_t tail = at + mapped - (aligned + bytes); tail > 0)
    munmap(reinterpret_cast<void*>(aligned + bytes), tail);
  madvise(reinterpret_cast<void*>(aligned), bytes, MADV_HUGEPAGE);
#if defined(MADV_POPULATE_WRITE)
  // One call maps every page that is about to be written (where huge pages
  // are not to be had, still far cheaper than a fault per page).
  if (populate) madvise(reinterpret_cast<void*>(aligned), bytes, MADV_POPULATE_WRITE);
#else
  (void)populate;
#endif
  return reinterpret_cast<char16_t*>(aligned);
}
#endif

// A text of up to n units (one more for a closing NUL) that the list's
// lines can share: not zeroed, as it is overwritten at once; filled when
// all n units are about to be written.
std::shared_ptr<char16_t[]> NewText(size_t n, bool filled = true) {
#if defined(__linux__)
  // Whole huge pages, so that every range given back starts on a page.
  if (const size_t bytes = ((n + 1) * sizeof(char16_t) + HugePageBytes - 1) & ~(HugePageBytes - 1);
      bytes >= 4 * HugePageBytes)
    if (char16_t* p = MapHugePages(bytes, filled)) return {p, [bytes](char16_t* q) { munmap(q, bytes); }};
#else
  (void)filled;
#endif
  return std::make_shared_for_overwrite<char16_t[]>(n + 1);
}

std::shared_ptr<const char16_t> Shared(const std::shared_ptr<char16_t[]>& text) { return {text, text.get()}; }

// The first 0xFFFF of the header, up to its NUL, ends its text.
void CutHeaderAtEnd(char16_t* header) {
  for (int32_t i = 0; i < HeaderUnits && header[i]; ++i)
    if (header[i] == HeaderEnd) {
      header[i] = 0;
      return;
    }
}

// A text is read from a regular file only: opening a FIFO would wait for a
// writer that may never come, and a device has no size to read (/dev/zero
// never ends). Looked at without waiting, before the file is opened to read.
struct stat RegularFileToRead(const Rtl::String& fileName) {
  const int fd = ::open(Rtl::ToUtf8(fileName).c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) throw Rtl::EFOpenError(Rtl::FileErrorText(u"Cannot open file", fileName, errno));
  struct stat st {};
  const int error = ::fstat(fd, &st) == 0 ? 0 : errno;
  ::close(fd);
  if (error != 0) throw Rtl::EFOpenError(Rtl::FileErrorText(u"Cannot open file", fileName, error));
  if (S_ISDIR(st.st_mode)) throw Rtl::EFOpenError(Rtl::FileErrorText(u"Cannot open file", fileName, EISDIR));
  if (!S_ISREG(st.st_mode)) throw Rtl::EFOpenError(u"Cannot open file \"" + fileName + u"\": not a regular file");
  // Sizes and offsets of a text are 32-bit.
  if (st.st_size > std::numeric_limits<int32_t>::max())
    throw Rtl::EFOpenError(Rtl::FileErrorText(u"Cannot open file", fileName, EFBIG));
  return st;
}

}  // namespace

TQXSourceTextFileStringList::TQXSourceTextFileStringList(uint32_t ALanguage) { SetLanguage(ALanguage); }

TQXSourceTextFileStringList::~TQXSourceTextFileStringList() {
  fBusy.Retire();
  source_text_para_starts.clear();
}

void TQXSourceTextFileStringList::SetLanguage(uint32_t value) {
  if (value == fLCID) return;
  // LanguageAuto has no page until a text is loaded.
  fCodepage = value == LanguageAuto ? 0 : static_cast<int32_t>(Wingenok::LCIDToCodePage(value));
  fLCID = value;
}

void TQXSourceTextFileStringList::LoadFromFile(const Rtl::String& FileName) {
  const Rtl::TOperationScope busy(fBusy, u"LoadFromFile");
  const struct stat checked = RegularFileToRead(FileName);
  encrypted = Rtl::ExtractFileExt(FileName) == EncryptedExtension;
  Rtl::TFileStream stream(FileName, Rtl::fmOpenRead | Rtl::fmShareDenyWrite);
  struct stat opened {};
  if (::fstat(stream.Handle(), &opened) != 0 || opened.st_dev != checked.st_dev || opened.st_ino != checked.st_ino)
    throw Rtl::EFOpenError(u"Cannot open file \"" + FileName + u"\": replaced while it was opened");
  LoadStream(stream);
}

void TQXSourceTextFileStringList::LoadFromStream(Rtl::TStream& Stream) {
  const Rtl::TOperationScope busy(fBusy, u"LoadFromStream");
  LoadStream(Stream);
}

void TQXSourceTextFileStringList::LoadStream(Rtl::TStream& Stream) {
  const Rtl::TUpdateScope update(*this);
  source_text_para_starts.clear();
  fByteMap = {};
  const int64_t start = Stream.Position();
  const int64_t size = std::max<int64_t>(0, Stream.Size() - start);
  if (size > std::numeric_limits<int32_t>::max())
    throw Rtl::Exception(Rtl::LoadResString(_QXSourceTextTooLarge) + Rtl::IntToStr(size));
  Size_in_Bytes = static_cast<int32_t>(size);

  uint8_t mark[MarkBytes] = {0, 0};
  const int64_t got = Stream.Read(mark, MarkBytes);
  if (got == MarkBytes && ((mark[0] == 0xFF && mark[1] == 0xFE) || (mark[0] == 0xFE && mark[1] == 0xFF))) {
    SaveUnicode = true;
    const bool bigEndian = mark[0] == 0xFE;
    fDetected = {bigEndian ? CodePageDetection::Utf16BE : CodePageDetection::Utf16LE, true, 100};
    if (encrypted) LoadEnciphered(Stream, start, bigEndian);
    else LoadUnicode(Stream, bigEndian, MarkBytes);
    return;
  }
  Stream.Seek(-got, Rtl::TSeekOrigin::soCurrent);
  if (fLCID == LanguageAuto) {
    fDetected = Detect(Stream);
    const uint32_t found = fDetected.CodePage;
    if (found == CodePageDetection::Utf16LE || found == CodePageDetection::Utf16BE) {
      SaveUnicode = true;
      LoadUnicode(Stream, found == CodePageDetection::Utf16BE, 0);
      return;
    }
    fCodepage = static_cast<int32_t>(found);
  } else {
    fDetected = {fCodepage == 0 ? 1252u : static_cast<uint32_t>(fCodepage), false, 100};
  }
  SaveUnicode = false;
  LoadEightBit(Stream);
}

// The detectors read the text's first stretch; where that is all ASCII (a
// header, markup, English), the first stretch that is not.
CodePageDetection::TDetectedCodePage TQXSourceTextFileStringList::Detect(Rtl::TStream& Stream) const {
  const int64_t start = Stream.Position();
  std::vector<uint8_t> stretch(static_cast<size_t>(std::min<int64_t>(Size_in_Bytes, DetectionBytes)));
  int64_t got = Stream.Read(stretch.data(), static_cast<int64_t>(stretch.size()));
  const auto isAscii = [&] {
    return std::all_of(stretch.begin(), stretch.begin() + got, [](uint8_t b) { return b < 0x80; });
  };
  auto found = CodePageDetection::DetectCodePage(stretch.data(), got);
  // Stretches start after ASCII bytes, so on a character of every page.
  const bool plainAscii = found.CodePage == 1252 && isAscii();
  while (plainAscii && got == static_cast<int64_t>(stretch.size()) &&
         (got = Stream.Read(stretch.data(), static_cast<int64_t>(stretch.size()))) > 0) {
    if (isAscii()) continue;
    found = CodePageDetection::DetectCodePage(stretch.data(), got);
    break;
  }
  Stream.SetPosition(start);
  return found;
}

// The units are read straight into the text the lines share.
void TQXSourceTextFileStringList::LoadUnicode(Rtl::TStream& Stream, bool bigEndian, int32_t markBytes) {
  fMarkBytes = markBytes;
  const auto units = static_cast<size_t>(Size_in_Bytes - markBytes) / 2;  // an odd last byte is not text
  const auto text = NewText(units);
  Stream.ReadBuffer(text.get(), static_cast<int64_t>(units) * 2);
  if (bigEndian) std::transform(text.get(), text.get() + units, text.get(), Swapped);
  text[units] = 0;
  SplitText(Shared(text), text.get(), text.get() + units);
}

// The whole text is read, byte-swapped and deciphered; its header is read
// again as stored, so a big-endian file's header keys the cipher unswapped.
void TQXSourceTextFileStringList::LoadEnciphered(Rtl::TStream& Stream, int64_t start, bool bigEndian) {
  fMarkBytes = MarkBytes;
  // Too short to hold the mark, the header and any body.
  if (Size_in_Bytes <= MarkBytes + HeaderBytes) {
    SetTextP(nullptr);
    return;
  }
  const auto units = static_cast<size_t>(Size_in_Bytes - MarkBytes) / 2;
  const auto text = NewText(units);
  Stream.ReadBuffer(text.get(), static_cast<int64_t>(units) * 2);
  text[units] = 0;
  char16_t* const body = text.get() + HeaderUnits;
  if (bigEndian) {
    Wingenok::StrSwapByteOrder(text.get());
    // A NUL in the header stopped that swap before the body.
    if (std::find(text.get(), body, u'\0') != body) Wingenok::StrSwapByteOrder(body);
  }
  const int64_t resume = Stream.Position();
  char16_t header[HeaderUnits + 1] = {};
  Stream.SetPosition(start + MarkBytes);
  Stream.ReadBuffer(header, HeaderBytes);
  CutHeaderAtEnd(header);
  Wingenok::IsItWordBufNuncaMuda(header);
  Wingenok::StagedIsIt(body, header, fCipherArgument);
  Stream.SetPosition(resume);
  SplitText(Shared(text), body, text.get() + units);
}

void TQXSourceTextFileStringList::LoadEightBit(Rtl::TStream& Stream) {
  uint8_t opening[3] = {};
  const int64_t got = Stream.Read(opening, sizeof opening);
  Stream.Seek(-got, Rtl::TSeekOrigin::soCurrent);
  const bool utf8 = My_string_functions::IsUTF8Signature(opening, got);
  const auto count = static_cast<size_t>(Size_in_Bytes);
  // A single-byte page maps byte for byte: the bytes are widened block by
  // block as they are read, through the page's table.
  if (const char16_t* table = Wingenok::SingleByteCodePageTable(static_cast<uint32_t>(fCodepage)); table && !utf8) {
    const auto text = NewText(count);
    const bool asciiIsAscii = MapsAsciiToItself(table);
    const std::unique_ptr<uint8_t[]> block(
        new uint8_t[static_cast<size_t>(std::min<int64_t>(BlockBytes, Size_in_Bytes)) + 1]);
    for (size_t done = 0; done < count;) {
      const size_t n = std::min(count - done, static_cast<size_t>(BlockBytes));
      Stream.ReadBuffer(block.get(), static_cast<int64_t>(n));
      Widen(block.get(), n, text.get() + done, table, asciiIsAscii);
      done += n;
    }
    text[count] = 0;
    SplitText(Shared(text), text.get(), text.get() + count);
    return;
  }
  // Other texts are decoded whole; their bytes are kept, so that a byte
  // offset finds its unit by decoding again the one stretch that holds it.
  const std::shared_ptr<uint8_t[]> bytes(new uint8_t[count]);
  Stream.ReadBuffer(bytes.get(), static_cast<int64_t>(count));
  // Characters of several bytes give fewer units than bytes.
  const auto text = NewText(count, false);
  std::vector<My_string_functions::TDecodeRestart> restarts;
  const auto units = static_cast<size_t>(My_string_functions::ConvertInto(static_cast<uint32_t>(fCodepage), bytes.get(),
                                                                          Size_in_Bytes, text.get(), restarts));
  text[units] = 0;
  if (!restarts.empty()) fByteMap = {bytes, static_cast<uint32_t>(fCodepage), std::move(restarts)};
  SplitText(Shared(text), text.get(), text.get() + units);
}

int64_t TQXSourceTextFileStringList::TByteMap::UnitsBefore(int64_t byte, int64_t count) const {
  if (!bytes) return byte;
  return My_string_functions::UnitsBeforeByte(codePage, bytes.get(), count, restarts, byte);
}

void TQXSourceTextFileStringList::SetTextP(const char16_t* P) {
  if (!P) {
    SplitText(nullptr, nullptr, nullptr);
    return;
  }
  const size_t units = std::char_traits<char16_t>::length(P);
  const auto text = NewText(units);
  std::copy(P, P + units + 1, text.get());
  SplitText(Shared(text), text.get(), text.get() + units);
}

void TQXSourceTextFileStringList::StoreParaStart(int32_t n, int64_t offset) {
  auto& table = source_text_para_starts;
  const auto needed = static_cast<size_t>(n);
  if (table.size() < needed) [[unlikely]] {
    // The length grows in steps of 100; the storage doubles so that texts of
    // millions of lines stay linear.
    if (table.capacity() < table.size() + ParaStartsStep)
      table.reserve(std::max(table.capacity() * 2, needed + ParaStartsStep));
    table.resize(table.size() + ParaStartsStep, 0);
  }
  table[needed - 1] = static_cast<int32_t>(offset);
}

// Lines end at NUL, LF or CR. Each break (CR LF, lone CR, lone LF) stores
// the offset where the next line starts; every break after the first in a
// run adds an empty line. Offsets count from the text's first unit S
// (UTF-16: bytes of the file, mark included). The lines stay spans of the
// text, which the list keeps.
void TQXSourceTextFileStringList::SplitText(std::shared_ptr<const char16_t> holder, const char16_t* S,
                                            const char16_t* end) {
  const Rtl::TUpdateScope update(*this);
  windows_format = false;
  fLinesEndingInBreak = 0;
  fSkippedSignature = 0;
  source_text_para_starts.resize(InitialParaStarts, 0);
  Clear();
  if (!S) return;

  const char16_t* const base = holder.get();
  const char16_t* cur = S;
  char16_t opening[4] = {};  // the first three units, NUL-terminated
  std::copy(S, S + std::min<std::ptrdiff_t>(3, end - S), opening);
  if (Utf8_unit::IsUTF8SignatureW(opening)) {
    cur += 3;
    fSkippedSignature = 3;
  }

  std::vector<TLineSpan> spans;
  {
    // Sized from the lines of a sample, so that large texts rarely regrow.
    const char16_t* const sampleEnd =
        cur + std::min<std::ptrdiff_t>(end - cur, static_cast<std::ptrdiff_t>(SampleUnits));
    size_t breaks = 0;
    for (const char16_t* p = cur; (p = FindLineEnd(p, sampleEnd)) != sampleEnd && *p; ++p) ++breaks;
    const auto estimate = static_cast<size_t>(static_cast<double>(breaks) * 1.05 * static_cast<double>(end - cur) /
                                              static_cast<double>(std::max<std::ptrdiff_t>(1, sampleEnd - cur))) +
                          16;
    spans.reserve(estimate);
    source_text_para_starts.reserve(estimate + InitialParaStarts);
  }
  auto peek = [&]() -> char16_t { return cur == end ? 0 : *cur; };

  int32_t n = 0;
  while (peek() != 0) {
    const char16_t* const lineStart = cur;
    cur = FindLineEnd(cur, end);
    spans.push_back({static_cast<uint32_t>(lineStart - base), static_cast<uint32_t>(cur - lineStart)});
    int64_t o = 0;
    char16_t u = 0;
    bool firstPass = true;
    do {
      ++n;
      if (!firstPass) spans.push_back({static_cast<uint32_t>(cur - base), 0});  // a further break of the run
      firstPass = false;
      Mykpsmall::MyYieldProcess();
      u = peek();
      fLinesEndingInBreak += u != 0;
      if (u == u'\r') {
        ++cur;
        windows_format = true;
        u = peek();
      }
      if (u == u'\n') ++cur;
      o = cur - S;
      if (SaveUnicode) o = 2 * o + fMarkBytes;
      StoreParaStart(n, o);
      u = peek();
    } while (u == u'\n' || u == u'\r');
    if (fProgressProc && Size_in_Bytes > 0) fProgressProc(static_cast<int32_t>(o * 100 / Size_in_Bytes));
  }
  AssignLineSpans(std::move(holder), std::move(spans));
}

int32_t TQXSourceTextFileStringList::RichedCharacterPosition(int32_t FileByte) const {
  // The table counts bytes for UTF-16 and units for 8-bit text.
  const int64_t units = SaveUnicode ? FileByte : fByteMap.UnitsBefore(FileByte, Size_in_Bytes);
  const auto key = static_cast<int32_t>(
      std::clamp<int64_t>(units, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
  int32_t c = SaveUnicode ? FileByte / 2 - fMarkBytes / 2 : key;
  if (windows_format) {
    const auto& table = source_text_para_starts;
    const int32_t linesBefore = bare_assemb2::ScanForIntBigger(key, table, static_cast<int32_t>(table.size()));
    const bool noneGreater = table.empty() || static_cast<uint32_t>(table[0]) <= static_cast<uint32_t>(key);
    // At or past the end every line's break lies before the offset.
    c -= (linesBefore == 0 && noneGreater) ? fLinesEndingInBreak : linesBefore;
  }
  // The skipped signature is not shown; an offset inside it is the text's start.
  if (fSkippedSignature > 0) c = std::max(0, c - fSkippedSignature);
  if (encrypted) c = std::max(0, c - (SaveUnicode ? HeaderUnits : HeaderBytes));
  return c;
}

std::vector<uint8_t> EncipheredSourceText(Rtl::StringView header, Rtl::StringView text, bool bigEndian,
                                          int32_t argument) {
  // The header as stored: its text, then 0xFFFF padding (0xFFFF reads the
  // same in both byte orders).
  char16_t stored[HeaderUnits + 1] = {};
  std::fill_n(stored, HeaderUnits, HeaderEnd);
  for (size_t i = 0; i < header.size() && i < static_cast<size_t>(HeaderUnits); ++i) {
    if (header[i] == 0 || header[i] == HeaderEnd) break;
    stored[i] = header[i];
  }
  // The reader keys the cipher with the header bytes read little-endian.
  char16_t key[HeaderUnits + 1] = {};
  for (int32_t i = 0; i < HeaderUnits; ++i) key[i] = bigEndian ? Swapped(stored[i]) : stored[i];
  CutHeaderAtEnd(key);
  Wingenok::IsItWordBufNuncaMuda(key);

  Rtl::String body(text.substr(0, std::min(text.size(), text.find(u'\0'))));
  Wingenok::StagedEncipher(body.data(), key, argument);

  std::vector<uint8_t> out;
  out.reserve(MarkBytes + HeaderBytes + 2 * body.size());
  auto put = [&](char16_t u) {
    const auto lo = static_cast<uint8_t>(u & 0xFF), hi = static_cast<uint8_t>(u >> 8);
    if (bigEndian) {
      out.push_back(hi);
      out.push_back(lo);
    } else {
      out.push_back(lo);
      out.push_back(hi);
    }
  };
  put(0xFEFF);
  for (int32_t i = 0; i < HeaderUnits; ++i) put(stored[i]);
  for (char16_t u : body) put(u);
  return out;
}

}  // namespace myFileStringlists
