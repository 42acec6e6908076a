// 8-bit text to UTF-16 through ICU's converters for the Windows code pages.
// Single-byte pages go through a 256-unit table built once from ICU, so that
// every byte gives exactly one unit; multi-byte pages are decoded by ICU.
#include "My_string_functions.h"

#include <array>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>

#include "Wingenok.h"
#include "rtl/Exception.h"

namespace {

constexpr char16_t Replacement = 0xFFFD;

struct ConverterCloser {
  void operator()(UConverter* c) const { ucnv_close(c); }
};
using ConverterPtr = std::unique_ptr<UConverter, ConverterCloser>;

// Every byte sequence the code page does not define becomes U+FFFD (ICU's
// own substitute is U+001A for some pages).
void SubstituteReplacement(const void*, UConverterToUnicodeArgs* args, const char*, int32_t,
                           UConverterCallbackReason reason, UErrorCode* err) {
  if (reason > UCNV_IRREGULAR) return;
  *err = U_ZERO_ERROR;
  const UChar sub = Replacement;
  ucnv_cbToUWriteUChars(args, &sub, 1, 0, err);
}

ConverterPtr OpenCodePage(uint32_t codePage) {
  const uint32_t cp = codePage == 0 ? 1252 : codePage;
  for (const char* prefix : {"windows-", "cp", "ibm-"}) {
    UErrorCode err = U_ZERO_ERROR;
    ConverterPtr c(ucnv_open((prefix + std::to_string(cp)).c_str(), &err));
    if (U_SUCCESS(err) && c) {
      ucnv_setToUCallBack(c.get(), SubstituteReplacement, nullptr, nullptr, nullptr, &err);
      if (U_SUCCESS(err)) return c;
    }
  }
  throw Rtl::Exception(u"Unknown code page " + Rtl::IntToStr(cp));
}

using ByteTable = std::array<char16_t, 256>;

std::unique_ptr<ByteTable> BuildByteTable(UConverter* c) {
  auto table = std::make_unique<ByteTable>();
  for (int b = 0; b < 256; ++b) {
    const char byte = static_cast<char>(b);
    UChar out[4];
    UErrorCode err = U_ZERO_ERROR;
    ucnv_reset(c);
    const int32_t n = ucnv_toUChars(c, out, 4, &byte, 1, &err);
    (*table)[static_cast<size_t>(b)] = (U_SUCCESS(err) && n == 1) ? static_cast<char16_t>(out[0]) : Replacement;
  }
  return table;
}

Rtl::String DecodeMultiByte(uint32_t codePage, const uint8_t* bytes, int64_t count) {
  ConverterPtr c = OpenCodePage(codePage);
  Rtl::String out;
  out.resize(static_cast<size_t>(count) + 16);
  const char* src = reinterpret_cast<const char*>(bytes);
  const char* srcEnd = src + count;
  UChar* base = reinterpret_cast<UChar*>(out.data());
  UChar* dst = base;
  for (;;) {
    UErrorCode err = U_ZERO_ERROR;
    ucnv_toUnicode(c.get(), &dst, base + out.size(), &src, srcEnd, nullptr, true, &err);
    if (err != U_BUFFER_OVERFLOW_ERROR) {
      if (U_FAILURE(err)) throw Rtl::Exception(u"Code page conversion failed: " + Rtl::FromUtf8(u_errorName(err)));
      break;
    }
    const size_t used = static_cast<size_t>(dst - base);
    out.resize(out.size() * 2);
    base = reinterpret_cast<UChar*>(out.data());
    dst = base + used;
  }
  out.resize(static_cast<size_t>(dst - base));
  return out;
}

}  // namespace

namespace Wingenok {

const char16_t* SingleByteCodePageTable(uint32_t codePage) {
  static std::mutex guard;
  static std::map<uint32_t, std::unique_ptr<ByteTable>> tables;  // null: multi-byte
  const uint32_t cp = codePage == 0 ? 1252 : codePage;
  std::lock_guard lock(guard);
  auto it = tables.find(cp);
  if (it == tables.end()) {
    ConverterPtr c = OpenCodePage(cp);
    it = tables.emplace(cp, ucnv_getMaxCharSize(c.get()) == 1 ? BuildByteTable(c.get()) : nullptr).first;
  }
  return it->second ? it->second->data() : nullptr;
}

}  // namespace Wingenok

namespace My_string_functions {

Rtl::String ConvertedToWideString(uint32_t codePage, const uint8_t* bytes, int64_t count) {
  if (count <= 0 || !bytes) return {};
  if (const char16_t* table = Wingenok::SingleByteCodePageTable(codePage)) {
    Rtl::String out(static_cast<size_t>(count), u'\0');
    for (int64_t i = 0; i < count; ++i) out[static_cast<size_t>(i)] = table[bytes[i]];
    return out;
  }
  return DecodeMultiByte(codePage, bytes, count);
}

}  // namespace My_string_functions
