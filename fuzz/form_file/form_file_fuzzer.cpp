// Feeds arbitrary bytes to the form file reader: it must raise EParserError
// or read the text, never crash, leak or leave a component loading.
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "rtl/FormFiles.h"
#include "rtl/Published.h"

namespace {

using namespace Rtl;

// The order of the values matches the order of the names given to Enum in Register.
enum class TMood { mdCalm, mdGlad };

// A component with one property of each kind the reader converts.
class TFuzzItem : public TComponent {
public:
  using TComponent::TComponent;
  String ClassName() const override { return u"TFuzzItem"; }
  int32_t Size() const { return FSize; }
  void SetSize(int32_t v) { FSize = v; }
  bool On() const { return FOn; }
  void SetOn(bool v) { FOn = v; }
  double Ratio() const { return FRatio; }
  void SetRatio(double v) { FRatio = v; }
  String Caption() const { return FCaption; }
  void SetCaption(const String& v) { FCaption = v; }
  TMood Mood() const { return FMood; }
  void SetMood(TMood v) { FMood = v; }
  int32_t Flags() const { return FFlags; }
  void SetFlags(int32_t v) { FFlags = v; }
  int32_t Color() const { return FColor; }
  void SetColor(int32_t v) { FColor = v; }
  std::vector<String> Lines() const { return FLines; }
  void SetLines(const std::vector<String>& v) { FLines = v; }
  TFuzzItem* Buddy() const { return FBuddy; }
  // Asks the new buddy to report its destruction and withdraws the request from the old one, so
  // FBuddy is either null or a component that will still announce its end through Notification.
  void SetBuddy(TFuzzItem* v) {
    if (FBuddy) FBuddy->RemoveFreeNotification(this);
    FBuddy = v;
    if (FBuddy) FBuddy->FreeNotification(this);
  }

protected:
  void Notification(TComponent* c, TOperation op) override {
    // Without this, a buddy destroyed first would leave a dangling pointer that SetBuddy or the
    // writer would later follow.
    if (op == TOperation::opRemove && c == FBuddy) FBuddy = nullptr;
  }

private:
  int32_t FSize = 0;
  bool FOn = false;
  double FRatio = 0;
  String FCaption;
  TMood FMood = TMood::mdCalm;
  int32_t FFlags = 0;
  int32_t FColor = 0;
  std::vector<String> FLines;
  TFuzzItem* FBuddy = nullptr;
};

void Register() {
  // The defaults given here equal the field initialisers of TFuzzItem, so a property that the text
  // leaves out keeps its registered default. Change both together.
  RegisterComponentClass<TFuzzItem>({.Name = u"TFuzzItem"}, [](TPropertyBuilder<TFuzzItem>& b) {
    b.Int<int32_t>("Size", &TFuzzItem::Size, &TFuzzItem::SetSize, 0)
        .Bool("On", &TFuzzItem::On, &TFuzzItem::SetOn, false)
        .Float("Ratio", &TFuzzItem::Ratio, &TFuzzItem::SetRatio, 0.0)
        .Str("Caption", &TFuzzItem::Caption, &TFuzzItem::SetCaption, String())
        .Enum<TMood>("Mood", {"mdCalm", "mdGlad"}, &TFuzzItem::Mood, &TFuzzItem::SetMood, TMood::mdCalm)
        .Set<int32_t>("Flags", {"fA", "fB", "fC"}, &TFuzzItem::Flags, &TFuzzItem::SetFlags, 0)
        .Color("Color", &TFuzzItem::Color, &TFuzzItem::SetColor, 0)
        .Strings("Lines", &TFuzzItem::Lines, &TFuzzItem::SetLines)
        .Ref<TFuzzItem>("Buddy", &TFuzzItem::Buddy, &TFuzzItem::SetBuddy);
  });
}

// Looks at the root and at the components it lists directly, one level deep.
bool AnyLoading(const TComponent& root) {
  if (root.IsLoading()) return true;
  for (int32_t i = 0; i < root.ComponentCount(); ++i)
    if (root.Components(i)->IsLoading()) return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The fuzzer calls this function many times in one process; the static makes the class register
  // on the first call only.
  static const bool registered = (Register(), true);
  (void)registered;
  String text = FromUtf8(std::string_view(reinterpret_cast<const char*>(data), size));
  TFuzzItem root(nullptr);
  try {
    // Only EParserError counts as a refusal. Any other exception leaves the function uncaught and
    // ends the run as a failure.
    ReadComponentText(root, text);
  } catch (const EParserError& e) {
    // A refused text names its line and leaves nothing behind.
    if (e.Line() < 1 || root.ComponentCount() != 0 || AnyLoading(root)) std::abort();
    return 0;
  }
  // A successful read must also have ended the loading state, on the root as well as on its
  // components.
  if (AnyLoading(root)) std::abort();
  // Whatever was read writes back, and reads again to the same text.
  String written = WriteComponentText(root);
  // A fresh root makes sure that nothing from the first read can hide a value the writer left out.
  TFuzzItem again(nullptr);
  // This read stands outside the try block on purpose: text that the writer produced has to be
  // accepted, so a parser error here ends the run too.
  ReadComponentText(again, written);
  // The two written texts are compared, not the input, because the input may spell the same values
  // in another way.
  if (WriteComponentText(again) != written) std::abort();
  return 0;
}
