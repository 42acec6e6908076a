#include "Languages.h"

#include <QSettings>
#include <QUrl>

namespace QxDemo {

namespace {

QString SettingsKey(const Rtl::String& folder) {
  // A path's slashes would be groups of the settings file.
  return "language/" + QString::fromLatin1(QUrl::toPercentEncoding(QString::fromStdString(Rtl::ToUtf8(folder))));
}

int32_t IndexOfLcid(uint32_t lcid) {
  const auto& all = Languages();
  for (size_t i = 0; i < all.size(); ++i)
    if (all[i].Lcid == lcid) return static_cast<int32_t>(i);
  return 0;
}

}  // namespace

const std::vector<TLanguage>& Languages() {
  static const std::vector<TLanguage> all{{u"Western European (1252)", 0},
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
  QSettings settings;
  const QVariant chosen = settings.value(SettingsKey(folder));
  bool ok = false;
  const int index = chosen.toInt(&ok);
  if (ok && index >= 0 && index < static_cast<int>(Languages().size())) return index;
  const std::pair<const char16_t*, uint32_t> samples[] = {{u"/russkij", 0x0419},
                                                          {u"/nihongo", 0x0411},
                                                          {u"/zhongwen", 0x0804},
                                                          {u"/hangugeo", 0x0412},
                                                          {u"/phasathai", 0x041E}};
  const Rtl::String withEnd = folder + u"/";
  for (const auto& [name, lcid] : samples)
    if (withEnd.find(Rtl::String(name) + u"/") != Rtl::String::npos) return IndexOfLcid(lcid);
  return 0;
}

void RememberLanguage(const Rtl::String& folder, int32_t index) {
  QSettings settings;
  settings.setValue(SettingsKey(folder), index);
}

}  // namespace QxDemo
