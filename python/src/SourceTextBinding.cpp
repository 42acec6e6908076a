// qxcomponents.SourceText: a source text loaded in its encoding, with its
// lines and paragraph starts.
#include <pybind11/pybind11.h>

#include <memory>

#include "Bindings.h"
#include "PyBusy.h"
#include "PyRecords.h"
#include "PyStrings.h"
#include "PyYield.h"
#include "Wingenok.h"
#include "myFileStringlists.h"

namespace qxpy {

namespace {

using myFileStringlists::TQXSourceTextFileStringList;

// A language of each code page the loader knows, for callers that name the
// code page instead of the language.
struct TCodePageLanguage {
  uint32_t codePage;
  uint32_t language;
};
// Each page stands for one language that uses it, so 932 gives 0x0411. LanguageOfCodePage searches
// this table, and its error message lists the same pages: change both together.
constexpr TCodePageLanguage kCodePageLanguages[] = {
    {1252, 0x0409}, {1250, 0x0405}, {1251, 0x0419}, {1253, 0x0408}, {1254, 0x041F}, {1255, 0x040D}, {1256, 0x0401},
    {1257, 0x0425}, {1258, 0x042A}, {874, 0x041E},  {932, 0x0411},  {936, 0x0804},  {949, 0x0412},  {950, 0x0404}};

// An int argument as an unsigned 32-bit value: another type is a TypeError,
// an int outside the range a ValueError (not pybind11's RuntimeError).
uint32_t UnsignedArgument(const py::object& value, const char* what) {
  // bool is a subclass of int in Python, so True would otherwise pass as 1.
  if (!py::isinstance<py::int_>(value) || py::isinstance<py::bool_>(value))
    throw py::type_error(std::string(what) + " must be an int, not " +
                         py::cast<std::string>(py::str(py::type::of(value).attr("__name__"))));
  const long long v = PyLong_AsLongLong(value.ptr());
  // -1 with an error set means that the int does not fit a long long. That OverflowError is
  // cleared, so a huge value ends in the same ValueError as a plain -1 or 0x100000000.
  if (v == -1 && PyErr_Occurred()) PyErr_Clear();
  else if (v >= 0 && v <= 0xFFFFFFFFLL) return static_cast<uint32_t>(v);
  throw py::value_error(std::string("unknown ") + what + " " + py::cast<std::string>(py::str(value)));
}

uint32_t LanguageOfCodePage(const py::object& value) {
  const uint32_t codePage = UnsignedArgument(value, "code page");
  // A listed page counts only if the loader's own mapping leads from the language back to it;
  // otherwise the texts would be read in another page than the caller asked for.
  for (const TCodePageLanguage& c : kCodePageLanguages)
    if (c.codePage == codePage && Wingenok::LCIDToCodePage(c.language) == codePage) return c.language;
  throw py::value_error("unknown code page " + std::to_string(codePage) +
                        " (874, 932, 936, 949, 950 and 1250 to 1258 are known)");
}

// A language given as a locale identifier, or 'auto': find each text's code page.
uint32_t LanguageArgument(const py::object& language) {
  if (py::isinstance<py::str>(language)) {
    if (py::cast<std::string>(language) == "auto") return myFileStringlists::LanguageAuto;
    throw py::value_error("language must be a locale identifier or 'auto', not '" + py::cast<std::string>(language) +
                          "'");
  }
  // Checked here although UnsignedArgument checks it too, so that the message can mention 'auto'.
  if (!py::isinstance<py::int_>(language) || py::isinstance<py::bool_>(language))
    throw py::type_error("language must be an int (a locale identifier) or 'auto'");
  const uint32_t lcid = UnsignedArgument(language, "locale identifier");
  // The number that stands for automatic detection inside the loader is refused, which leaves the
  // word 'auto' as the one way to ask for it.
  if (lcid == myFileStringlists::LanguageAuto) throw py::value_error("unknown locale identifier (use 'auto')");
  // 0 is the default language; an identifier of no known language would be
  // read in the default page without a word.
  if (lcid != 0 && Wingenok::LCIDToCodePage(lcid) == 0)
    throw py::value_error("unknown locale identifier " + std::to_string(lcid));
  return lcid;
}

// Makes the type on the first call and returns the same one afterwards, so the records of Detected
// are instances of the type the module exports. The field order must match the tuple built in
// Detected.
py::handle DetectedCodePageType() {
  static const py::handle type =
      RecordType("DetectedCodePage", {"codepage", "signature", "confidence"},
                 "How a source text was read: its code page (1200 and 1201 for UTF-16 little- and big-endian, "
                 "65001 for UTF-8), whether a byte-order mark or UTF-8 signature said so, and how sure the choice "
                 "is, 0 to 100 (100 where the language, a mark or plain ASCII decided it).")
          .release();
  return type;
}

// Owns one loader and guards it with fBusy. Load runs without the GIL, so other Python threads can
// reach this object meanwhile; the readers call CheckIdle before they touch the loader and raise
// BusyError instead of seeing half-loaded lines.
class TPySourceText {
public:
  // When codepage is given, language is ignored and not even checked.
  TPySourceText(const py::object& language, const py::object& codepage)
      : fList(std::make_unique<TQXSourceTextFileStringList>(codepage.is_none() ? LanguageArgument(language)
                                                                               : LanguageOfCodePage(codepage))) {}

  // The loader, for the bindings' readers: never while a load runs.
  TQXSourceTextFileStringList& List() {
    // The check holds for this moment only: use the reference before the GIL is given up, and do
    // not keep it.
    fBusy.CheckIdle();
    return *fList;
  }
  py::object on_progress = py::none();

  void Load(const py::object& path) {
    // Taken before the path is converted, since that can run Python code (__fspath__), which then
    // cannot start a second load on this object. A failed conversion still leaves the earlier
    // lines and fLoaded as they were.
    TBusy::TScope busy(fBusy, "load");
    const Rtl::String name = ToPathString(path);
    // The loader cannot be stopped; what stopped the run is raised once the
    // load has returned.
    TPythonRun run(nullptr);
    OptionalCallable(on_progress, "on_progress");
    // The callback is copied into the closure, and WithPython takes the GIL for each call. If one
    // call raises, the later ones are skipped, the load runs to its end and Run raises the error.
    if (!on_progress.is_none())
      fList->SetProgressProc([&run, cb = on_progress](int32_t percent) { run.WithPython([&] { cb(percent); }); });
    // The closure refers to run and holds a Python reference. Being declared after run, unhook is
    // destroyed first, on success and on failure, with the GIL held again, so the loader never
    // keeps a closure to a dead run.
    struct TUnhook {
      TQXSourceTextFileStringList& list;
      ~TUnhook() { list.SetProgressProc(nullptr); }
    } unhook{*fList};
    // Cleared before the run and set only after it succeeds: when the load fails, or a callback or
    // Ctrl-C makes Run raise, detected is None even if an earlier load had succeeded.
    fLoaded = false;
    run.Run([&] { fList->LoadFromFile(name); });
    fLoaded = true;
  }

  py::object Detected() const {
    fBusy.CheckIdle();
    if (!fLoaded) return py::none();
    const CodePageDetection::TDetectedCodePage& d = fList->DetectedCodePage();
    return MakeRecord(DetectedCodePageType(), py::make_tuple(d.CodePage, d.Signature, d.Confidence));
  }

  // Builds a new list of new strings at each call, so reading lines[i] in a loop converts the
  // whole text each time; indexing the object itself converts one line.
  py::list Lines() const {
    fBusy.CheckIdle();
    py::list lines;
    for (int32_t i = 0; i < fList->Count(); ++i) lines.append(FromString(fList->Get(i)));
    return lines;
  }

  py::list ParaStarts() const {
    fBusy.CheckIdle();
    py::list starts;
    const auto& table = fList->ParaStarts();
    // The table's length is not taken to equal the number of lines: with 4 entries and 3 lines, 3
    // are returned. A negative count becomes 0 before the cast, which would otherwise make it
    // huge.
    const size_t n = std::min(table.size(), static_cast<size_t>(std::max(0, fList->Count())));
    for (size_t i = 0; i < n; ++i) starts.append(table[i]);
    return starts;
  }

  // CallbackProperty calls this, so on_progress can be neither read nor set during a load.
  const TBusy& Busy() const { return fBusy; }

private:
  TBusy fBusy{"SourceText", false};  // a load cannot be stopped
  std::unique_ptr<TQXSourceTextFileStringList> fList;
  bool fLoaded = false;
};

}  // namespace

// Has to be called while the module's __name__ reads qxcomponents, since class_ takes the type's
// module from it. Readers bound as lambdas go through List() for the busy check; bound methods
// make it themselves.
void BindSourceText(py::module_& m) {
  m.attr("DetectedCodePage") = DetectedCodePageType();
  py::class_<TPySourceText> c(m, "SourceText",
                              "A source text: UTF-16 (either byte order), UTF-8 with its signature, 8-bit text in the "
                              "code page of a language, or an enciphered text (a name ending in '.QXencrypted'); "
                              "with language='auto', a text whose code page is found from its bytes.");
  c.def(py::init<const py::object&, const py::object&>(), py::arg("language") = py::int_(0), py::kw_only(),
        py::arg("codepage") = py::none(),
        "A loader for texts of a language: a locale identifier (0x0409 English, 0x0411 Japanese, ...) choosing "
        "the code page of 8-bit texts, or 'auto' to find the code page of each text (UTF-8 and UTF-16 without "
        "signature among them; detected says which it chose); or codepage: the code page itself.");
  c.def("load", &TPySourceText::Load, py::arg("path"), "Loads the file (a str or path-like), replacing the lines.");
  CallbackProperty(c, "on_progress", &TPySourceText::on_progress, "callable(percent) while lines are split, or None");
  c.def_property_readonly("lines", &TPySourceText::Lines, "The lines, without their line breaks.");
  c.def_property_readonly("para_starts", &TPySourceText::ParaStarts,
                          "Per line the offset where the next line starts: bytes of the file for UTF-16, units of "
                          "the converted text otherwise.");
  c.def(
      "riched_position",
      [](TPySourceText& t, int32_t file_byte) { return t.List().RichedCharacterPosition(file_byte); },
      py::arg("file_byte"),
      "The character position, in a rich edit showing the text (one character per line break), of a byte offset "
      "of the file.");
  c.def_property_readonly(
      "language",
      [](TPySourceText& t) -> py::object {
        // Turned back into the word the constructor accepts, because LanguageArgument refuses the
        // number.
        const uint32_t lcid = t.List().Language();
        if (lcid == myFileStringlists::LanguageAuto) return py::str("auto");
        return py::int_(lcid);
      },
      "The locale identifier whose code page 8-bit texts are read in, or 'auto'.");
  c.def_property_readonly(
      "codepage", [](TPySourceText& t) { return t.List().Codepage(); },
      "The code page of 8-bit texts (with language 'auto', the one the last load found; 0 before a load).");
  c.def_property_readonly("detected", &TPySourceText::Detected,
                          "How the last load read its text, as a DetectedCodePage(codepage, signature, confidence); "
                          "None before a load has succeeded.");
  c.def_property_readonly(
      "unicode", [](TPySourceText& t) { return t.List().SaveUnicode; }, "True when the last text loaded was UTF-16.");
  c.def_property_readonly(
      "encrypted", [](TPySourceText& t) { return t.List().Encrypted(); },
      "True when the last text loaded was enciphered.");
  c.def_property_readonly(
      "size_in_bytes", [](TPySourceText& t) { return t.List().SizeInBytes(); }, "The size of the last file loaded.");
  c.def(
      "__len__", [](TPySourceText& t) { return t.List().Count(); }, "The number of lines.");
  c.def(
      "__getitem__",
      [](TPySourceText& t, Py_ssize_t i) {
        const Py_ssize_t n = t.List().Count();
        // With 3 lines, -1 becomes 2, while -4 becomes -1 and is refused. The IndexError also ends
        // a Python for loop over the object, which has no __iter__ and is read by index from 0.
        if (i < 0) i += n;
        if (i < 0 || i >= n) throw py::index_error("line index out of range");
        return FromString(t.List().Get(static_cast<int32_t>(i)));
      },
      py::arg("index"), "A line by index.");
  // Tried after the integer overload, which a slice does not match. Python's list slicing handles
  // steps and bounds past the end, at the price of converting every line first.
  c.def(
      "__getitem__", [](TPySourceText& t, const py::slice& s) { return py::list(t.Lines()[s]); }, py::arg("index"),
      "A list of lines by slice.");

  m.def(
      "load_source_text",
      [](const py::object& path, const py::object& language, const py::object& codepage) {
        // If Load raises, the unique_ptr frees the new object and the caller gets just the
        // exception; on success Python takes ownership.
        auto t = std::make_unique<TPySourceText>(language, codepage);
        t->Load(path);
        return t;
      },
      py::arg("path"), py::arg("language") = py::int_(0), py::kw_only(), py::arg("codepage") = py::none(),
      "Loads a source text (a str or path-like): SourceText(language, codepage=...).load(path).");
  m.def(
      "enciphered_text",
      [](const py::object& header, const py::object& text, bool big_endian) {
        // Both arguments must be str, or ToString raises TypeError. The bytes object copies the
        // vector, which ends with this call.
        std::vector<uint8_t> bytes =
            myFileStringlists::EncipheredSourceText(ToString(header), ToString(text), big_endian);
        return py::bytes(reinterpret_cast<const char*>(bytes.data()), bytes.size());
      },
      py::arg("header"), py::arg("text"), py::kw_only(), py::arg("big_endian") = false,
      "The bytes of an enciphered source text (to be written to a file whose name ends in '.QXencrypted').");
}

}  // namespace qxpy
