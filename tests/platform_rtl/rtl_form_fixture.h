/*
 * Declares a component whose accessors are plain field reads and writes, apart from a Count setter
 * that can refuse and a Partner setter that tracks the other object's lifetime. Form text reaches
 * the fields through the registered accessors, and Loaded adds to a shared log that tests clear
 * and compare. RegisterFormItem must run before text naming the class is read.
 */
#pragma once
// A small registered component with a property of each kind, for the form
// file tests.
#include <string>
#include <vector>

#include "rtl/Colors.h"
#include "rtl/Component.h"
#include "rtl/Exception.h"

namespace FormTest {

// The registration lists the names in this same order; a new value needs its name added there at
// the same position.
enum class TShape { shCircle, shSquare, shTriangle };
// These are bit numbers, not masks: opUnderline is stored in Options as 1 << 2, which is 4.
enum TOption { opBold, opItalic, opUnderline };

// Names of the components whose Loaded ran, in order (with what they saw).
extern std::vector<std::string> LoadedLog;

class TFormItem : public Rtl::TComponent {
public:
  using TComponent::TComponent;
  ~TFormItem() override;
  // Must match the name used in the registration, as this is the name written after the colon in
  // form text.
  Rtl::String ClassName() const override { return u"TFormItem"; }

  int32_t Count() const { return FCount; }
  void SetCount(int32_t v) {
    // Throws before the field changes, so a refused value leaves the old count in place. The
    // malformed-text tests use it as a setter that fails during reading.
    if (v < 0) throw Rtl::Exception(u"Count must not be negative");
    FCount = v;
  }
  int32_t Offset() const { return FOffset; }
  void SetOffset(int32_t v) { FOffset = v; }
  bool Active() const { return FActive; }
  void SetActive(bool v) { FActive = v; }
  double Ratio() const { return FRatio; }
  void SetRatio(double v) { FRatio = v; }
  Rtl::String Caption() const { return FCaption; }
  void SetCaption(const Rtl::String& v) { FCaption = v; }
  TShape Shape() const { return FShape; }
  void SetShape(TShape v) { FShape = v; }
  int32_t Options() const { return FOptions; }
  // Takes any bits, including ones without a name, which lets a test give the writer a set it must
  // refuse.
  void SetOptions(int32_t v) { FOptions = v; }
  Rtl::TColor Color() const { return FColor; }
  void SetColor(Rtl::TColor v) { FColor = v; }
  std::vector<Rtl::String> Lines() const { return FLines; }
  void SetLines(const std::vector<Rtl::String>& v) { FLines = v; }
  TFormItem* Partner() const { return FPartner; }
  void SetPartner(TFormItem* v);
  bool ParentHint() const { return FParentHint; }
  void SetParentHint(bool v) { FParentHint = v; }
  // Stored only when ParentHint is false, whatever its value.
  Rtl::String Hint() const { return FHint; }
  void SetHint(const Rtl::String& v) { FHint = v; }

  void Loaded() override;

protected:
  void Notification(Rtl::TComponent* AComponent, Rtl::TOperation Operation) override;

private:
  // The initial values of the fields double as the registered defaults, so change both together.
  int32_t FCount = 3;
  int32_t FOffset = 0;
  bool FActive = true;
  double FRatio = 1.5;
  Rtl::String FCaption;
  TShape FShape = TShape::shCircle;
  int32_t FOptions = 0;
  Rtl::TColor FColor = Rtl::clWindow;
  std::vector<Rtl::String> FLines;
  // Not owned. Change it through SetPartner, or the free notification is lost.
  TFormItem* FPartner = nullptr;
  bool FParentHint = true;
  Rtl::String FHint;
};

// Registers TFormItem (once).
void RegisterFormItem();

}  // namespace FormTest
