#pragma once
// A fresh temporary folder per test, removed with everything in it.
#include <cstdint>
#include <string>
#include <vector>

#include "rtl/String.h"

namespace QxTest {

class TempDir {
public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  // The folder, with a trailing '/'.
  const Rtl::String& Path() const { return path_; }
  Rtl::String File(const std::string& relative) const;
  // Writes bytes to a file below the folder (creating folders); returns its name.
  Rtl::String Write(const std::string& relative, const std::string& bytes) const;
private:
  Rtl::String path_;
};

std::string ReadAll(const Rtl::String& fileName);

}  // namespace QxTest
