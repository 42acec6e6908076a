#pragma once
// TFileComparer: tells whether two files match by attributes, last-write
// times, sizes and contents, and how much of their contents match.
#include <cstdint>
#include <functional>

#include "rtl/Component.h"
#include "rtl/OperationGuard.h"
#include "rtl/String.h"

namespace file_comparer {

using Rtl::String;

// Progress of the block comparison, in percent of File2 already compared.
using TOnCheckingFilechunkEvent = std::function<void(int32_t percent)>;

class TFileComparer : public Rtl::TComponent {
public:
  // The block size of the contents comparison.
  static constexpr int64_t BlockSize = 102400;

  explicit TFileComparer(Rtl::TComponent* AOwner);
  String ClassName() const override { return u"TFileComparer"; }

  // Compares File1 and File2 and returns the percentage of matching contents
  // (0 when either file is missing). With ignore_CRLF, files whose contents
  // differ get a second, line-break-blind comparison.
  //
  // One comparison at a time: called from a handler, a yield or the verdict's
  // message box of a running one, or from another thread meanwhile, it raises
  // Rtl::EComponentBusy naming it; so do the setters of the file names.
  float PercentMatching(bool ignore_CRLF);
  float PercentMatching() { return PercentMatching(true); }

  bool AttributesMatch() const { return fAttribs_match; }
  bool DatesMatch() const { return fDates_match; }
  bool SizesMatch() const { return fSizes_match; }
  bool ContentsMatch() const { return fContents_match; }
  // True when the last comparison found the files equal to their ends: the
  // same bytes, or, when line breaks were to be ignored, the same bytes once
  // carriage returns, line feeds and zero bytes are left out. ContentsMatch
  // also holds when one file merely begins with the other; this does not.
  bool BothEndedTogether() const { return fBoth_ended_together; }
  // Ends a comparison under way at its next yield; it then returns 0 with
  // ContentsMatch False and shows no verdict.
  void Stop() { fcomparing = false; }
  // True when the last comparison was ended by Stop.
  bool Stopped() const { return fstopped; }
  bool SilentComparison() const { return fsilent_comparison; }
  void SetSilentComparison(bool value) { fsilent_comparison = value; }
  const String& File1() const { return fFile1; }
  void SetFile1(const String& value) {
    const Rtl::TOperationScope busy(fBusy, u"SetFile1");
    fFile1 = value;
  }
  const String& File2() const { return fFile2; }
  void SetFile2(const String& value) {
    const Rtl::TOperationScope busy(fBusy, u"SetFile2");
    fFile2 = value;
  }

  TOnCheckingFilechunkEvent OnCheckProgress;
  // True when the last comparison ran the line-break-blind pass.
  bool CRLFs_were_ignored = false;

private:
  bool fAttribs_match = false;
  bool fDates_match = false;
  bool fSizes_match = false;
  bool fContents_match = false;
  bool fsilent_comparison = false;
  bool fBoth_ended_together = false;
  bool fcomparing = false;
  bool fstopped = false;
  String fFile1;
  String fFile2;
  Rtl::TOperationGuard fBusy;

  void ShowVerdict() const;
  // Yields once; False when Stop was called.
  bool KeepGoing();
};

// Registers the class with its published properties and puts it on the
// palette page "Samples".
void Register();

}  // namespace file_comparer
