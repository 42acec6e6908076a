/*
 * Keeps one fixed table of languages and works with positions in it. A folder is turned into a
 * position by its remembered choice first, then by a known folder name in its path, then kFindIt.
 * What is stored is the locale identifier, so a saved choice is looked up again in the table on
 * each read.
 */
#include "Languages.h"

#include <QSettings>
#include <QUrl>

#include "CodePageDetection.h"
#include "myFileStringlists.h"

namespace QxDemo {

namespace {

// The folder "/a/b" gives "language/%2Fa%2Fb", one flat key; the encoded text is pure ASCII, so
// Latin-1 loses nothing.
QString SettingsKey(const Rtl::String& folder) {
  // A path's slashes would be groups of the settings file.
  return "language/" + QString::fromLatin1(QUrl::toPercentEncoding(QString::fromStdString(Rtl::ToUtf8(folder))));
}

int32_t IndexOfLcid(uint32_t lcid, int32_t otherwise) {
  const auto& all = Languages();
  for (size_t i = 0; i < all.size(); ++i)
    if (all[i].Lcid == lcid) return static_cast<int32_t>(i);
  return otherwise;
}

}  // namespace

const std::vector<TLanguage>& Languages() {
  // The first entry must stay first, since kFindIt is the constant 0; the others may move.
  // FoundPageName matches on the bracketed number that ends a name.
  static const std::vector<TLanguage> all{{u"Find it", myFileStringlists::LanguageAuto},
                                          {u"Western European (1252)", 0},
                                          {u"Central European (1250)", 0x0415},
                                          {u"Cyrillic (1251)", 0x0419},
                                          {u"Greek (1253)", 0x0408},
                                          {u"Turkish (1254)", 0x041F},
                                          {u"Hebrew (1255)", 0x040D},
                                          {u"Arabic (1256)", 0x0401},
                                          {u"Baltic (1257)", 0x0427},
                                          {u"Vietnamese (1258)", 0x042A},
                                          {u"Thai (874)", 0x041E},
                                          {u"Japanese (932)", 0x0411},
                                          {u"Chinese, simplified (936)", 0x0804},
                                          {u"Chinese, traditional (950)", 0x0404},
                                          {u"Korean (949)", 0x0412}};
  return all;
}

int32_t LanguageOfFolder(const Rtl::String& folder) {
  // Kept by locale identifier: the list may grow.
  const QVariant chosen = QSettings().value(SettingsKey(folder));
  bool ok = false;
  // ok tells a folder with nothing stored from a stored 0, which is the identifier of the Western
  // European entry.
  const uint32_t lcid = chosen.toUInt(&ok);
  if (ok) {
    const int32_t index = IndexOfLcid(lcid, -1);
    if (index >= 0) return index;
  }
  const std::pair<const char16_t*, uint32_t> samples[] = {{u"/russkij", 0x0419},
                                                          {u"/nihongo", 0x0411},
                                                          {u"/zhongwen", 0x0804},
                                                          {u"/hangugeo", 0x0412},
                                                          {u"/phasathai", 0x041E}};
  // With the added slash only a whole folder name matches, at any depth: "/texts/russkij" matches,
  // "/texts/russkij2" does not.
  const Rtl::String withEnd = folder + u"/";
  for (const auto& [name, sample] : samples)
    if (withEnd.find(Rtl::String(name) + u"/") != Rtl::String::npos) return IndexOfLcid(sample, kFindIt);
  return kFindIt;
}

void RememberLanguage(const Rtl::String& folder, int32_t index) {
  if (index < 0 || index >= static_cast<int32_t>(Languages().size())) return;
  // kFindIt is stored like any other choice, so it then overrides the guess from the folder's
  // name.
  QSettings().setValue(SettingsKey(folder), Languages()[static_cast<size_t>(index)].Lcid);
}

Rtl::String FoundPageName(uint32_t codePage) {
  Rtl::String page;
  switch (codePage) {
    case CodePageDetection::Utf8: page = u"UTF-8"; break;
    case CodePageDetection::Utf16LE:
    case CodePageDetection::Utf16BE: page = u"UTF-16"; break;
    default: {
      // 1251 becomes "(1251)" and finds "Cyrillic (1251)"; the brackets keep a shorter number from
      // matching the tail of a longer one. A page not in the table, such as 437, reads "code page
      // 437".
      const Rtl::String number = u"(" + Rtl::IntToStr(static_cast<int32_t>(codePage)) + u")";
      for (const TLanguage& l : Languages())
        if (Rtl::String(l.Name).ends_with(number)) page = l.Name;
      if (page.empty()) page = u"code page " + Rtl::IntToStr(static_cast<int32_t>(codePage));
    }
  }
  return Rtl::String(Languages()[kFindIt].Name) + u": " + page;
}

}  // namespace QxDemo
