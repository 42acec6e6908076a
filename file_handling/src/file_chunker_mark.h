#pragma once
// While a set is written, its manifest's name holds a mark saying so: the
// restorer refuses a set so marked, so that a set being replaced is at every
// moment the old set, the new one, or refused. The run writing the set holds
// its mark locked, which tells another run that would write the same set.
#include <string>

#include "rtl/String.h"

namespace file_chunker::manifest {

using Rtl::String;

// What a manifest's name holds.
enum class TManifestSlot {
  Free,       // nothing, or a link (replaced, never followed)
  Manifest,   // the manifest of an earlier set
  StaleMark,  // the mark of a run that ended before its set was whole
  HeldMark,   // the mark of a run writing the set now
  Foreign,    // anything else: a file that is no part of a set
};

TManifestSlot InspectSlot(const String& manifestName);
// True for the text of a mark.
bool IsMark(const std::string& text);

// Raises EFCreateError naming manifestName when the slot holds a file that
// is not of an earlier set, or the mark of another run.
void CheckReplaceable(const String& manifestName);

// The mark of the running writer, in place of the manifest from its
// construction on. Leaving it (closing its lock) leaves the file: the
// finished set's manifest replaces it, or it stays to mark a set left half
// written.
class TWritingMark {
public:
  // Raises EFCreateError naming manifestName as CheckReplaceable does, or
  // when the mark cannot be written.
  explicit TWritingMark(const String& manifestName);
  ~TWritingMark();
  TWritingMark(const TWritingMark&) = delete;
  TWritingMark& operator=(const TWritingMark&) = delete;

private:
  int fFd = -1;
};

}  // namespace file_chunker::manifest
