#pragma once
// Text form files: "object Name: TClass ... end" with nested objects.
#include <memory>
#include "rtl/Component.h"
#include "rtl/Exception.h"
#include "rtl/Streams.h"

namespace Rtl {

class EParserError : public Exception { public: using Exception::Exception; };

// Writes root and the components it owns (nested, in owned order) in text
// form syntax. A property is written only when IsStored says so.
String WriteComponentText(const TComponent& root);
void WriteComponentFile(const TComponent& root, const String& fileName);

// Reads the properties of root and creates the nested components (owned by
// root, parent set through the "Parent" hook of the class when it has one),
// marks them loading, assigns properties in file order, resolves component
// references by name, then calls Loaded on each. A malformed file raises
// EParserError naming the line; nothing is half-applied to memory safety.
void ReadComponentText(TComponent& root, StringView text);
void ReadComponentFile(TComponent& root, const String& fileName);
// Creates the root from the registry by its class name, then reads it.
std::unique_ptr<TComponent> CreateComponentFromText(StringView text, TComponent* owner);

// Called for each nested object after it was created, with its container;
// the controls library installs one that sets the parent control.
using TNestedObjectHook = std::function<void(TComponent& child, TComponent& container)>;
void SetNestedObjectHook(TNestedObjectHook hook);

}  // namespace Rtl
