/*
 * Builds the text by calling each stored function afresh; carriage returns are escaped too, while
 * keys are written unchanged.
 */
#include "StateReport.h"

namespace QxDemo {

std::string TStateReport::Text() const {
  std::string text;
  for (const auto& [key, value] : FValues) {
    text += key;
    text += '=';
    for (char c : value()) {
      if (c == '\n') text += "\\n";
      else if (c == '\\') text += "\\\\";
      else if (c == '\r') text += "\\r";
      else text += c;
    }
    text += '\n';
  }
  return text;
}

}  // namespace QxDemo
