// Registration of TFileChunker with the designer's palette.
#include "PaletteImages.h"
#include "file_chunker.h"
#include "rtl/Published.h"

namespace file_chunker {

void Register() {
  using C = TFileChunker;
  // No property of the first release declares a default; the read-only ones
  // are shown, never stored. RecoveryChunks, added later, is stored only when
  // it is set, so forms without recovery chunks read as before.
  Rtl::RegisterComponentClass<C>(
      {.Name = u"TFileChunker", .Parent = u"TComponent", .PalettePage = u"Samples",
       .PaletteImage = PaletteImages::TFILECHUNKER},
      [](Rtl::TPropertyBuilder<C>& b) {
        b.Bool("ZipToo", &C::ZipToo, &C::SetZipToo, std::nullopt)
            .Bool("WaitForNewDisk", &C::WaitForNewDisk, &C::SetWaitForNewDisk, std::nullopt)
            .Bool("DeleteAfterRestore", &C::DeleteAfterRestore, &C::SetDeleteAfterRestore, std::nullopt)
            .Str("Sourcename", &C::Sourcename, &C::SetSourcename, std::nullopt)
            .Int<int32_t>("ChunkSize", &C::ChunkSize, &C::SetChunkSize, std::nullopt)
            .Str("DirCreating", &C::DirCreating, &C::SetDirCreating, std::nullopt)
            .Str("RestoredName", &C::RestoredName, &C::SetRestoredName, std::nullopt)
            .Str("DirRestoring", &C::DirRestoring, &C::SetDirRestoring, std::nullopt)
            .Str("FirstFileInSet", &C::FirstFileInSet, &C::SetFirstFileInSet, std::nullopt)
            .Str("DirWorking", &C::DirWorking, &C::SetDirWorking, std::nullopt)
            .ReadOnly("ChunkerFilenames", &C::ChunkerFilenames)
            .ReadOnly("PackLevel", &C::PackLevel)
            .Int<int32_t>("RecoveryChunks", &C::RecoveryChunks, &C::SetRecoveryChunks, 0);
      });
}

namespace {
// Loading the library offers the class to form readers and the palette.
[[maybe_unused]] const bool kRegistered = (Register(), true);
}  // namespace

}  // namespace file_chunker
