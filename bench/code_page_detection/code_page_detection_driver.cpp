// Reads file names, one a line, and prints for each the code page found and
// how sure the finding is: "<page> <confidence>".
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "CodePageDetection.h"

int main() {
  std::ios::sync_with_stdio(false);
  for (std::string name; std::getline(std::cin, name);) {
    std::ifstream in(name, std::ios::binary);
    if (!in) {
      std::cerr << name << ": cannot open\n";
      return 1;
    }
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto found = CodePageDetection::DetectCodePage(reinterpret_cast<const uint8_t*>(bytes.data()),
                                                         static_cast<int64_t>(bytes.size()));
    std::cout << found.CodePage << ' ' << found.Confidence << '\n';
  }
  std::cout.flush();
  return std::cout ? 0 : 1;
}
