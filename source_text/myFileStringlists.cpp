#include "myFileStringlists.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <iterator>
#include <limits>
#include <memory>
#include <numeric>
#include <string>
#include <type_traits>

#include "My_string_functions.h"
#include "Utf8_unit.h"
#include "bare_assemb2.h"
#include "rtl/Exception.h"
#include "rtl/Paths.h"
#include "rtl/ResourceStrings.h"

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
// Units read from a stream at a time: small enough to stay in the cache.
constexpr int64_t BlockUnits = int64_t{1} << 18;

// BeginUpdate/EndUpdate that closes also when an error leaves the scope.
class TUpdateBracket {
public:
  explicit TUpdateBracket(Rtl::TStrings& list) : list_(list) { list_.BeginUpdate(); }
  ~TUpdateBracket() { list_.EndUpdate(); }
  TUpdateBracket(const TUpdateBracket&) = delete;
  TUpdateBracket& operator=(const TUpdateBracket&) = delete;
private:
  Rtl::TStrings& list_;
};

struct TSameUnit {
  char16_t operator()(char16_t u) const { return u; }
};

// The UTF-16 unit of each byte of a single-byte code page.
struct TByteTable {
  const char16_t* table;
  // NUL, LF and CR are the bytes 0, 10 and 13 and no others, as in every
  // ASCII-based page, so line ends can be found in the bytes themselves.
  bool breaksAreAscii;
  char16_t operator()(uint8_t b) const { return table[b]; }
};

TByteTable MakeByteTable(const char16_t* table) {
  bool ascii = true;
  for (int b = 0; b < 256; ++b) {
    const bool isBreakByte = b == 0 || b == 10 || b == 13;
    const char16_t u = table[b];
    ascii = ascii && (isBreakByte ? u == b : (u != 0 && u != 10 && u != 13));
  }
  return {table, ascii};
}

// Line ends (NUL, LF, CR) are searched a word at a time: a lane of the word
// equals c exactly when the lane of (word ^ c * ones) is zero.
template <typename Lane>
struct TWordScan {
  static constexpr uint64_t ones = ~uint64_t{0} / static_cast<Lane>(~Lane{0});
  static constexpr uint64_t highs = ones << (8 * sizeof(Lane) - 1);
  static constexpr size_t lanes = sizeof(uint64_t) / sizeof(Lane);
  static bool HasZeroLane(uint64_t w) { return ((w - ones) & ~w & highs) != 0; }
  static bool HasLineEnd(const Lane* p) {
    uint64_t w;
    std::memcpy(&w, p, sizeof w);
    return HasZeroLane(w) || HasZeroLane(w ^ (ones * 10)) || HasZeroLane(w ^ (ones * 13));
  }
};

template <typename Lane>
const Lane* FindLineEndInLanes(const Lane* p, const Lane* end) {
  using Scan = TWordScan<Lane>;
  while (static_cast<size_t>(end - p) >= Scan::lanes && !Scan::HasLineEnd(p)) p += Scan::lanes;
  while (p != end && *p != 0 && *p != 10 && *p != 13) ++p;
  return p;
}

// The first unit at or after p that ends a line, or end.
template <typename Unit, typename ToUnit>
const Unit* FindLineEnd(const Unit* p, const Unit* end, ToUnit toUnit) {
  if constexpr (std::is_same_v<ToUnit, TSameUnit>) {
    return FindLineEndInLanes(p, end);
  } else {
    if constexpr (std::is_same_v<ToUnit, TByteTable>)
      if (toUnit.breaksAreAscii) return FindLineEndInLanes(p, end);
    for (char16_t u; p != end && (u = toUnit(*p)) != 0 && u != 10 && u != 13;) ++p;
    return p;
  }
}

// Walks units as the UTF-16 units they stand for, so that a line is built
// in one pass.
template <typename Unit, typename ToUnit>
struct TUnitIterator {
  using iterator_category = std::random_access_iterator_tag;
  using value_type = char16_t;
  using difference_type = std::ptrdiff_t;
  using pointer = const char16_t*;
  using reference = char16_t;
  const Unit* at;
  ToUnit toUnit;
  char16_t operator*() const { return toUnit(*at); }
  TUnitIterator& operator++() {
    ++at;
    return *this;
  }
  TUnitIterator operator++(int) {
    TUnitIterator before = *this;
    ++at;
    return before;
  }
  difference_type operator-(const TUnitIterator& other) const { return at - other.at; }
  bool operator==(const TUnitIterator& other) const { return at == other.at; }
};

template <typename Unit, typename ToUnit>
Rtl::String Mapped(const Unit* from, const Unit* to, ToUnit toUnit) {
  if constexpr (std::is_same_v<Unit, char16_t> && std::is_same_v<ToUnit, TSameUnit>)
    return Rtl::String(from, to);
  else
    return Rtl::String(TUnitIterator<Unit, ToUnit>{from, toUnit}, TUnitIterator<Unit, ToUnit>{to, toUnit});
}

char16_t Swapped(char16_t u) { return static_cast<char16_t>((u << 8) | (u >> 8)); }

// A text already in memory, handed out as one block.
template <typename Unit>
class TWholeText {
public:
  TWholeText(const Unit* begin, const Unit* end) : begin_(begin), end_(end) {}
  bool Next(const Unit*& begin, const Unit*& end) {
    if (begin_ == end_) return false;
    begin = begin_;
    end = end_;
    begin_ = end_;
    return true;
  }
private:
  const Unit* begin_;
  const Unit* end_;
};

// A stream's units read block by block (swapping the bytes of big-endian
// UTF-16), so that a large text is never held twice.
template <typename Unit>
class TStreamBlocks {
public:
  TStreamBlocks(Rtl::TStream& stream, int64_t units, bool swapBytes)
      : stream_(stream), remaining_(units), swap_(swapBytes),
        buffer_(new Unit[static_cast<size_t>(std::min(units, BlockUnits))]) {}
  bool Next(const Unit*& begin, const Unit*& end) {
    if (remaining_ <= 0) return false;
    const int64_t n = std::min(remaining_, BlockUnits);
    stream_.ReadBuffer(buffer_.get(), n * static_cast<int64_t>(sizeof(Unit)));
    remaining_ -= n;
    if constexpr (std::is_same_v<Unit, char16_t>)
      if (swap_) std::transform(buffer_.get(), buffer_.get() + n, buffer_.get(), Swapped);
    begin = buffer_.get();
    end = begin + n;
    return true;
  }
private:
  Rtl::TStream& stream_;
  int64_t remaining_;
  bool swap_;
  std::unique_ptr<Unit[]> buffer_;
};

// The first 0xFFFF of the header, up to its NUL, ends its text.
void CutHeaderAtEnd(char16_t* header) {
  for (int32_t i = 0; i < HeaderUnits && header[i]; ++i)
    if (header[i] == HeaderEnd) {
      header[i] = 0;
      return;
    }
}

}  // namespace

TQXSourceTextFileStringList::TQXSourceTextFileStringList(uint32_t ALanguage) { SetLanguage(ALanguage); }

TQXSourceTextFileStringList::~TQXSourceTextFileStringList() { source_text_para_starts.clear(); }

void TQXSourceTextFileStringList::SetLanguage(uint32_t value) {
  if (value == fLCID) return;
  fCodepage = static_cast<int32_t>(Wingenok::LCIDToCodePage(value));
  fLCID = value;
}

void TQXSourceTextFileStringList::LoadFromFile(const Rtl::String& FileName) {
  encrypted = Rtl::ExtractFileExt(FileName) == EncryptedExtension;
  Rtl::TFileStream stream(FileName, Rtl::fmOpenRead | Rtl::fmShareDenyWrite);
  LoadFromStream(stream);
}

void TQXSourceTextFileStringList::LoadFromStream(Rtl::TStream& Stream) {
  TUpdateBracket bracket(*this);
  source_text_para_starts.clear();
  fUnitOffsets.Clear();
  const int64_t start = Stream.Position();
  const int64_t size = std::max<int64_t>(0, Stream.Size() - start);
  if (size > std::numeric_limits<int32_t>::max())
    throw Rtl::Exception(Rtl::LoadResString(_QXSourceTextTooLarge) + Rtl::IntToStr(size));
  Size_in_Bytes = static_cast<int32_t>(size);

  uint8_t mark[MarkBytes] = {0, 0};
  const int64_t got = Stream.Read(mark, MarkBytes);
  if (got == MarkBytes && ((mark[0] == 0xFF && mark[1] == 0xFE) || (mark[0] == 0xFE && mark[1] == 0xFF))) {
    SaveUnicode = true;
    if (encrypted)
      LoadEnciphered(Stream, start, mark[0] == 0xFE);
    else
      LoadUnicode(Stream, mark[0] == 0xFE);
    return;
  }
  SaveUnicode = false;
  Stream.Seek(-got, Rtl::TSeekOrigin::soCurrent);
  LoadEightBit(Stream);
}

void TQXSourceTextFileStringList::LoadUnicode(Rtl::TStream& Stream, bool bigEndian) {
  const int64_t units = (Size_in_Bytes - MarkBytes) / 2;  // an odd last byte is not text
  TStreamBlocks<char16_t> blocks(Stream, units, bigEndian);
  SplitText<char16_t>(blocks, TSameUnit{}, units);
}

// The whole text is read, byte-swapped and deciphered; its header is read
// again as stored, so a big-endian file's header keys the cipher unswapped.
void TQXSourceTextFileStringList::LoadEnciphered(Rtl::TStream& Stream, int64_t start, bool bigEndian) {
  // Too short to hold the mark, the header and any body.
  if (Size_in_Bytes <= MarkBytes + HeaderBytes) {
    SetTextP(nullptr);
    return;
  }
  const auto units = static_cast<size_t>(Size_in_Bytes - MarkBytes) / 2;
  std::unique_ptr<char16_t[]> text(new char16_t[units + 1]);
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
  SetTextP(body);
}

void TQXSourceTextFileStringList::LoadEightBit(Rtl::TStream& Stream) {
  uint8_t opening[3] = {};
  const int64_t got = Stream.Read(opening, sizeof opening);
  Stream.Seek(-got, Rtl::TSeekOrigin::soCurrent);
  const bool utf8 = My_string_functions::IsUTF8Signature(opening, got);
  // A single-byte page maps byte for byte, so the bytes are split as they
  // are read, through the page's table.
  if (const char16_t* table = Wingenok::SingleByteCodePageTable(static_cast<uint32_t>(fCodepage)); table && !utf8) {
    TStreamBlocks<uint8_t> blocks(Stream, Size_in_Bytes, false);
    SplitText<uint8_t>(blocks, MakeByteTable(table), Size_in_Bytes);
    return;
  }
  const auto count = static_cast<size_t>(Size_in_Bytes);
  std::unique_ptr<uint8_t[]> bytes(new uint8_t[count]);
  Stream.ReadBuffer(bytes.get(), static_cast<int64_t>(count));
  std::vector<uint8_t> unitBytes;
  const Rtl::String text = My_string_functions::ConvertedToWideString(static_cast<uint32_t>(fCodepage), bytes.get(),
                                                                      Size_in_Bytes, unitBytes);
  bytes.reset();
  fUnitOffsets.Assign(std::move(unitBytes));
  SetTextP(text.c_str());
}

void TQXSourceTextFileStringList::TUnitOffsets::Assign(std::vector<uint8_t>&& unitBytes) {
  fUnitBytes = std::move(unitBytes);
  fCheckpoints.assign(1, 0);
  fCheckpoints.reserve(fUnitBytes.size() / Step + 1);
  int64_t bytes = 0;
  for (size_t i = 0; i + Step < fUnitBytes.size(); i += Step) {
    bytes += std::accumulate(fUnitBytes.begin() + static_cast<std::ptrdiff_t>(i),
                             fUnitBytes.begin() + static_cast<std::ptrdiff_t>(i + Step), int64_t{0});
    fCheckpoints.push_back(bytes);
  }
}

void TQXSourceTextFileStringList::TUnitOffsets::Clear() {
  fUnitBytes.clear();
  fCheckpoints.clear();
}

int64_t TQXSourceTextFileStringList::TUnitOffsets::UnitsBefore(int64_t byte) const {
  if (fUnitBytes.empty()) return byte;
  // The last checkpoint at or before the byte, then unit by unit.
  const auto after = std::upper_bound(fCheckpoints.begin(), fCheckpoints.end(), byte);
  const auto k = static_cast<size_t>(std::max<std::ptrdiff_t>(0, after - fCheckpoints.begin() - 1));
  size_t units = k * Step;
  int64_t bytes = fCheckpoints[k];
  while (units < fUnitBytes.size() && bytes + fUnitBytes[units] <= byte) bytes += fUnitBytes[units++];
  if (units == fUnitBytes.size()) return static_cast<int64_t>(units) + std::max<int64_t>(0, byte - bytes);
  return static_cast<int64_t>(units);
}

void TQXSourceTextFileStringList::SetTextP(const char16_t* P) {
  TWholeText<char16_t> whole(P, P ? P + std::char_traits<char16_t>::length(P) : P);
  SplitText<char16_t>(whole, TSameUnit{}, 0);
}

void TQXSourceTextFileStringList::StoreParaStart(int32_t n, int64_t offset) {
  auto& table = source_text_para_starts;
  const auto needed = static_cast<size_t>(n);
  if (table.size() < needed) {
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
// run adds an empty line. Offsets count from the text's first unit (UTF-16:
// bytes of the file, mark included).
template <typename Unit, typename ToUnit, typename Source>
void TQXSourceTextFileStringList::SplitText(Source& source, ToUnit toUnit, int64_t totalUnits) {
  TUpdateBracket bracket(*this);
  windows_format = false;
  fLinesEndingInBreak = 0;
  source_text_para_starts.resize(InitialParaStarts, 0);
  Clear();

  const Unit* blockStart = nullptr;
  const Unit* cur = nullptr;
  const Unit* end = nullptr;
  int64_t before = 0;  // units of the blocks before the current one
  bool sized = false;
  auto nextBlock = [&] {
    before += end - blockStart;
    if (before > 0 && !sized && totalUnits > before) {
      // Size the list from the lines of the first block.
      sized = true;
      Reserve(static_cast<size_t>(1.25 * Count() * static_cast<double>(totalUnits) / static_cast<double>(before)) + 16);
    }
    if (!source.Next(cur, end)) cur = end = nullptr;
    blockStart = cur;
    return cur != nullptr;
  };
  // The current unit; 0 at the text's end.
  auto peek = [&]() -> char16_t {
    if (cur == end && !nextBlock()) return 0;
    return toUnit(*cur);
  };
  auto position = [&] { return before + (cur - blockStart); };
  auto addLine = [this](Rtl::String&& line) {
    if (Sorted())
      Add(line);
    else
      AppendBulk(std::move(line));
  };

  fSkippedSignature = 0;
  if (!nextBlock()) return;
  char16_t opening[4] = {};  // the first three units, NUL-terminated
  for (int i = 0; i < 3 && cur + i != end; ++i) opening[i] = toUnit(cur[i]);
  if (Utf8_unit::IsUTF8SignatureW(opening)) {
    cur += 3;
    fSkippedSignature = 3;
  }

  int32_t n = 0;
  Rtl::String carried;  // the start of a line that runs on into the next block
  while (peek() != 0) {
    for (bool carrying = false;;) {
      const Unit* lineStart = cur;
      cur = FindLineEnd(cur, end, toUnit);
      if (cur != end) {
        if (!carrying) {
          addLine(Mapped(lineStart, cur, toUnit));
          break;
        }
        carried.append(TUnitIterator<Unit, ToUnit>{lineStart, toUnit}, TUnitIterator<Unit, ToUnit>{cur, toUnit});
      } else {
        carried.append(TUnitIterator<Unit, ToUnit>{lineStart, toUnit}, TUnitIterator<Unit, ToUnit>{cur, toUnit});
        carrying = true;
        if (nextBlock()) continue;
      }
      addLine(std::move(carried));
      carried.clear();
      break;
    }
    int64_t o = 0;
    char16_t u = 0;
    bool firstPass = true;
    do {
      ++n;
      if (!firstPass) addLine(Rtl::String());  // a further break of the run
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
      o = SaveUnicode ? 2 * position() + 2 : position();
      StoreParaStart(n, o);
      u = peek();
    } while (u == u'\n' || u == u'\r');
    if (fProgressProc && Size_in_Bytes > 0) fProgressProc(static_cast<int32_t>(o * 100 / Size_in_Bytes));
  }
}

int32_t TQXSourceTextFileStringList::RichedCharacterPosition(int32_t FileByte) const {
  // The table counts bytes for UTF-16 and units for 8-bit text.
  const int64_t units = SaveUnicode ? FileByte : fUnitOffsets.UnitsBefore(FileByte);
  const auto key = static_cast<int32_t>(std::clamp<int64_t>(units, std::numeric_limits<int32_t>::min(),
                                                            std::numeric_limits<int32_t>::max()));
  int32_t c = SaveUnicode ? FileByte / 2 - 1 : key;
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
