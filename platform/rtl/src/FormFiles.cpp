/*
 * Loads a form from text onto a root component in three passes. Parse builds a syntax tree,
 * TPlanner checks it against the class registry and converts the values without changing the root,
 * and TApplier then creates, names and assigns. An unknown class, an unknown property or a value
 * of the wrong type therefore fails before the first assignment. Plans point into the tree, so it
 * must outlive both later passes. References between components are kept by name and set last,
 * when the objects they name exist.
 */
#include "rtl/FormFiles.h"

#include <exception>

#include "FormTextSyntax.h"
#include "rtl/Colors.h"
#include "rtl/Published.h"

namespace Rtl {

using namespace FormText;

namespace {

// A function-local static, built on first use and empty until SetNestedObjectHook fills it;
// ApplyObject skips an empty hook.
TNestedObjectHook& NestedObjectHook() {
  static TNestedObjectHook hook;
  return hook;
}

bool SameAscii(const std::string& a, StringView b) { return SameText(FromUtf8(a), b); }

// A property assignment checked against the registry, ready to apply.
struct TPlannedProperty {
  const TPropInfo* Prop = nullptr;
  int32_t Line = 0;
  // Convert picks the stored type from Prop->Kind: int64_t for integers, enums, sets and colours,
  // otherwise bool, double, String, a list of strings or a null TComponent pointer.
  TPropValue Value;
  bool IsReference = false;  // Value is filled in once every object exists
  String ReferenceName;
};

// Exactly one of Class and Existing is set. TApplier creates a component when Existing is null.
struct TPlannedObject {
  const TObjectNode* Node = nullptr;
  const TClassInfo* Class = nullptr;  // for created objects
  TComponent* Existing = nullptr;     // the root, or an inherited object
  std::vector<TPlannedProperty> Properties;
  std::vector<TPlannedObject> Children;
};

class TPlanner {
public:
  explicit TPlanner(TComponent& root) : root_(root) {}

  // The order matters: PlanNested compares names with rootName_, and references are checked last
  // because a property may name an object that comes later in the file.
  TPlannedObject PlanRoot(const TObjectNode& node) {
    if (!SameText(node.ClassName, root_.ClassName()))
      Fail(node.Line, u"Class " + root_.ClassName() + u" expected, found " + node.ClassName);
    TPlannedObject plan;
    plan.Node = &node;
    plan.Existing = &root_;
    // A file that gives no root name leaves the current one in place, just as ApplyObject skips
    // SetName for an empty name.
    rootName_ = node.Name.empty() ? root_.Name() : node.Name;
    PlanProperties(plan, root_.ClassName());
    for (const TObjectNode& child : node.Children) plan.Children.push_back(PlanNested(child));
    CheckReferences();
    return plan;
  }

private:
  TPlannedObject PlanNested(const TObjectNode& node) {
    TPlannedObject plan;
    plan.Node = &node;
    // Names must be unique across the whole file, not just among siblings, because root owns the
    // nested objects whatever their depth. Unnamed objects skip the test and cannot be referred
    // to.
    if (!node.Name.empty()) {
      if (SameText(node.Name, rootName_)) Fail(node.Line, u"A component named " + node.Name + u" already exists");
      for (const String& n : nestedNames_)
        if (SameText(n, node.Name)) Fail(node.Line, u"A component named " + node.Name + u" already exists");
      nestedNames_.push_back(node.Name);
    }
    TComponent* existing = node.Name.empty() ? nullptr : root_.FindComponent(node.Name);
    // An inherited object without a name fails here too, since existing is null without a lookup.
    if (node.Inherited) {
      if (!existing) Fail(node.Line, u"Inherited component " + node.Name + u" not found");
      if (!SameText(existing->ClassName(), node.ClassName))
        Fail(node.Line, u"Class " + existing->ClassName() + u" expected, found " + node.ClassName);
      plan.Existing = existing;
    } else {
      if (existing) Fail(node.Line, u"A component named " + node.Name + u" already exists");
      plan.Class = FindClassInfo(node.ClassName);
      // A class that is registered without a factory counts as not found.
      if (!plan.Class || !plan.Class->Create) Fail(node.Line, u"Class " + node.ClassName + u" not found");
    }
    PlanProperties(plan, node.ClassName);
    for (const TObjectNode& child : node.Children) plan.Children.push_back(PlanNested(child));
    return plan;
  }

  // Gives null for a missing property and for one without a setter, so both are reported as
  // unknown.
  static const TPropInfo* FindWritable(StringView className, StringView name) {
    std::string ascii = ToUtf8(name);
    const TPropInfo* p = FindPropInfo(className, ascii);
    // A string list is written as "Lines.Strings"; the property is "Lines".
    constexpr StringView suffix = u".Strings";
    if (!p && name.size() > suffix.size() && SameText(name.substr(name.size() - suffix.size()), suffix)) {
      // The suffix is 8 UTF-16 units and also 8 UTF-8 bytes, so the same length can be cut from
      // either form: 13 bytes of "Lines.Strings" leave the 5 of "Lines".
      p = FindPropInfo(className, ascii.substr(0, ascii.size() - suffix.size()));
      // The suffix is accepted for string lists only; on a property of another kind it stays an
      // unknown name.
      if (p && p->Kind != TPropKind::Strings) p = nullptr;
    }
    return p && p->Set ? p : nullptr;
  }

  void PlanProperties(TPlannedObject& plan, StringView className) {
    for (const TPropertyNode& pn : plan.Node->Properties) {
      const TPropInfo* prop = FindWritable(className, pn.Name);
      if (!prop) Fail(pn.Line, u"Unknown property " + pn.Name + u" of class " + String(className));
      TPlannedProperty planned;
      planned.Prop = prop;
      planned.Line = pn.Line;
      Convert(pn, planned);
      // Copied before the move below empties planned.
      if (planned.IsReference) references_.push_back(planned);
      plan.Properties.push_back(std::move(planned));
    }
  }

  [[noreturn]] static void BadValue(const TPropertyNode& pn) {
    Fail(pn.Value.Line, u"Invalid value for property " + pn.Name);
  }

  // The ordinal is the position in EnumNames, so the order of that list defines the stored value.
  static std::optional<int64_t> EnumOrdinal(const TPropInfo& prop, StringView ident) {
    for (size_t i = 0; i < prop.EnumNames.size(); ++i)
      if (SameAscii(prop.EnumNames[i], ident)) return static_cast<int64_t>(i);
    return std::nullopt;
  }

  // Stores a value, marks a reference or raises. An integer is widened for a Float property, so 5
  // becomes 5.0, but 5.0 is refused for an Integer one.
  static void Convert(const TPropertyNode& pn, TPlannedProperty& out) {
    const TValue& v = pn.Value;
    const TPropInfo& prop = *out.Prop;
    switch (prop.Kind) {
      case TPropKind::Integer:
        if (v.Kind != TValueKind::Integer) BadValue(pn);
        out.Value = v.Int;
        return;
      case TPropKind::Boolean:
        if (v.Kind == TValueKind::Ident && SameText(v.Text, u"True")) out.Value = true;
        else if (v.Kind == TValueKind::Ident && SameText(v.Text, u"False")) out.Value = false;
        else BadValue(pn);
        return;
      case TPropKind::Float:
        if (v.Kind == TValueKind::Float) out.Value = v.Float;
        else if (v.Kind == TValueKind::Integer) out.Value = static_cast<double>(v.Int);
        else BadValue(pn);
        return;
      case TPropKind::String:
        if (v.Kind != TValueKind::String) BadValue(pn);
        out.Value = v.Text;
        return;
      case TPropKind::Enum: {
        auto ordinal = v.Kind == TValueKind::Ident ? EnumOrdinal(prop, v.Text) : std::nullopt;
        if (!ordinal) BadValue(pn);
        out.Value = *ordinal;
        return;
      }
      case TPropKind::Set: {
        if (v.Kind != TValueKind::Set) BadValue(pn);
        int64_t bits = 0;
        for (const String& item : v.Items) {
          auto ordinal = EnumOrdinal(prop, item);
          // Ordinals 0 to 62 stay below the sign bit of int64_t. Elements 0 and 3 give 1 | 8 = 9,
          // a repeated element changes nothing and an empty set gives 0.
          if (!ordinal || *ordinal >= 63) BadValue(pn);
          bits |= int64_t{1} << *ordinal;
        }
        out.Value = bits;
        return;
      }
      case TPropKind::Color: {
        if (v.Kind == TValueKind::Ident) {
          auto c = IdentToColor(ToUtf8(v.Text));
          if (!c) BadValue(pn);
          out.Value = static_cast<int64_t>(*c);
        } else if (v.Kind == TValueKind::Integer && v.Int >= INT32_MIN && v.Int <= int64_t{UINT32_MAX}) {
          // Signed and unsigned spellings of the same 32 bits are both accepted: -1 and $FFFFFFFF
          // each become the uint32_t 0xFFFFFFFF before the cast to TColor.
          out.Value = static_cast<int64_t>(static_cast<TColor>(static_cast<uint32_t>(v.Int)));
        } else {
          BadValue(pn);
        }
        return;
      }
      case TPropKind::Strings:
        if (v.Kind != TValueKind::List) BadValue(pn);
        out.Value = v.Items;
        return;
      case TPropKind::Component:
        if (v.Kind != TValueKind::Ident) BadValue(pn);
        // nil needs no lookup, so it is assigned in file order like a plain value instead of
        // waiting for the fixups.
        if (SameText(v.Text, u"nil")) {
          out.Value = static_cast<TComponent*>(nullptr);
        } else {
          out.IsReference = true;
          out.ReferenceName = v.Text;
        }
        return;
    }
    BadValue(pn);
  }

  // A reference names root or a component root owns once the file is read.
  void CheckReferences() const {
    for (const TPlannedProperty& ref : references_) {
      // FindComponent covers what root owns already, nestedNames_ what the file is about to add.
      bool found = SameText(ref.ReferenceName, rootName_) || root_.FindComponent(ref.ReferenceName);
      for (size_t i = 0; i < nestedNames_.size() && !found; ++i) found = SameText(nestedNames_[i], ref.ReferenceName);
      if (!found)
        Fail(ref.Line, u"Unresolved reference to " + ref.ReferenceName + u" in property " + FromUtf8(ref.Prop->Name));
    }
  }

  TComponent& root_;
  String rootName_;
  std::vector<String> nestedNames_;
  std::vector<TPlannedProperty> references_;
};

// Applies a checked plan. Creation, naming and assignment run in file order;
// a setter, factory or hook that raises undoes what was created.
class TApplier {
public:
  explicit TApplier(TComponent& root) : root_(root), oldRootName_(root.Name()) {}

  // Undo and RethrowWithLine must run inside the handler, because the latter rethrows the current
  // exception. FinishLoading stands outside the try, so an error raised by Loaded does not delete
  // the new components.
  void Apply(const TPlannedObject& plan) {
    try {
      ApplyObject(plan, root_, nullptr);
      for (const auto& [prop, target, name, line] : fixups_) {
        // Keeps the line of the property being set, for RethrowWithLine to report if the setter
        // raises.
        line_ = line;
        TComponent* c = SameText(name, root_.Name()) ? &root_ : root_.FindComponent(name);
        if (!c) Fail(line, u"Unresolved reference to " + name);
        prop->Set(*target, TPropValue(c));
      }
    } catch (...) {
      Undo();
      RethrowWithLine();
    }
    FinishLoading();
  }

private:
  // The target is marked and put in the loading state before its first setter runs. Marking on
  // entry also gives marked_ its order, parents before children.
  void ApplyObject(const TPlannedObject& plan, TComponent& target, TComponent* container) {
    line_ = plan.Node->Line;
    marked_.push_back(&target);
    target.SetLoadingState(true);
    if (!plan.Node->Name.empty()) target.SetName(plan.Node->Name);
    // The hook sees the component named but without its properties. The root has no container and
    // is passed over.
    if (container && NestedObjectHook()) NestedObjectHook()(target, *container);
    for (const TPlannedProperty& p : plan.Properties) {
      line_ = p.Line;
      if (p.IsReference) fixups_.push_back({p.Prop, &target, p.ReferenceName, p.Line});
      else p.Prop->Set(target, p.Value);
    }
    for (const TPlannedObject& child : plan.Children) {
      TComponent* c = child.Existing;
      if (!c) {
        // Earlier siblings have moved line_ on, so it is set again before the factory can raise.
        line_ = child.Node->Line;
        c = child.Class->Create(&root_);
        if (!c) Fail(line_, u"Class " + child.Node->ClassName + u" could not be created");
        // Recorded before the checks below, so that Undo deletes the component if one of them
        // fails.
        created_.push_back(c);
        // Fixups find their targets through root_.FindComponent, so root must own the component
        // even if the factory ignored the owner it was given.
        if (c->Owner() != &root_) root_.InsertComponent(c);
        // The property setters cast to the registered class: a factory that
        // made something else must not get them.
        if (!SameText(c->ClassName(), child.Node->ClassName))
          Fail(line_, u"Class " + child.Node->ClassName + u" created a " + c->ClassName());
      }
      ApplyObject(child, *c, &target);
    }
  }

  // The loading flags are cleared first, since marked_ also holds the components deleted next.
  // Deletion runs from newest to oldest. Property values already set on existing components stay
  // as they are.
  void Undo() noexcept {
    for (TComponent* c : marked_) c->SetLoadingState(false);
    for (auto it = created_.rbegin(); it != created_.rend(); ++it) delete *it;
    created_.clear();
    // The function is noexcept, so an exception from SetName would end the program and hide the
    // original error.
    try {
      root_.SetName(oldRootName_);
    } catch (...) {
    }
  }

  [[noreturn]] void RethrowWithLine() const {
    try {
      throw;
    } catch (const EParserError&) {
      throw;
    } catch (const Exception& e) {
      throw EParserError(u"Line " + IntToStr(line_) + u": " + e.Message(), line_);
    }
  }

  // Root first, then the nested objects in file order. Every component
  // leaves the loading state even when a Loaded raises; the first error is
  // passed on afterwards.
  void FinishLoading() {
    std::exception_ptr first;
    for (TComponent* c : marked_) {
      try {
        // Runs before the flag is cleared, so Loaded still sees the component in its loading
        // state.
        c->Loaded();
      } catch (...) {
        if (!first) first = std::current_exception();
      }
      c->SetLoadingState(false);
    }
    if (first) std::rethrow_exception(first);
  }

  struct TFixup {
    const TPropInfo* Prop;
    TComponent* Target;
    String Name;
    int32_t Line;
  };

  TComponent& root_;
  String oldRootName_;
  int32_t line_ = 0;
  std::vector<TComponent*> marked_;
  std::vector<TComponent*> created_;
  std::vector<TFixup> fixups_;
};

String FileText(const String& fileName) {
  TMemoryStream m;
  m.LoadFromFile(fileName);
  // The view borrows the stream's memory and is valid only while m lives; FromUtf8 runs before
  // that ends.
  std::string_view bytes(reinterpret_cast<const char*>(m.Memory()), static_cast<size_t>(m.Size()));
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  return FromUtf8(bytes);
}

}  // namespace

void SetNestedObjectHook(TNestedObjectHook hook) { NestedObjectHook() = std::move(hook); }

void ReadComponentText(TComponent& root, StringView text) {
  TObjectNode tree = Parse(text);
  TPlannedObject plan = TPlanner(root).PlanRoot(tree);
  TApplier(root).Apply(plan);
}

void ReadComponentFile(TComponent& root, const String& fileName) { ReadComponentText(root, FileText(fileName)); }

// The unique_ptr holds the new root until the return, so a failure while planning or applying
// deletes it.
std::unique_ptr<TComponent> CreateComponentFromText(StringView text, TComponent* owner) {
  TObjectNode tree = Parse(text);
  const TClassInfo* info = FindClassInfo(tree.ClassName);
  if (!info || !info->Create) Fail(tree.Line, u"Class " + tree.ClassName + u" not found");
  std::unique_ptr<TComponent> root(info->Create(owner));
  if (!root) Fail(tree.Line, u"Class " + tree.ClassName + u" could not be created");
  // PlanRoot also checks that the factory made the class the text names.
  TPlannedObject plan = TPlanner(*root).PlanRoot(tree);
  TApplier(*root).Apply(plan);
  return root;
}

}  // namespace Rtl
