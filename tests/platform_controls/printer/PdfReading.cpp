/*
 * Runs the poppler command line tools on a PDF and picks values out of what they print. Each
 * public function builds a command with a quoted file name and, where pages matter, a page range,
 * passes it to Run and returns or parses the output. A tool that fails raises std::runtime_error.
 */
#include "PdfReading.h"

#include <array>
#include <cstdio>
#include <regex>
#include <stdexcept>

namespace QxTest {

namespace {

// Closes the quotes around an inner quote and escapes it for the shell: it's becomes 'it'\''s'.
std::string Quoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

std::string Run(const std::string& command) {
  FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
  if (pipe == nullptr) throw std::runtime_error("cannot run " + command);
  std::string out;
  std::array<char, 4096> buffer;
  size_t n;
  while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) out.append(buffer.data(), n);
  if (pclose(pipe) != 0) throw std::runtime_error("failed: " + command);
  return out;
}

// For 0 the options are left out, and the tool then takes all pages.
std::string PageRange(int first, int last) {
  if (first <= 0) return "";
  return " -f " + std::to_string(first) + " -l " + std::to_string(last);
}

}  // namespace

TPdfInfo ReadPdfInfo(const std::string& file) {
  const std::string out = Run("pdfinfo " + Quoted(file));
  TPdfInfo info;
  std::smatch m;
  // A field that is not found keeps its default, 0 pages or an empty title.
  if (std::regex_search(out, m, std::regex(R"(Pages:\s+(\d+))"))) info.pages = std::stoi(m[1]);
  if (std::regex_search(out, m, std::regex(R"(Title:\s+([^\n]*))"))) info.title = m[1];
  return info;
}

std::string PdfText(const std::string& file, int first, int last) {
  return Run("pdftotext -layout" + PageRange(first, last) + " " + Quoted(file) + " -");
}

std::vector<TPdfWord> PdfWords(const std::string& file, int page) {
  const std::string out = Run("pdftotext -bbox" + PageRange(page, page) + " " + Quoted(file) + " -");
  static const std::regex word(
      R"re(<word xMin="([-\d.]+)" yMin="([-\d.]+)" xMax="([-\d.]+)" yMax="([-\d.]+)">([^<]*)</word>)re");
  std::vector<TPdfWord> words;
  for (auto it = std::sregex_iterator(out.begin(), out.end(), word); it != std::sregex_iterator(); ++it) {
    const std::smatch& m = *it;
    // The text is the last group in the markup but the first member of TPdfWord.
    words.push_back({m[5], std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4])});
  }
  return words;
}

}  // namespace QxTest
