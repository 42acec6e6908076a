#pragma once
// Text form files: "object Name: TClass ... end" with nested objects.
//
//   object Form1: TForm1
//     Caption = 'It''s'#13#10'done'
//     Width = 320
//     Color = clBtnFace
//     Options = [ofOne, ofTwo]
//     Lines.Strings = (
//       'first'
//       'second')
//     Partner = Panel1
//     object Panel1: TPanel
//     end
//   end
#include <functional>
#include <memory>
#include <vector>
#include "rtl/Component.h"
#include "rtl/Exception.h"
#include "rtl/Streams.h"

namespace Rtl {

// A malformed or unreadable form file. The message names the line.
class EParserError : public Exception {
public:
  using Exception::Exception;
  EParserError(const String& message, int32_t line) : Exception(message), FLine(line) {}
  // 1-based line of the fault; 0 when no line applies.
  int32_t Line() const { return FLine; }
private:
  int32_t FLine = 0;
};

// Objects may nest at most this deep (the root is depth 0); deeper files are
// refused by the reader and never produced by the writer.
constexpr int32_t MaxFormNesting = 100;

// Writes root and, nested inside, the components the children hook lists
// (by default: the components root owns, in owned order). A property is
// written only when IsStored says so (and never when it has no setter), in
// the class's property order. Lines
// end with CR LF; characters outside printable ASCII are written as #nnn, so
// the text is plain ASCII. Raises Exception for what could not be read back:
// a name that is not an identifier, a reference to a component that is
// neither root nor owned by it, a value without a name, a non-finite float.
String WriteComponentText(const TComponent& root);
void WriteComponentFile(const TComponent& root, const String& fileName);

// Reads a form text into root. The whole text is parsed and checked against
// the class registry first (classes, properties, value types, references),
// so a faulty file changes nothing. Then:
//  1. root is marked loading (SetLoadingState(true)) and named as in the file;
//     its properties are assigned in file order;
//  2. each nested object, in file order, is created through the class
//     registry with root as owner (an "inherited" object reuses the component
//     of that name that root already owns), marked loading, named, passed to
//     the nested-object hook with its enclosing object, and given its
//     properties in file order;
//  3. component references, by the name of root or of a component root owns,
//     are assigned once every object exists;
//  4. Loaded is called on root first, then on each nested object in file
//     order, and each leaves the loading state.
// Any fault of the file raises EParserError naming the line; so does a setter,
// factory or hook that raises an Exception during steps 1 to 3, after the
// components created so far are freed. An error raised by Loaded is passed on
// once every component has had its Loaded. No component is left loading.
void ReadComponentText(TComponent& root, StringView text);
// The file is UTF-8 (a byte-order mark is skipped).
void ReadComponentFile(TComponent& root, const String& fileName);
// Creates the root from the registry by its class name, then reads it. With
// an owner, the owner frees the root: release() the pointer to hand it over.
std::unique_ptr<TComponent> CreateComponentFromText(StringView text, TComponent* owner);

// Called for each nested object after it was created, with its container;
// the controls library installs one that sets the parent control.
using TNestedObjectHook = std::function<void(TComponent& child, TComponent& container)>;
void SetNestedObjectHook(TNestedObjectHook hook);

// Lists the components to write nested inside `component` while `root` is
// written; the controls library installs one that follows parent controls.
// An empty hook restores the default.
using TWriteChildrenHook = std::function<std::vector<TComponent*>(const TComponent& component, const TComponent& root)>;
void SetWriteChildrenHook(TWriteChildrenHook hook);

}  // namespace Rtl
