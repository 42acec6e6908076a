// Every single byte and every lead/trail pair of the code pages a language
// can select, decoded on its own by us and by the C library's iconv, and
// where iconv defines nothing, by the Windows tables.
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "My_string_functions.h"
#include "TempDir.h"
#include "rtl/String.h"

namespace {

struct TSequence {
  std::string bytes;
};

std::string Hex(const std::string& bytes) {
  std::string s;
  char b[4];
  for (unsigned char c : bytes) {
    std::snprintf(b, sizeof b, "%02X", c);
    s += b;
  }
  return s;
}

std::string Hex(const std::u16string& units) {
  std::string s;
  char b[8];
  for (char16_t u : units) {
    std::snprintf(b, sizeof b, "%s%04X", s.empty() ? "" : " ", static_cast<unsigned>(u));
    s += b;
  }
  return s.empty() ? "(none)" : s;
}

// iconv's decoding of each sequence, one run over a file of records; an
// empty record where iconv defines nothing (-c drops what it cannot decode).
// Each record ends in "\n\n\n#<index>\n", so that a sequence after which
// iconv swallows bytes is seen, and is marked unreadable (nullopt).
std::vector<std::optional<std::u16string>> IconvRecords(uint32_t codePage, const std::vector<std::string>& sequences) {
  QxTest::TempDir dir;
  std::string input;
  for (size_t i = 0; i < sequences.size(); ++i) input += sequences[i] + "\n\n\n#" + std::to_string(i) + "\n";
  const Rtl::String in = dir.Write("in.txt", input);
  const std::string command = "iconv -c -f CP" + std::to_string(codePage) + " -t UTF-16LE '" + Rtl::ToUtf8(in) + "'";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) {
    ADD_FAILURE() << "cannot run " << command;
    return {};
  }
  std::string out;
  char buffer[65536];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  pclose(pipe);  // -c: status 1 when something was dropped
  std::u16string units(out.size() / 2, u'\0');
  for (size_t i = 0; i < units.size(); ++i)
    units[i] = static_cast<char16_t>(static_cast<uint8_t>(out[2 * i]) | (static_cast<uint8_t>(out[2 * i + 1]) << 8));
  std::vector<std::optional<std::u16string>> records(sequences.size());
  const std::u16string padding = u"\n\n\n";
  size_t at = 0;
  for (size_t i = 0; i < sequences.size(); ++i) {
    const Rtl::String marker = u"#" + Rtl::FromUtf8(std::to_string(i)) + u"\n";
    const size_t found = units.find(marker, at);
    if (found == std::u16string::npos) {
      ADD_FAILURE() << command << ": no record " << i;
      break;
    }
    const std::u16string record = units.substr(at, found - at);
    if (record.size() >= padding.size() && record.compare(record.size() - padding.size(), padding.size(), padding) == 0)
      records[i] = record.substr(0, record.size() - padding.size());
    at = found + marker.size();
  }
  return records;
}

std::u16string Ours(uint32_t codePage, const std::string& bytes) {
  return My_string_functions::ConvertedToWideString(codePage, reinterpret_cast<const uint8_t*>(bytes.data()),
                                                    static_cast<int64_t>(bytes.size()));
}

// Where iconv defines nothing, the Windows tables still map some bytes: to
// the C1 control of the same value (firstUnit 0), or to consecutive
// characters from firstUnit (private use but for 1255's Hebrew point). The
// rows are those tables' entries, checked byte by byte against their .nls
// files; Python's codecs agree for 932's lone bytes.
struct TWindowsSingles {
  uint32_t codePage;
  std::string bytes;
  char16_t firstUnit;
};
const TWindowsSingles kWindowsSingles[] = {
    {874, "\x81\x82\x83\x84\x86\x87\x88\x89\x8A\x8B\x8C\x8D\x8E\x8F\x90\x98\x99\x9A\x9B\x9C\x9D\x9E\x9F", 0},
    {874, "\xDB\xDC\xDD\xDE\xFC\xFD\xFE\xFF", 0xF8C1},
    {1250, "\x81\x83\x88\x90\x98", 0},
    {1251, "\x98", 0},
    {1252, "\x81\x8D\x8F\x90\x9D", 0},
    {1253, "\x81\x88\x8A\x8C\x8D\x8E\x8F\x90\x98\x9A\x9C\x9D\x9E\x9F", 0},
    {1253, "\xAA\xD2\xFF", 0xF8F9},
    {1254, "\x81\x8D\x8E\x8F\x90\x9D\x9E", 0},
    {1255, "\x81\x8A\x8C\x8D\x8E\x8F\x90\x9A\x9C\x9D\x9E\x9F", 0},
    {1255, "\xCA", 0x05BA},
    {1255, "\xD9\xDA\xDB\xDC\xDD\xDE\xDF\xFB\xFC\xFF", 0xF88D},
    {1257, "\x81\x83\x88\x8A\x8C\x90\x98\x9A\x9C\x9F", 0},
    {1257, "\xA1\xA5", 0xF8FC},
    {1258, "\x81\x8A\x8D\x8E\x8F\x90\x9A\x9D\x9E", 0},
    {932, "\x80", 0},
    {932, "\xA0\xFD\xFE\xFF", 0xF8F0},
    {936, "\xFF", 0xF8F5},
    {949, "\x80", 0},
    {949, "\xFF", 0xF8F7},
    {950, "\xFF", 0xF8F8},
};

// Pairs of the user-defined areas, which iconv leaves undefined.
struct TPrivateUseRun {
  uint32_t codePage;
  uint8_t lead, firstTrail, lastTrail;
  char16_t firstUnit;
};
const TPrivateUseRun kPrivateUseRuns[] = {
#include "windows_private_use_pairs.inc"
};

// Sequences iconv does not decode on their own: it swallows bytes after them.
struct TIconvUnreadable {
  uint32_t codePage;
  std::string bytes;
};
const TIconvUnreadable kIconvUnreadable[] = {{949, "\xA2\xE8"}};

std::u16string WindowsSingle(uint32_t codePage, uint8_t byte) {
  for (const TWindowsSingles& w : kWindowsSingles) {
    const size_t at = w.codePage == codePage ? w.bytes.find(static_cast<char>(byte)) : std::string::npos;
    if (at != std::string::npos)
      return std::u16string(1, w.firstUnit ? static_cast<char16_t>(w.firstUnit + at) : static_cast<char16_t>(byte));
  }
  return u"\uFFFD";
}

// The private-use unit the Windows tables give a pair, or nothing.
std::optional<char16_t> PrivateUsePair(uint32_t codePage, uint8_t lead, uint8_t trail) {
  for (const TPrivateUseRun& r : kPrivateUseRuns)
    if (r.codePage == codePage && r.lead == lead && r.firstTrail <= trail && trail <= r.lastTrail)
      return static_cast<char16_t>(r.firstUnit + (trail - r.firstTrail));
  return std::nullopt;
}

bool IconvUnreadable(uint32_t codePage, const std::string& bytes) {
  for (const TIconvUnreadable& u : kIconvUnreadable)
    if (u.codePage == codePage && u.bytes == bytes) return true;
  return false;
}

class CodeSpace : public testing::TestWithParam<uint32_t> {};

// Wherever iconv defines a sequence ours gives the same units; elsewhere
// ours gives U+FFFD or what the tables above list.
TEST_P(CodeSpace, EverySequenceDecodesAsIconvDecodesIt) {
  const uint32_t cp = GetParam();
  // Every byte, then every pair with a lead byte from 0x80; one iconv run.
  std::vector<std::string> sequences;
  for (int b = 0; b < 256; ++b) sequences.push_back(std::string(1, static_cast<char>(b)));
  for (int lead = 0x80; lead < 256; ++lead)
    for (int trail = 0; trail < 256; ++trail) sequences.push_back({static_cast<char>(lead), static_cast<char>(trail)});
  const auto decoded = IconvRecords(cp, sequences);
  ASSERT_EQ(decoded.size(), sequences.size());

  for (size_t b = 0; b < 256; ++b) {
    const auto& theirs = decoded[b];
    ASSERT_TRUE(theirs) << "cp" << cp << " byte " << Hex(sequences[b]);
    const std::u16string expected = theirs->empty() ? WindowsSingle(cp, static_cast<uint8_t>(b)) : *theirs;
    EXPECT_EQ(Hex(Ours(cp, sequences[b])), Hex(expected)) << "cp" << cp << " byte " << Hex(sequences[b]);
  }

  // Pairs count where iconv does not decode the lead byte alone.
  for (size_t i = 256; i < sequences.size(); ++i) {
    const auto lead = static_cast<uint8_t>(sequences[i][0]);
    const auto trail = static_cast<uint8_t>(sequences[i][1]);
    if (!decoded[lead]->empty()) continue;
    const auto& theirs = decoded[i];
    const std::string where = "cp" + std::to_string(cp) + " pair " + Hex(sequences[i]);
    EXPECT_EQ(!theirs, IconvUnreadable(cp, sequences[i])) << where;
    if (!theirs) continue;
    const std::u16string ours = Ours(cp, sequences[i]);
    // iconv -c drops an undefined lead byte and decodes the trail alone.
    const bool defined = !theirs->empty() && *theirs != *decoded[trail];
    if (defined) {
      EXPECT_EQ(Hex(ours), Hex(*theirs)) << where;
    } else if (const auto privateUse = PrivateUsePair(cp, lead, trail)) {
      EXPECT_EQ(Hex(ours), Hex(std::u16string(1, *privateUse))) << where;
    } else {
      EXPECT_FALSE(ours.size() == 1 && ours[0] != u'\uFFFD') << where << " gives " << Hex(ours);
    }
  }
}

TEST(CodeSpaceControls, ControlBytesStandForThemselvesAlsoAfterALeadByte) {
  std::string controls;
  for (int b = 0; b < 0x20; ++b) controls.push_back(static_cast<char>(b));
  controls.push_back('\x7F');
  const std::u16string expected(controls.begin(), controls.end());
  for (uint32_t cp : {932u, 936u, 949u, 950u}) {
    EXPECT_EQ(Hex(Ours(cp, controls)), Hex(expected)) << cp;
    // A lead byte without its trail is undefined; the control stays.
    EXPECT_EQ(Hex(Ours(cp, "\x81\x1A")), Hex(u"\uFFFD\x1A")) << cp;
  }
  EXPECT_EQ(Ours(932, "\x82\xA0\x1A\x82\xA2\x1C\x7F"), u"\u3042\x1A\u3044\x1C\x7F");
}

INSTANTIATE_TEST_SUITE_P(Pages, CodeSpace,
                         testing::Values(874u, 1250u, 1251u, 1252u, 1253u, 1254u, 1255u, 1256u, 1257u, 1258u, 932u,
                                         936u, 949u, 950u),
                         [](const auto& param_info) { return "cp" + std::to_string(param_info.param); });

}  // namespace
