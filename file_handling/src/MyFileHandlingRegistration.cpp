// Registration of TFileAndDirIterator with its published properties and its
// palette picture.
#include "MyFileHandling.h"
#include "PaletteImages.h"
#include "rtl/Published.h"

namespace MyFileHandling {

void Register() {
  using T = TFileAndDirIterator;
  // In the designer's order. The events between AcceptSystemFiles and
  // SortOrder are wired in code: the registry holds values, not handlers.
  // No property declares a default, so every value is stored.
  Rtl::RegisterComponentClass<T>(
      {.Name = u"TFileAndDirIterator", .Parent = u"TComponent", .PalettePage = u"Samples",
       .PaletteImage = PaletteImages::TFILEANDDIRITERATOR},
      [](Rtl::TPropertyBuilder<T>& b) {
        b.Bool("AcceptHiddenFiles", &T::AcceptHiddenFiles, &T::SetAcceptHiddenFiles, std::nullopt)
            .Bool("AcceptSystemFiles", &T::AcceptSystemFiles, &T::SetAcceptSystemFiles, std::nullopt)
            .Enum<TMySearchRecSort>("SortOrder",
                                    {"srUnsorted", "srName", "srNameDescending", "srExtension", "srSize", "srDate"},
                                    &T::SortOrder, &T::SetSortOrder, std::nullopt)
            .Str("ExcludedExtensions", &T::ExcludedExtensions, &T::SetExcludedExtensions, std::nullopt)
            .Str("ExcludedFoldersMask", &T::ExcludedFoldersMask, &T::SetExcludedDirs, std::nullopt)
            .Str("Favourites", &T::Favourites, &T::SetFavourites, std::nullopt)
            .Str("HeadDir", &T::HeadDir, &T::SetHeadDir, std::nullopt)
            .Bool("IncludeSubFolders", &T::IncludeSubFolders, &T::SetIncludeSubFolders, std::nullopt)
            .Bool("ReadZipfiles", &T::ReadZipfiles, &T::SetReadZipfiles, std::nullopt)
            .ReadOnly("ProcessingFiles", &T::ProcessingFiles)
            .Str("FileMask", &T::FileMask, &T::SetFileMask, std::nullopt)
            .Str("DirMask", &T::DirMask, &T::SetDirMask, std::nullopt)
            .Str("ZipMask", &T::ZipMask, &T::SetZipMask, std::nullopt)
            .Bool("TreatZipsLikeAnyOtherFile", &T::TreatZipsLikeAnyOtherFile, &T::SetTreatZipsLikeAnyOtherFile,
                  std::nullopt);
      });
}

namespace {
[[maybe_unused]] const bool kRegistered = (Register(), true);
}  // namespace

}  // namespace MyFileHandling
