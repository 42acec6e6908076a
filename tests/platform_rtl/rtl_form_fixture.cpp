/*
 * Implements the test component's reference handling and load log, and describes its properties to
 * the class registry. Registration ties each property name to a getter, a setter and a default,
 * which is what the form reader and writer work from. A partner is watched through free
 * notifications, so the pointer is cleared when the partner goes away.
 */
#include "rtl_form_fixture.h"

#include "rtl/Published.h"

using namespace Rtl;

namespace FormTest {

std::vector<std::string> LoadedLog;

// Called here because the object is still a TFormItem: virtual calls reach its overrides, which
// they no longer do once the base destructor runs.
TFormItem::~TFormItem() { Destroying(); }

// Drops the old subscription before making the new one, so setting the same partner again still
// ends with a subscription. Null just clears the reference.
void TFormItem::SetPartner(TFormItem* v) {
  if (FPartner) FPartner->RemoveFreeNotification(this);
  FPartner = v;
  if (FPartner) FPartner->FreeNotification(this);
}

void TFormItem::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  // Without this the pointer would dangle after the partner is removed. Other components and
  // operations leave it alone.
  if (Operation == TOperation::opRemove && AComponent == FPartner) FPartner = nullptr;
}

void TFormItem::Loaded() {
  // What a component may rely on in Loaded: still loading, references set.
  std::string entry = ToUtf8(Name());
  if (IsLoading()) entry += " loading";
  if (FPartner) entry += " partner=" + ToUtf8(FPartner->Name());
  LoadedLog.push_back(entry);
  // The base call comes last, so the entry records the state as it was on arrival.
  TComponent::Loaded();
}

void RegisterFormItem() {
  static bool done = false;
  if (done) return;
  done = true;
  TClassInfo info;
  info.ClassName = u"TFormItem";
  info.Create = [](TComponent* owner) { return new TFormItem(owner); };
  TPropertyBuilder<TFormItem> b(info.Properties);
  // The order of these calls is the order in the written text. Each default must equal the field's
  // initial value in the class: if they differed, a value left out as default would read back as
  // another one. Enumeration and set names are listed by ordinal, and StoredIf applies to the
  // property just before it, Hint.
  b.Int<int32_t>("Count", &TFormItem::Count, &TFormItem::SetCount, 3)
      .Int<int32_t>("Offset", &TFormItem::Offset, &TFormItem::SetOffset, 0)
      .Bool("Active", &TFormItem::Active, &TFormItem::SetActive, true)
      .Float("Ratio", &TFormItem::Ratio, &TFormItem::SetRatio, 1.5)
      .Str("Caption", &TFormItem::Caption, &TFormItem::SetCaption, String())
      .Enum<TShape>("Shape", {"shCircle", "shSquare", "shTriangle"}, &TFormItem::Shape, &TFormItem::SetShape,
                    TShape::shCircle)
      .Set<int32_t>("Options", {"opBold", "opItalic", "opUnderline"}, &TFormItem::Options, &TFormItem::SetOptions, 0)
      .Color("Color", &TFormItem::Color, &TFormItem::SetColor, clWindow)
      .Strings("Lines", &TFormItem::Lines, &TFormItem::SetLines)
      .Ref<TFormItem>("Partner", &TFormItem::Partner, &TFormItem::SetPartner)
      .Bool("ParentHint", &TFormItem::ParentHint, &TFormItem::SetParentHint, true)
      .Str("Hint", &TFormItem::Hint, &TFormItem::SetHint, String())
      .StoredIf([](const TFormItem& c) { return !c.ParentHint(); });
  // Shown by a designer, never stored: it cannot be set.
  TPropInfo version;
  version.Name = "Version";
  version.Kind = TPropKind::Integer;
  version.Get = [](const TComponent&) { return TPropValue(int64_t{2}); };
  info.Properties.push_back(std::move(version));
  RegisterClass(std::move(info));

  // A broken registration: its factory makes a TFormItem.
  TClassInfo misfit;
  // Registered under one name while its objects report another, so a reader that compares the two
  // can be tested.
  misfit.ClassName = u"TFormMisfit";
  misfit.Create = [](TComponent* owner) { return new TFormItem(owner); };
  RegisterClass(std::move(misfit));
}

}  // namespace FormTest
