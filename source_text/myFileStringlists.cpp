#include "myFileStringlists.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <memory>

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

struct TByteTable {
  const char16_t* table;
  char16_t operator()(uint8_t b) const { return table[b]; }
};

// The first 0xFFFF of the header, up to its NUL, ends its text.
void CutHeaderAtEnd(char16_t* header) {
  for (int32_t i = 0; i < HeaderUnits && header[i]; ++i)
    if (header[i] == HeaderEnd) {
      header[i] = 0;
      return;
    }
}

char16_t Swapped(char16_t u) { return static_cast<char16_t>((u << 8) | (u >> 8)); }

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
  const int64_t start = Stream.Position();
  const int64_t size = std::max<int64_t>(0, Stream.Size() - start);
  if (size > std::numeric_limits<int32_t>::max())
    throw Rtl::Exception(Rtl::LoadResString(_QXSourceTextTooLarge) + Rtl::IntToStr(size));
  Size_in_Bytes = static_cast<int32_t>(size);

  uint8_t mark[MarkBytes] = {0, 0};
  const int64_t got = Stream.Read(mark, MarkBytes);
  if (got == MarkBytes && ((mark[0] == 0xFF && mark[1] == 0xFE) || (mark[0] == 0xFE && mark[1] == 0xFF))) {
    LoadUnicode(Stream, start, mark[0] == 0xFE);
    return;
  }
  Stream.Seek(-got, Rtl::TSeekOrigin::soCurrent);
  LoadEightBit(Stream);
}

void TQXSourceTextFileStringList::LoadUnicode(Rtl::TStream& Stream, int64_t start, bool bigEndian) {
  SaveUnicode = true;
  const size_t units = static_cast<size_t>(Size_in_Bytes - MarkBytes) / 2;
  std::unique_ptr<char16_t[]> text(new char16_t[units + 1]);
  Stream.ReadBuffer(text.get(), static_cast<int64_t>(units) * 2);
  text[units] = 0;
  if (bigEndian) Wingenok::StrSwapByteOrder(text.get());
  if (!encrypted) {
    SetTextP(text.get());
    return;
  }
  // Too short to hold the mark, the header and any body.
  if (Size_in_Bytes <= MarkBytes + HeaderBytes) {
    SetTextP(nullptr);
    return;
  }
  if (bigEndian && std::find(text.get(), text.get() + HeaderUnits, u'\0') != text.get() + HeaderUnits)
    Wingenok::StrSwapByteOrder(text.get() + HeaderUnits);  // the swap above stopped inside the header
  Decipher(Stream, start, text.get());
  SetTextP(text.get() + HeaderUnits);
}

// The header is read again as stored: a big-endian file's header keys the
// cipher unswapped.
void TQXSourceTextFileStringList::Decipher(Rtl::TStream& Stream, int64_t start, char16_t* text) {
  const int64_t resume = Stream.Position();
  char16_t header[HeaderUnits + 1] = {};
  Stream.SetPosition(start + MarkBytes);
  Stream.ReadBuffer(header, HeaderBytes);
  CutHeaderAtEnd(header);
  Wingenok::IsItWordBufNuncaMuda(header);
  Wingenok::StagedIsIt(text + HeaderUnits, header, fCipherArgument);
  Stream.SetPosition(resume);
}

void TQXSourceTextFileStringList::LoadEightBit(Rtl::TStream& Stream) {
  SaveUnicode = false;
  const auto count = static_cast<size_t>(Size_in_Bytes);
  std::unique_ptr<uint8_t[]> bytes(new uint8_t[count + 1]);
  Stream.ReadBuffer(bytes.get(), static_cast<int64_t>(count));
  bytes[count] = 0;
  // A single-byte page maps byte for byte, so the bytes are split in place
  // through the page's table instead of being converted into a second copy.
  if (const char16_t* table = Wingenok::SingleByteCodePageTable(static_cast<uint32_t>(fCodepage))) {
    TUpdateBracket bracket(*this);
    SplitText(bytes.get(), TByteTable{table});
    return;
  }
  const Rtl::String text =
      My_string_functions::ConvertedToWideString(static_cast<uint32_t>(fCodepage), bytes.get(), Size_in_Bytes);
  bytes.reset();
  SetTextP(text.c_str());
}

void TQXSourceTextFileStringList::SetTextP(const char16_t* P) {
  TUpdateBracket bracket(*this);
  SplitText(P, TSameUnit{});
}

template <typename Unit, typename ToUnit>
void TQXSourceTextFileStringList::AddLine(const Unit* from, const Unit* to, ToUnit toUnit) {
  Rtl::String line(static_cast<size_t>(to - from), u'\0');
  std::transform(from, to, line.begin(), toUnit);
  if (Sorted())
    Add(line);
  else
    AppendBulk(std::move(line));
}

void TQXSourceTextFileStringList::StoreParaStart(int32_t n, int64_t offset) {
  auto& table = source_text_para_starts;
  const auto needed = static_cast<size_t>(n);
  if (table.size() < needed) {
    // The length grows in steps of 100; the storage doubles so that texts of
    // millions of lines stay linear.
    if (table.capacity() < table.size() + ParaStartsStep) table.reserve(std::max(table.capacity() * 2, needed + ParaStartsStep));
    table.resize(table.size() + ParaStartsStep, 0);
  }
  table[needed - 1] = static_cast<int32_t>(offset);
}

template <typename Unit, typename ToUnit>
void TQXSourceTextFileStringList::SplitText(const Unit* P, ToUnit toUnit) {
  windows_format = false;
  fLinesEndingInBreak = 0;
  source_text_para_starts.resize(InitialParaStarts, 0);
  Clear();
  if (!P) return;
  const Unit* const S = P;
  const Unit* cur = P;
  if (toUnit(cur[0]) == 0xEF && toUnit(cur[1]) == 0xBB && toUnit(cur[2]) == 0xBF) cur += 3;
  int32_t n = 0;
  while (toUnit(*cur) != 0) {
    const Unit* lineStart = cur;
    for (char16_t u = toUnit(*cur); u != 0 && u != u'\n' && u != u'\r'; u = toUnit(*++cur)) {
    }
    AddLine(lineStart, cur, toUnit);
    int64_t o = 0;
    bool firstBreak = true;
    do {
      ++n;
      if (!firstBreak) AddLine(cur, cur, toUnit);
      firstBreak = false;
      Mykpsmall::MyYieldProcess();
      const bool atBreak = toUnit(*cur) != 0;
      if (toUnit(*cur) == u'\r') {
        ++cur;
        windows_format = true;
      }
      if (toUnit(*cur) == u'\n') ++cur;
      fLinesEndingInBreak += atBreak;
      o = cur - S;
      if (SaveUnicode) o = 2 * o + 2;
      StoreParaStart(n, o);
    } while (toUnit(*cur) == u'\n' || toUnit(*cur) == u'\r');
    if (fProgressProc && Size_in_Bytes > 0) fProgressProc(static_cast<int32_t>(o * 100 / Size_in_Bytes));
  }
}

int32_t TQXSourceTextFileStringList::RichedCharacterPosition(int32_t FileByte) const {
  int32_t c = SaveUnicode ? FileByte / 2 - 1 : FileByte;
  if (windows_format) {
    const auto& table = source_text_para_starts;
    const int32_t linesBefore = bare_assemb2::ScanForIntBigger(FileByte, table, static_cast<int32_t>(table.size()));
    const bool noneGreater = table.empty() || static_cast<uint32_t>(table[0]) <= static_cast<uint32_t>(FileByte);
    // At or past the end every line's break lies before the offset.
    c -= (linesBefore == 0 && noneGreater) ? fLinesEndingInBreak : linesBefore;
  }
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
