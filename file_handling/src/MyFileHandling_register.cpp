// Registration of TFileAndDirIterator with its published properties and its
// palette picture.
#include <string>

#include "MyFileHandling.h"
#include "rtl/Published.h"

namespace MyFileHandling {

namespace {

// The palette picture: a folder with a numbered list of files.
constexpr const char* kPaletteImage[] = {
    "/* XPM */\n",
    "static char *TFILEANDDIRITERATOR[] = {\n",
    "\"24 24 5 1\",\n",
    "\"  c None\",\n",
    "\". c #000000\",\n",
    "\"y c #E0B040\",\n",
    "\"a c #FFFFFF\",\n",
    "\"b c #0000C0\",\n",
    "\"                        \",\n",
    "\"                        \",\n",
    "\"  ......                \",\n",
    "\" .yyyyyy.               \",\n",
    "\" .yyyyyyy.........      \",\n",
    "\" .yyyyyyyyyyyyyyyy.     \",\n",
    "\" .yyyyyyyyyyyyyyyy.     \",\n",
    "\" .yyyy............... . \",\n",
    "\" .yyy.aaaaaaaaaaaaaa.   \",\n",
    "\" .yyy.abaabbbbbbbbaa.   \",\n",
    "\" .yyy.aaaaaaaaaaaaaa.   \",\n",
    "\" .yy.abbaabbbbbbbaa.    \",\n",
    "\" .yy.aaaaaaaaaaaaaa.    \",\n",
    "\" .yy.abbbaabbbbbbaa.    \",\n",
    "\" .y.aaaaaaaaaaaaaa.     \",\n",
    "\" .y.abbbbaabbbbbaa.     \",\n",
    "\" .y.aaaaaaaaaaaaaa.     \",\n",
    "\" ..aaaaaaaaaaaaaa.      \",\n",
    "\" ..................     \",\n",
    "\"                        \",\n",
    "\"                        \",\n",
    "\"                        \",\n",
    "\"                        \",\n",
    "\"                        \"};\n",
};

// Joins the picture's lines into one run of bytes. The line breaks come from the literals
// themselves, so each array entry must keep its own \n; the first entry, for example, adds 10
// bytes, nine characters and the break.
std::vector<uint8_t> PaletteImage() {
  std::vector<uint8_t> bytes;
  // The length stops before the terminating null, so no zero byte ends up between the lines or at
  // the end.
  for (const char* line : kPaletteImage) bytes.insert(bytes.end(), line, line + std::char_traits<char>::length(line));
  return bytes;
}

// A published property that can be read but not set: never stored.
Rtl::TPropInfo ReadOnlyFlag(const char* name, bool (TFileAndDirIterator::*getter)() const) {
  // Set is left unassigned here, which is what makes the property read-only; Get and Stored are
  // the only accessors filled in.
  Rtl::TPropInfo p;
  p.Name = name;
  p.Kind = Rtl::TPropKind::Boolean;
  // The member pointer is captured by value because the lambda outlives this call. The cast is
  // unchecked, so this descriptor may only be listed for TFileAndDirIterator or a class derived
  // from it.
  p.Get = [getter](const Rtl::TComponent& c) { return Rtl::TPropValue((static_cast<const TFileAndDirIterator&>(c).*getter)()); };
  p.Stored = [](const Rtl::TComponent&) { return false; };
  return p;
}

}  // namespace

// Fills one class description, hands it to the registry, then puts the class on the palette by
// name. The name is spelled out in both places, so a rename must change both.
void Register() {
  using T = TFileAndDirIterator;
  Rtl::TClassInfo info;
  info.ClassName = u"TFileAndDirIterator";
  info.ParentClassName = u"TComponent";
  info.Create = [](Rtl::TComponent* owner) -> Rtl::TComponent* { return new T(owner); };
  info.PaletteBitmap = PaletteImage();
  // In the designer's order. The events between AcceptSystemFiles and
  // SortOrder are wired in code: the registry holds values, not handlers.
  // No property declares a default, so every value is stored.
  Rtl::TPropertyBuilder<T> b(info.Properties);
  // This chain stops at ReadZipfiles so that ProcessingFiles can take its place in the order.
  // ExcludedFoldersMask is written through SetExcludedDirs, unlike the others, whose setters carry
  // the property's name.
  b.Bool("AcceptHiddenFiles", &T::AcceptHiddenFiles, &T::SetAcceptHiddenFiles, std::nullopt)
      .Bool("AcceptSystemFiles", &T::AcceptSystemFiles, &T::SetAcceptSystemFiles, std::nullopt)
      .Enum<TMySearchRecSort>("SortOrder", {"srUnsorted", "srName", "srNameDescending", "srExtension", "srSize", "srDate"},
                              &T::SortOrder, &T::SetSortOrder, std::nullopt)
      .Str("ExcludedExtensions", &T::ExcludedExtensions, &T::SetExcludedExtensions, std::nullopt)
      .Str("ExcludedFoldersMask", &T::ExcludedFoldersMask, &T::SetExcludedDirs, std::nullopt)
      .Str("Favourites", &T::Favourites, &T::SetFavourites, std::nullopt)
      .Str("HeadDir", &T::HeadDir, &T::SetHeadDir, std::nullopt)
      .Bool("IncludeSubFolders", &T::IncludeSubFolders, &T::SetIncludeSubFolders, std::nullopt)
      .Bool("ReadZipfiles", &T::ReadZipfiles, &T::SetReadZipfiles, std::nullopt);
  info.Properties.push_back(ReadOnlyFlag("ProcessingFiles", &T::ProcessingFiles));
  // A second builder on the same list carries on after the read-only entry.
  Rtl::TPropertyBuilder<T>(info.Properties)
      .Str("FileMask", &T::FileMask, &T::SetFileMask, std::nullopt)
      .Str("DirMask", &T::DirMask, &T::SetDirMask, std::nullopt)
      .Str("ZipMask", &T::ZipMask, &T::SetZipMask, std::nullopt)
      .Bool("TreatZipsLikeAnyOtherFile", &T::TreatZipsLikeAnyOtherFile, &T::SetTreatZipsLikeAnyOtherFile, std::nullopt);
  // The description is moved away here, so info must not be read after this line.
  Rtl::RegisterClass(std::move(info));
  Rtl::RegisterComponents(u"Samples", {u"TFileAndDirIterator"});
}

namespace {
// The comma expression runs Register during static initialisation and yields true. Order across
// source files is not fixed then, so Register must not rely on another file's dynamically
// initialised globals; kPaletteImage is constexpr and already in place. An exception escaping from
// here would end the program.
[[maybe_unused]] const bool kRegistered = (Register(), true);
}  // namespace

}  // namespace MyFileHandling
