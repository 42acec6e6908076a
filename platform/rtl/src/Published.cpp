/*
 * Keeps a process-wide registry of class descriptions and palette entries behind one mutex. A
 * class names its parent by text, and GetPropList resolves that at lookup, so a parent may be
 * registered after its subclass. Classes are added but not removed, which lets callers hold
 * TClassInfo and TPropInfo pointers without the lock.
 */
#include "rtl/Published.h"

#include <mutex>

namespace Rtl {

namespace {

struct Registry {
  std::mutex lock;
  std::map<String, TClassInfo> classes;  // key: upper-cased class name
  std::vector<String> order;              // class names as registered
  std::vector<TPaletteEntry> palette;
};

Registry& Reg() {
  static Registry r;
  return r;
}

}  // namespace

// A Stored function decides alone; without one, a property with no default is stored, and one with
// a default only when its value differs.
bool TPropInfo::IsStored(const TComponent& c) const {
  if (Stored) return Stored(c);
  if (!Default) return true;
  return Get(c) != *Default;
}

void RegisterClass(TClassInfo info) {
  auto& r = Reg();
  std::lock_guard<std::mutex> g(r.lock);
  String key = UpperCase(info.ClassName);
  // Keeping the first description keeps every TClassInfo and TPropInfo
  // pointer handed out so far valid.
  if (r.classes.count(key)) return;
  r.order.push_back(info.ClassName);
  r.classes.emplace(std::move(key), std::move(info));
}

std::vector<String> RegisteredClassNames() {
  auto& r = Reg();
  std::lock_guard<std::mutex> g(r.lock);
  return r.order;
}

const TClassInfo* FindClassInfo(StringView className) {
  auto& r = Reg();
  std::lock_guard<std::mutex> g(r.lock);
  auto it = r.classes.find(UpperCase(className));
  return it == r.classes.end() ? nullptr : &it->second;
}

// Takes no lock itself: FindClassInfo locks at each step, and std::mutex cannot be locked twice by
// one thread.
std::vector<const TPropInfo*> GetPropList(StringView className) {
  std::vector<const TClassInfo*> chain;
  // The cap of 64 ends the walk if parent names form a circle.
  for (const TClassInfo* c = FindClassInfo(className); c && chain.size() < 64;
       c = c->ParentClassName.empty() ? nullptr : FindClassInfo(c->ParentClassName))
    chain.push_back(c);
  std::vector<const TPropInfo*> out;
  // Root class first, so inherited properties precede a subclass's own.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    for (const TPropInfo& p : (*it)->Properties) {
      // A subclass may redeclare a property (a new default): it keeps its place.
      bool replaced = false;
      for (auto& existing : out)
        if (existing->Name == p.Name) { existing = &p; replaced = true; break; }
      if (!replaced) out.push_back(&p);
    }
  return out;
}

const TPropInfo* FindPropInfo(StringView className, std::string_view propName) {
  for (const TPropInfo* p : GetPropList(className)) {
    if (p->Name.size() != propName.size()) continue;
    bool same = true;
    // Setting 0x20 makes ASCII letters compare without case: 'C' 0x43 and 'c' 0x63 meet at 0x63.
    for (size_t i = 0; i < propName.size() && same; ++i)
      same = (p->Name[i] | 0x20) == (propName[i] | 0x20);
    if (same) return p;
  }
  return nullptr;
}

void RegisterComponents(const String& page, const std::vector<String>& classNames) {
  auto& r = Reg();
  std::lock_guard<std::mutex> g(r.lock);
  for (const String& n : classNames) {
    bool present = false;
    // Registering a class again moves its entry to the new page instead of adding a second.
    for (auto& e : r.palette)
      if (SameText(e.ClassName, n)) { e.Page = page; present = true; }
    if (!present) r.palette.push_back({page, n});
  }
}

std::vector<TPaletteEntry> PaletteEntries() {
  auto& r = Reg();
  std::lock_guard<std::mutex> g(r.lock);
  return r.palette;
}

std::optional<String> PalettePageOf(StringView className) {
  for (const auto& e : PaletteEntries())
    if (SameText(e.ClassName, className)) return e.Page;
  return std::nullopt;
}

}  // namespace Rtl
