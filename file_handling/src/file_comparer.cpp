#include "file_comparer.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <functional>
#include <vector>

#include "Bare_assemb.h"
#include "MyFileStuffConst.h"
#include "Mykpsmall.h"
#include "PaletteImages.h"
#include "rtl/Exception.h"
#include "rtl/Files.h"
#include "rtl/MessageBox.h"
#include "rtl/Published.h"
#include "rtl/Streams.h"

namespace file_comparer {

namespace {

using Rtl::TFileStream;

constexpr int64_t B = TFileComparer::BlockSize;

// Reads what is there, up to count bytes: a file that shrank gives fewer.
int64_t ReadUpTo(TFileStream& file, uint8_t* buffer, int64_t count) {
  const int64_t got = file.Read(buffer, count);
  if (got < 0) throw Rtl::EReadError(Rtl::FileErrorText(u"Cannot read file", file.FileName(), errno));
  return got;
}

// num / den rounded to the nearest integer, halves to the even neighbour.
int32_t RoundedHalfToEven(int64_t num, int64_t den) {
  int64_t q = num / den;
  const int64_t twiceRest = 2 * (num % den);
  if (twiceRest > den || (twiceRest == den && (q & 1) != 0)) ++q;
  return static_cast<int32_t>(q);
}

// A comparison that found a difference must not round up to a full match.
float BelowFullMatch(float percent) { return percent >= 100.0f ? std::nextafter(100.0f, 0.0f) : percent; }

// The share of the first `of` bytes given by `part`, in single precision.
float SharePercent(int64_t part, int64_t of) {
  const float scaled = static_cast<float>(part * 100);
  return static_cast<float>(static_cast<double>(scaled) / static_cast<double>(of));
}

using TKeepGoing = std::function<bool()>;

struct TBlockOutcome {
  float percent = 0.0f;
  // No difference in the first M bytes.
  bool prefixMatches = false;
};

// Compares the first M bytes block by block and stops at the first block
// that differs; bytes from the first difference on count as not matching.
TBlockOutcome BlockComparison(TFileStream& file1, TFileStream& file2, int64_t size1, int64_t size2,
                              const TOnCheckingFilechunkEvent& progress, const TKeepGoing& keepGoing) {
  const int64_t M = std::min(size1, size2);
  if (M <= 0) return {size1 == size2 ? 100.0f : 0.0f, true};
  std::vector<uint8_t> block1(static_cast<size_t>(std::min(size1, B)));
  std::vector<uint8_t> block2(static_cast<size_t>(std::min(size2, B)));
  int64_t matching = 0;
  int64_t differenceMark = 0;
  for (int64_t k = 0; k <= M / B && differenceMark == 0; ++k) {
    if (!keepGoing()) return {};
    const int64_t n = std::min(B, M - k * B);
    if (n <= 0) continue;
    const int64_t got2 = ReadUpTo(file2, block2.data(), n);
    const int64_t got1 = ReadUpTo(file1, block1.data(), n);
    if (progress) progress(RoundedHalfToEven(k * B * 100, size2));
    const int64_t both = std::min(got1, got2);
    // Bytes that a file shortened meanwhile no longer holds do not match.
    const int64_t d = Bare_assemb::HowFarEqualContentsA(block2.data(), block1.data(), both) + (n - both);
    differenceMark = d;
    matching += n - d;
  }
  const float t = SharePercent(M - matching, M);
  const float percent = 100.0f - t;
  if (matching < M) return {BelowFullMatch(percent), false};
  return {percent, true};
}

bool IsLineBreakByte(uint8_t b) { return b == 0 || b == 10 || b == 13; }

// Reads a file forwards from its start through a buffer of its own, yielding
// once per buffer filled.
class TForwardReader {
public:
  TForwardReader(TFileStream& file, int64_t from, const TKeepGoing& keepGoing)
      : file_(file), keepGoing_(keepGoing), buffer_(1 << 20), position_(from) {
    file_.SetPosition(from);
    Fill();
  }
  bool AtEnd() const { return at_ == length_; }
  bool Stopped() const { return stopped_; }
  uint8_t Current() const { return buffer_[static_cast<size_t>(at_)]; }
  int64_t Position() const { return position_; }
  void Advance() {
    if (AtEnd()) return;
    ++position_;
    if (++at_ == length_) Fill();
  }
  // Moves over carriage returns, line feeds and zero bytes, a buffer at a
  // time: long runs of zero bytes (sparse files) are common.
  void SkipLineBreaks() {
    while (!AtEnd()) {
      const uint8_t* const from = buffer_.data() + at_;
      const uint8_t* const end = buffer_.data() + length_;
      const uint8_t* p = from;
      while (p < end && IsLineBreakByte(*p)) ++p;
      at_ += p - from;
      position_ += p - from;
      if (at_ < length_) return;
      SkipHole();
      Fill();
    }
  }

private:
  // A hole of a sparse file reads as zero bytes, all of them skipped: the
  // reading goes on where the file holds data again (or at its end), instead
  // of reading what may be terabytes of zeros. The buffer is used up, so the
  // file's offset is the reader's position.
  void SkipHole() {
    const off_t data = ::lseek(file_.Handle(), static_cast<off_t>(position_), SEEK_DATA);
    if (data > position_) {
      position_ = data;
    } else if (data < 0 && errno == ENXIO) {
      const off_t end = ::lseek(file_.Handle(), 0, SEEK_END);
      if (end > position_) position_ = end;
    }
    // Where holes cannot be found, the reading goes on from where it was.
    file_.SetPosition(position_);
  }

  void Fill() {
    at_ = 0;
    length_ = 0;
    if (stopped_ || !keepGoing_()) {
      stopped_ = true;
      return;
    }
    length_ = ReadUpTo(file_, buffer_.data(), static_cast<int64_t>(buffer_.size()));
  }
  TFileStream& file_;
  const TKeepGoing& keepGoing_;
  std::vector<uint8_t> buffer_;
  int64_t length_ = 0;
  int64_t at_ = 0;
  int64_t position_ = 0;
  bool stopped_ = false;
};

struct TBlindOutcome {
  float percent = 0.0f;
  // No difference, and both files ended at the same place once line breaks
  // were left out.
  bool endedTogether = false;
};

// Compares the files with carriage returns, line feeds and zero bytes left
// out. A difference is measured at its position in the smaller file (File2
// when File1 is strictly larger, else File1), so that its share of M stays
// below 100 whichever file holds more line breaks.
TBlindOutcome LineBreakBlindComparison(TFileStream& file1, TFileStream& file2, int64_t size1, int64_t size2,
                                       const TKeepGoing& keepGoing) {
  TForwardReader reader1(file1, 0, keepGoing);
  TForwardReader reader2(file2, 0, keepGoing);
  // Files that end together after skipping line breaks hold no difference.
  const auto atTheEnd = [&]() -> TBlindOutcome {
    reader1.SkipLineBreaks();
    reader2.SkipLineBreaks();
    if (reader1.Stopped() || reader2.Stopped()) return {};
    return {100.0f, reader1.AtEnd() && reader2.AtEnd()};
  };
  if (reader1.AtEnd() || reader2.AtEnd()) {
    const TBlindOutcome end = atTheEnd();
    return end.endedTogether ? end : TBlindOutcome{};
  }
  for (;;) {
    reader1.SkipLineBreaks();
    reader2.SkipLineBreaks();
    if (reader1.Stopped() || reader2.Stopped()) return {};
    // One file ended: no difference, whatever the other still holds.
    if (reader1.AtEnd() || reader2.AtEnd()) return atTheEnd();
    if (reader1.Current() != reader2.Current()) {
      const bool file2Smaller = size1 > size2;
      const int64_t M = std::max<int64_t>(std::min(size1, size2), 1);
      return {BelowFullMatch(SharePercent(file2Smaller ? reader2.Position() : reader1.Position(), M)), false};
    }
    reader1.Advance();
    reader2.Advance();
    if (reader1.AtEnd() || reader2.AtEnd()) return atTheEnd();
  }
}

// Whether a file holds nothing but line breaks from `from` to its end.
bool OnlyLineBreaksFrom(TFileStream& file, int64_t from, const TKeepGoing& keepGoing) {
  TForwardReader reader(file, from, keepGoing);
  reader.SkipLineBreaks();
  return reader.AtEnd() && !reader.Stopped();
}

// The kernel reads ahead further for files read from start to end.
void ReadSequentially(TFileStream& file) { ::posix_fadvise(file.Handle(), 0, 0, POSIX_FADV_SEQUENTIAL); }

}  // namespace

TFileComparer::TFileComparer(Rtl::TComponent* AOwner) : Rtl::TComponent(AOwner) {}

float TFileComparer::PercentMatching(bool ignore_CRLF) {
  const Rtl::TOperationScope busy(fBusy, u"PercentMatching");
  fAttribs_match = false;
  fDates_match = false;
  fSizes_match = false;
  fContents_match = false;
  fBoth_ended_together = false;
  fstopped = false;
  if (!Rtl::FileExists(fFile1) || !Rtl::FileExists(fFile2)) return 0.0f;

  fAttribs_match = Rtl::FileGetAttr(fFile1) == Rtl::FileGetAttr(fFile2);
  fDates_match = Rtl::FileGetDateTime(fFile1) == Rtl::FileGetDateTime(fFile2);

  fcomparing = true;
  const TKeepGoing keepGoing = [this] { return KeepGoing(); };
  float result = 0.0f;
  {
    TFileStream file1(fFile1, Rtl::fmOpenRead | Rtl::fmShareDenyNone);
    TFileStream file2(fFile2, Rtl::fmOpenRead | Rtl::fmShareDenyNone);
    ReadSequentially(file1);
    ReadSequentially(file2);
    const int64_t size1 = file1.Size();
    const int64_t size2 = file2.Size();
    fSizes_match = size1 == size2;
    CRLFs_were_ignored = false;
    const TBlockOutcome blocks = BlockComparison(file1, file2, size1, size2, OnCheckProgress, keepGoing);
    result = blocks.percent;
    fBoth_ended_together = blocks.prefixMatches && fSizes_match;
    if (result < 100.0f && ignore_CRLF && fcomparing) {
      CRLFs_were_ignored = true;
      const TBlindOutcome blind = LineBreakBlindComparison(file1, file2, size1, size2, keepGoing);
      result = blind.percent;
      fBoth_ended_together = blind.endedTogether;
    } else if (blocks.prefixMatches && !fSizes_match && ignore_CRLF && fcomparing) {
      // The longer file may go on with line breaks alone.
      const int64_t M = std::min(size1, size2);
      fBoth_ended_together = OnlyLineBreaksFrom(size1 > size2 ? file1 : file2, M, keepGoing);
    }
  }
  fstopped = !fcomparing;
  fcomparing = false;
  if (fstopped) {
    fBoth_ended_together = false;
    return 0.0f;
  }
  fContents_match = result >= 100.0f;
  if (!fsilent_comparison) ShowVerdict();
  return result;
}

bool TFileComparer::KeepGoing() {
  Mykpsmall::MyYieldProcess();
  return fcomparing;
}

void TFileComparer::ShowVerdict() const {
  using namespace MyFileStuffConst;
  const String caption = Rtl::LoadResString(_QXComparison);
  if (fContents_match)
    Rtl::MessageBox(fFile1 + Rtl::LoadResString(_QXMatches) + fFile2, caption, Rtl::TMsgButtons::mbOK,
                    Rtl::TMsgIcon::Information);
  else
    Rtl::MessageBox(fFile1 + Rtl::LoadResString(_QXDoesnTMatch) + fFile2, caption, Rtl::TMsgButtons::mbOK,
                    Rtl::TMsgIcon::Warning);
}

// ---- registration ----

void Register() {
  using C = TFileComparer;
  // OnCheckProgress leads the designer's list; events are wired in code, so
  // the registry holds the properties that follow it.
  Rtl::RegisterComponentClass<C>(
      {.Name = u"TFileComparer", .Parent = u"TComponent", .PalettePage = u"Samples",
       .PaletteImage = PaletteImages::TFILECOMPARER},
      [](Rtl::TPropertyBuilder<C>& b) {
        b.Str("File1", &C::File1, &C::SetFile1, String())
            .Str("File2", &C::File2, &C::SetFile2, String())
            .Bool("SilentComparison", &C::SilentComparison, &C::SetSilentComparison, std::nullopt)
            .ReadOnly("AttributesMatch", &C::AttributesMatch)
            .ReadOnly("DatesMatch", &C::DatesMatch)
            .ReadOnly("SizesMatch", &C::SizesMatch)
            .ReadOnly("ContentsMatch", &C::ContentsMatch);
      });
}

namespace {
[[maybe_unused]] const bool kRegistered = (Register(), true);
}  // namespace

}  // namespace file_comparer
