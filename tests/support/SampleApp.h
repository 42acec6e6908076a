#pragma once
// The frame of a sample program that writes one file: "program <file>",
// a QApplication (offscreen unless QT_QPA_PLATFORM names another platform),
// and an error of the library reported in one line with exit status 1.
#include <functional>
#include <string_view>

namespace QxTest {

// Runs write with the file named on the command line; usage names the
// file's kind, as "<file.png>".
int RunSample(int argc, char** argv, std::string_view usage, const std::function<int(const char* file)>& write);

}  // namespace QxTest
