#pragma once
// Names as qx prints them in line-based output: one line each, and nothing
// a terminal would take as a command.
#include <string>
#include <string_view>

namespace Qx {

// Escapes, as C does, what could break a line or reach a terminal as a
// control: C0 and C1 controls and DEL (\t, \n, \r, ... or \ooo octal per
// byte), bytes that are not UTF-8 (\ooo), and the backslash itself (\\), so
// that every name can be read back exactly. Invisible format characters
// (bidirectional controls, zero-width characters, joiners that join no
// word) and the Unicode line separators are escaped the same way (\ooo per
// byte), so that a name cannot show as another.
std::string PrintableName(std::string_view utf8);
// The same, appended to out: a listing's names go through here one by one.
void AppendPrintableName(std::string& out, std::string_view utf8);

}  // namespace Qx
