#pragma once
// A program started with a standard stream closed (prog >&-) would give that
// number to the next file it opens: output meant for the terminal would go
// into a chunk, an image or a descriptor of the toolkit.

namespace Rtl {

// Holds each closed standard stream with /dev/null opened the other way round,
// so that using it still fails as it would have (reading standard input,
// writing standard output or errors). For the start of main.
void HoldClosedStandardStreams();

}  // namespace Rtl
