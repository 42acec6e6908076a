// Registration of TFileChunker with the designer's palette.
#include <optional>
#include <vector>

#include "file_chunker.h"
#include "rtl/Published.h"

namespace file_chunker {

namespace {

// The palette bitmap: a 24x24 XPM of a file cut into three pieces.
constexpr char kPaletteXpm[] =
    "/* XPM */\n"
    "static char *TFILECHUNKER[] = {\n"
    "\"24 24 3 1\",\n"
    "\"  c None\",\n"
    "\". c #000080\",\n"
    "\"+ c #FFFFFF\",\n"
    "\"                        \",\n"
    "\"  ..........            \",\n"
    "\"  .++++++++.            \",\n"
    "\"  .+......+.            \",\n"
    "\"  .++++++++.            \",\n"
    "\"  ..........            \",\n"
    "\"                        \",\n"
    "\"       ..........       \",\n"
    "\"       .++++++++.       \",\n"
    "\"       .+......+.       \",\n"
    "\"       .++++++++.       \",\n"
    "\"       ..........       \",\n"
    "\"                        \",\n"
    "\"            ..........  \",\n"
    "\"            .++++++++.  \",\n"
    "\"            .+......+.  \",\n"
    "\"            .++++++++.  \",\n"
    "\"            ..........  \",\n"
    "\"                        \",\n"
    "\"                        \",\n"
    "\"                        \",\n"
    "\"                        \",\n"
    "\"                        \",\n"
    "\"                        \"};\n";

// Copies the strings out one by one, in list order, so the result stays valid when the chunker
// later clears or refills its list. An empty list gives an empty vector.
std::vector<String> NamesOf(const Rtl::TStringList& list) {
  std::vector<String> out;
  for (int32_t i = 0; i < list.Count(); ++i) out.push_back(list.Get(i));
  return out;
}

}  // namespace

// Fills one class description from the top down, then hands it over. Everything that belongs in it
// has to be added before the move into RegisterClass.
void Register() {
  using C = TFileChunker;
  Rtl::TClassInfo info;
  info.ClassName = u"TFileChunker";
  info.ParentClassName = u"TComponent";
  info.Create = [](Rtl::TComponent* owner) -> Rtl::TComponent* { return new TFileChunker(owner); };
  // sizeof counts the literal's closing NUL, so one is taken off and only the text is copied: for
  // "ab" sizeof is 3 and 2 characters go in.
  info.PaletteBitmap.assign(kPaletteXpm, kPaletteXpm + sizeof kPaletteXpm - 1);
  Rtl::TPropertyBuilder<C> b(info.Properties);
  b.Bool("ZipToo", &C::ZipToo, &C::SetZipToo, std::nullopt)
      .Bool("WaitForNewDisk", &C::WaitForNewDisk, &C::SetWaitForNewDisk, std::nullopt)
      .Bool("DeleteAfterRestore", &C::DeleteAfterRestore, &C::SetDeleteAfterRestore, std::nullopt)
      .Str("Sourcename", &C::Sourcename, &C::SetSourcename, std::nullopt)
      .Int<int32_t>("ChunkSize", &C::ChunkSize, &C::SetChunkSize, std::nullopt)
      .Str("DirCreating", &C::DirCreating, &C::SetDirCreating, std::nullopt)
      .Str("RestoredName", &C::RestoredName, &C::SetRestoredName, std::nullopt)
      .Str("DirRestoring", &C::DirRestoring, &C::SetDirRestoring, std::nullopt)
      .Str("FirstFileInSet", &C::FirstFileInSet, &C::SetFirstFileInSet, std::nullopt)
      .Str("DirWorking", &C::DirWorking, &C::SetDirWorking, std::nullopt);
  // Read-only properties: shown, never stored, so they need no setter.
  Rtl::TPropInfo names;
  names.Name = "ChunkerFilenames";
  names.Kind = Rtl::TPropKind::Strings;
  // The cast is unchecked: this getter may only be called with a TFileChunker, which holds as long
  // as it stays in this class's description.
  names.Get = [](const Rtl::TComponent& c) { return Rtl::TPropValue(NamesOf(static_cast<const C&>(c).ChunkerFilenames())); };
  names.Stored = [](const Rtl::TComponent&) { return false; };
  info.Properties.push_back(std::move(names));
  Rtl::TPropInfo pack;
  pack.Name = "PackLevel";
  pack.Kind = Rtl::TPropKind::Integer;
  // The braces refuse a narrowing conversion, so a PackLevel() type that does not fit int64_t
  // stops the build instead of losing bits.
  pack.Get = [](const Rtl::TComponent& c) { return Rtl::TPropValue(int64_t{static_cast<const C&>(c).PackLevel()}); };
  pack.Stored = [](const Rtl::TComponent&) { return false; };
  info.Properties.push_back(std::move(pack));
  // info is moved from here and must not be read afterwards. The next call therefore spells the
  // class name out again, and it has to match ClassName above.
  Rtl::RegisterClass(std::move(info));
  Rtl::RegisterComponents(u"Samples", {u"TFileChunker"});
}

namespace {
// The comma expression runs Register() while this file's globals are initialised and then yields
// true. The order against other files' globals is not fixed, and an exception escaping here ends
// the program.
const bool registered = (Register(), true);
}  // namespace

}  // namespace file_chunker
