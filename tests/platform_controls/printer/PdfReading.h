#pragma once
// Reads a printed PDF back through the poppler tools: its page count and
// title, the text of its pages, and where words stand on a page.
#include <string>
#include <vector>

namespace QxTest {

struct TPdfInfo {
  int pages = 0;
  std::string title;
};

struct TPdfWord {
  std::string text;
  double xMin = 0, yMin = 0, xMax = 0, yMax = 0;  // points from the top-left
};

TPdfInfo ReadPdfInfo(const std::string& file);
// The text of pages first..last (1-based; 0, 0: all pages).
std::string PdfText(const std::string& file, int first = 0, int last = 0);
// The words of one page with their boxes.
std::vector<TPdfWord> PdfWords(const std::string& file, int page);

}  // namespace QxTest
