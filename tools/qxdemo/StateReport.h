#pragma once
// What a person sees in the demo, as "key=value" lines: the focused control,
// the current file, the hit counter, the selection and so on. Parts of the
// demo add the keys they know about; a state file (see StateFile.h) writes
// the lines out so that tests driving the window with real input can wait
// for a state instead of guessing from pixels alone.
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace QxDemo {

class TStateReport {
public:
  using TValue = std::function<std::string()>;
  void Add(std::string key, TValue value) { FValues.emplace_back(std::move(key), std::move(value)); }
  // One line for each key, in the order added; a line break inside a value
  // is written as "\n" and a backslash as "\\", so each key stays one line.
  std::string Text() const;

private:
  std::vector<std::pair<std::string, TValue>> FValues;
};

}  // namespace QxDemo
