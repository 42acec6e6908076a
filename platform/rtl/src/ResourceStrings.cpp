/*
 * Looks up text by identifier in a process-wide catalogue read from key=value files, and falls
 * back on the text carried by the resource string itself. One mutex guards the catalogue, so
 * loading, clearing and lookup may run on different threads.
 */
#include "rtl/ResourceStrings.h"

#include <fstream>
#include <mutex>
#include <string>
#include <unordered_map>

namespace Rtl {

namespace {
std::mutex& CatalogueMutex() {
  static std::mutex m;
  return m;
}
std::unordered_map<std::string, String>& Catalogue() {
  static std::unordered_map<std::string, String> c;
  return c;
}
}  // namespace

String LoadResString(const TResourceString& rs) {
  std::lock_guard<std::mutex> lock(CatalogueMutex());
  auto& c = Catalogue();
  if (!c.empty()) {
    auto it = c.find(rs.Identifier);
    if (it != c.end()) return it->second;
  }
  return String(rs.Text);
}

bool LoadTranslationCatalogue(const String& fileName) {
  std::ifstream in(ToPath(fileName), std::ios::binary);
  if (!in) return false;
  std::lock_guard<std::mutex> lock(CatalogueMutex());
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    size_t eq = line.find('=');
    if (eq == std::string::npos || eq == 0) continue;
    // Splits at the first '=' alone, so a=b=c stores b=c under a. A key that comes again, in this
    // file or a later one, replaces the earlier text.
    Catalogue()[line.substr(0, eq)] = FromUtf8(line.substr(eq + 1));
  }
  return true;
}

void ClearTranslationCatalogue() {
  std::lock_guard<std::mutex> lock(CatalogueMutex());
  Catalogue().clear();
}

}  // namespace Rtl
