/*
 * Implements string lists: a general base that builds bulk and file operations on a few
 * overridable primitives, and a concrete list with optional sorting and duplicate rules. The
 * concrete list holds its lines either as owned items or as spans over one shared text, and
 * FSpanText being set tells which form is in force. Operations that change single lines call
 * OwnLines first to switch to items. Change notices pass through Changed, which stays silent while
 * an update bracket is open.
 */
#include "rtl/StringList.h"

#include <algorithm>

#include "rtl/Exception.h"
#include "rtl/Streams.h"

namespace Rtl {

// ---- TStrings ----

namespace {
// Runs work inside an update bracket that is closed even when work raises,
// so that a failed bulk change does not silence OnChange for good.
template <class F>
void InUpdate(TStrings& list, F&& work) {
  list.BeginUpdate();
  try {
    work();
  } catch (...) {
    list.EndUpdate();
    throw;
  }
  list.EndUpdate();
}
}  // namespace

int32_t TStrings::Add(const String& s) {
  int32_t i = Count();
  Insert(i, s);
  return i;
}

int32_t TStrings::AddObject(const String& s, void* obj) {
  int32_t i = Add(s);
  PutObject(i, obj);
  return i;
}

int32_t TStrings::IndexOf(const String& s) const {
  // A linear search using the virtual CompareStrings, so a derived list decides whether case
  // matters.
  for (int32_t i = 0, n = Count(); i < n; ++i)
    if (CompareStrings(Get(i), s) == 0) return i;
  return -1;
}

int32_t TStrings::CompareStrings(const String& a, const String& b) const { return AnsiCompareText(a, b); }

void TStrings::Assign(const TStrings& source) {
  // Without this check, Clear would empty the source before it is copied.
  if (&source == this) return;
  InUpdate(*this, [&] {
    Clear();
    AddStrings(source);
  });
}

void TStrings::AddStrings(const TStrings& source) {
  InUpdate(*this, [&] {
    // The count is taken once, so adding a list to itself ends after the original lines.
    for (int32_t i = 0, n = source.Count(); i < n; ++i) AddObject(source.Get(i), source.GetObject(i));
  });
}

void TStrings::BeginUpdate() {
  // Brackets nest; just the outermost one switches the update state.
  if (FUpdateCount++ == 0) SetUpdateState(true);
}

void TStrings::EndUpdate() {
  // A surplus EndUpdate has no effect. The count reaches zero before Changed runs, as Changed
  // would otherwise suppress the notice.
  if (FUpdateCount > 0 && --FUpdateCount == 0) {
    SetUpdateState(false);
    Changed();
  }
}

void TStrings::Changed() {
  if (FUpdateCount == 0 && OnChange) OnChange(*this);
}

String TStrings::Text() const {
  String r;
  size_t total = 0;
  int32_t n = Count();
  // Each line is followed by a two-unit line break, the last line too, hence the 2.
  for (int32_t i = 0; i < n; ++i) total += Get(i).size() + 2;
  r.reserve(total);
  for (int32_t i = 0; i < n; ++i) {
    r += Get(i);
    r += u"\r\n";
  }
  return r;
}

// Accepts CR LF, lone CR and lone LF as line breaks. "a\r\nb\n" gives "a" and "b", since a final
// break opens no further line, while "a\n\nb" keeps the empty line in between.
void TStrings::SetText(StringView text) {
  InUpdate(*this, [&] {
    Clear();
    size_t i = 0, start = 0;
    while (i < text.size()) {
      char16_t c = text[i];
      if (c == u'\r' || c == u'\n') {
        Add(String(text.substr(start, i - start)));
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        start = ++i;
      } else {
        ++i;
      }
    }
    if (start < text.size()) Add(String(text.substr(start)));
  });
}

// Joins the lines as they stand, without quoting, so a delimiter inside a line looks like a
// separator.
String TStrings::DelimitedText(char16_t delimiter) const {
  String r;
  for (int32_t i = 0, n = Count(); i < n; ++i) {
    if (i) r.push_back(delimiter);
    r += Get(i);
  }
  return r;
}

void TStrings::LoadFromFile(const String& fileName) {
  TFileStream f(fileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(f);
}

void TStrings::LoadFromStream(TStream& stream) {
  // Loads from the current position to the end, not necessarily the whole stream.
  int64_t size = stream.Size() - stream.Position();
  if (size < 0) size = 0;
  std::string bytes(static_cast<size_t>(size), '\0');
  int64_t got = stream.Read(bytes.data(), size);
  bytes.resize(static_cast<size_t>(got));
  String text;
  auto b = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
  // A byte order mark selects UTF-16: FF FE 41 00 gives "A". An odd last byte is dropped. Without
  // such a mark the data is read as UTF-8, after skipping that encoding's own mark if present.
  if (bytes.size() >= 2 && ((b(0) == 0xFF && b(1) == 0xFE) || (b(0) == 0xFE && b(1) == 0xFF))) {
    bool le = b(0) == 0xFF;
    for (size_t i = 2; i + 1 < bytes.size(); i += 2)
      text.push_back(static_cast<char16_t>(le ? (b(i) | (b(i + 1) << 8)) : ((b(i) << 8) | b(i + 1))));
  } else {
    size_t skip = (bytes.size() >= 3 && b(0) == 0xEF && b(1) == 0xBB && b(2) == 0xBF) ? 3 : 0;
    text = FromUtf8(std::string_view(bytes).substr(skip));
  }
  SetText(text);
}

void TStrings::SaveToFile(const String& fileName) const {
  TFileStream f(fileName, fmCreate);
  SaveToStream(f);
}

void TStrings::SaveToStream(TStream& stream) const {
  std::string u = ToUtf8(Text());
  stream.WriteBuffer(u.data(), static_cast<int64_t>(u.size()));
}

// ---- TStringList ----

TStringList::TStringList(const TStringList& other)
    : TStrings(), FItems(other.FItems), FSpanText(other.FSpanText), FSpans(other.FSpans), FSorted(other.FSorted),
      FCaseSensitive(other.FCaseSensitive), FDuplicates(other.FDuplicates) {}

TStringList& TStringList::operator=(const TStringList& other) {
  if (this != &other) {
    FItems = other.FItems;
    FSpanText = other.FSpanText;
    FSpans = other.FSpans;
    FSorted = other.FSorted;
    FCaseSensitive = other.FCaseSensitive;
    FDuplicates = other.FDuplicates;
    Changed();
  }
  return *this;
}

void TStringList::CheckIndex(int32_t index) const {
  if (index < 0 || index >= Count())
    throw EStringListError(u"List index out of bounds (" + IntToStr(index) + u")");
}

String TStringList::Get(int32_t index) const { return String(Line(index)); }

// The view points into the list's own storage or the shared text, so it must not be used after the
// list changes.
StringView TStringList::Line(int32_t index) const {
  CheckIndex(index);
  const auto i = static_cast<size_t>(index);
  if (!FSpanText) return FItems[i].Text;
  return {FSpanText.get() + FSpans[i].Start, FSpans[i].Length};
}

// Reads through Line and so avoids the temporary string per line that the base version makes with
// Get.
String TStringList::Text() const {
  const int32_t n = Count();
  size_t total = 0;
  for (int32_t i = 0; i < n; ++i) total += Line(i).size() + 2;
  String r;
  r.reserve(total);
  for (int32_t i = 0; i < n; ++i) {
    r += Line(i);
    r += u"\r\n";
  }
  return r;
}

// Takes over lines as ranges of a shared text without copying them. The spans are not checked, so
// they must lie within the text. A sorted list cannot keep them as given: there each line goes
// through Add, which finds its place and applies the duplicate rule.
void TStringList::AssignLineSpans(std::shared_ptr<const char16_t> text, std::vector<TLineSpan> spans) {
  FItems.clear();
  FSpanText.reset();
  FSpans.clear();
  if (FSorted) {
    BeginUpdate();
    try {
      for (const TLineSpan& span : spans) Add(String(text.get() + span.Start, span.Length));
    } catch (...) {
      EndUpdate();
      throw;
    }
    EndUpdate();
    return;
  }
  // With no spans FSpanText stays null, leaving an empty list in the item form.
  if (!spans.empty()) {
    FSpanText = std::move(text);
    FSpans = std::move(spans);
  }
  Changed();
}

void TStringList::OwnLines() {
  if (!FSpanText) return;
  // The items are built in full before a member changes, so a failed allocation leaves the span
  // form intact.
  std::vector<Item> items;
  items.reserve(FSpans.size());
  for (const TLineSpan& span : FSpans) items.push_back({String(FSpanText.get() + span.Start, span.Length), nullptr});
  FItems = std::move(items);
  FSpanText.reset();
  FSpans = {};
}

void TStringList::Reserve(size_t n) {
  OwnLines();
  FItems.reserve(n);
}

// Skips sorting, the duplicate rule and the change notice; on a sorted list the caller must supply
// lines in order, or Find will miss them.
void TStringList::AppendBulk(String&& s) {
  OwnLines();
  FItems.push_back({std::move(s), nullptr});
}

void TStringList::Put(int32_t index, const String& s) {
  if (FSorted) throw EStringListError(u"Operation not allowed on sorted list");
  CheckIndex(index);
  OwnLines();
  FItems[static_cast<size_t>(index)].Text = s;
  Changed();
}

void* TStringList::GetObject(int32_t index) const {
  CheckIndex(index);
  if (FSpanText) return nullptr;
  return FItems[static_cast<size_t>(index)].Object;
}

void TStringList::PutObject(int32_t index, void* obj) {
  CheckIndex(index);
  // Spans have no room for an object pointer, so even this change needs owned items.
  OwnLines();
  FItems[static_cast<size_t>(index)].Object = obj;
  Changed();
}

// Expects an index from 0 to Count() that the caller has checked; in a sorted list it must be the
// place Find returned.
void TStringList::InsertItem(int32_t index, const String& s, void* obj) {
  OwnLines();
  FItems.insert(FItems.begin() + index, Item{s, obj});
  Changed();
}

void TStringList::Insert(int32_t index, const String& s) {
  if (FSorted) throw EStringListError(u"Operation not allowed on sorted list");
  if (index < 0 || index > Count()) throw EStringListError(u"List index out of bounds (" + IntToStr(index) + u")");
  InsertItem(index, s, nullptr);
}

void TStringList::Delete(int32_t index) {
  CheckIndex(index);
  OwnLines();
  FItems.erase(FItems.begin() + index);
  Changed();
}

void TStringList::Clear() {
  // Clearing an empty list raises no change notice.
  if (Count() == 0) return;
  FItems.clear();
  FSpanText.reset();
  FSpans = {};
  Changed();
}

int32_t TStringList::Add(const String& s) { return AddObject(s, nullptr); }

int32_t TStringList::AddObject(const String& s, void* obj) {
  int32_t index;
  if (!FSorted) {
    index = Count();
  } else if (Find(s, index)) {
    switch (FDuplicates) {
      // The existing line keeps its own object, and obj is dropped.
      case TDuplicates::dupIgnore: return index;
      case TDuplicates::dupError: throw EStringListError(u"String list does not allow duplicates");
      case TDuplicates::dupAccept: break;
    }
  }
  InsertItem(index, s, obj);
  return index;
}

// Binary search, valid just while the lines are ordered by CompareStrings. On a miss, index is
// where s belongs: looking for "d" in "a", "c", "e" gives 2.
bool TStringList::Find(const String& s, int32_t& index) const {
  int32_t lo = 0, hi = Count() - 1;
  bool found = false;
  while (lo <= hi) {
    int32_t mid = lo + (hi - lo) / 2;
    int32_t c = FSpanText ? CompareStrings(Get(mid), s) : CompareStrings(FItems[static_cast<size_t>(mid)].Text, s);
    if (c < 0) {
      lo = mid + 1;
    } else {
      hi = mid - 1;
      if (c == 0) {
        found = true;
        // Without accepted duplicates one match is enough: lo now exceeds hi, which ends the loop
        // at mid. Otherwise the search goes on leftwards to the first equal line.
        if (FDuplicates != TDuplicates::dupAccept) lo = mid;
      }
    }
  }
  index = lo;
  return found;
}

int32_t TStringList::IndexOf(const String& s) const {
  if (!FSorted) return TStrings::IndexOf(s);
  int32_t i;
  return Find(s, i) ? i : -1;
}

void TStringList::Exchange(int32_t a, int32_t b) {
  CheckIndex(a);
  CheckIndex(b);
  OwnLines();
  std::swap(FItems[static_cast<size_t>(a)], FItems[static_cast<size_t>(b)]);
  Changed();
}

void TStringList::Sort() {
  OwnLines();
  std::stable_sort(FItems.begin(), FItems.end(),
                   [this](const Item& a, const Item& b) { return CompareStrings(a.Text, b.Text) < 0; });
  Changed();
}

void TStringList::CustomSort(const TStringListSortCompare& compare) {
  OwnLines();
  // Sort an index permutation so the comparison sees indices of the list
  // as it stands before the sort.
  std::vector<int32_t> order(FItems.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int32_t>(i);
  std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) { return compare(*this, a, b) < 0; });
  std::vector<Item> sorted;
  sorted.reserve(FItems.size());
  // Each index occurs once in order, so no item is moved from twice.
  for (int32_t i : order) sorted.push_back(std::move(FItems[static_cast<size_t>(i)]));
  FItems = std::move(sorted);
  Changed();
}

void TStringList::SetSorted(bool value) {
  if (FSorted == value) return;
  // Sorting comes before the flag, so lines are in order by the time Find relies on it. Switching
  // the flag off leaves the order as it is.
  if (value) Sort();
  FSorted = value;
}

void TStringList::SetCaseSensitive(bool value) {
  if (FCaseSensitive == value) return;
  // Set before sorting because CompareStrings reads it; a sorted list must be reordered under the
  // new rule for Find to keep working.
  FCaseSensitive = value;
  if (FSorted) Sort();
}

int32_t TStringList::CompareStrings(const String& a, const String& b) const {
  return FCaseSensitive ? AnsiCompareStr(a, b) : AnsiCompareText(a, b);
}

}  // namespace Rtl
