// Forms, the Qt message pump for Application()->ProcessMessages, the
// form-file hook and the registration of the library's classes.
#include <QCoreApplication>
#include <QWidget>
#include "controls/QtBridge.h"
#include "rtl/Application.h"
#include "rtl/FormFiles.h"
#include "rtl/Published.h"

namespace Controls {

TCustomForm::TCustomForm(Rtl::TComponent* AOwner) : TWinControl(AOwner) {
  // A form starts hidden, so its window is not created until Show is called or something needs the
  // handle.
  SetVisible(false);
  SetBounds(0, 0, 320, 240);
}

TCustomForm::~TCustomForm() = default;
Rtl::String TCustomForm::ClassName() const { return u"TCustomForm"; }

void TCustomForm::CaptionChanged() {
  // Until the window exists, the caption is kept only in the control.
  if (HandleAllocated()) Handle()->setWindowTitle(ToQtString(Caption()));
}

TForm::TForm(Rtl::TComponent* AOwner) : TCustomForm(AOwner) {}
Rtl::String TForm::ClassName() const { return u"TForm"; }

void InstallQtProcessMessages() {
  Rtl::Application()->SetProcessMessagesHook([] {
    // Without a Qt application there is no event queue, and ProcessMessages passes through here
    // without effect.
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
  });
}

void InstallFormFileHooks() {
  Rtl::SetNestedObjectHook([](Rtl::TComponent& child, Rtl::TComponent& container) {
    auto* control = dynamic_cast<TControl*>(&child);
    auto* parent = dynamic_cast<TWinControl*>(&container);
    // Both casts must succeed: a nested component that is no control, or whose container cannot
    // hold controls, gets no parent here.
    if (control && parent) control->SetParent(parent);
  });
}

namespace {

// Registers the classes from the base upward, each naming its parent, so that TForm can be traced
// back through TCustomForm and TWinControl to the properties of TControl.
void RegisterControlClasses() {
  using Rtl::TClassInfo;
  TClassInfo control;
  control.ClassName = u"TControl";
  control.ParentClassName = u"TComponent";
  Rtl::TPropertyBuilder<TControl>(control.Properties)
      .Int<int32_t>("Left", &TControl::Left, &TControl::SetLeft, std::nullopt)
      .Int<int32_t>("Top", &TControl::Top, &TControl::SetTop, std::nullopt)
      .Int<int32_t>("Width", &TControl::Width, &TControl::SetWidth, std::nullopt)
      .Int<int32_t>("Height", &TControl::Height, &TControl::SetHeight, std::nullopt)
      .Enum<TAlign>("Align", AlignNames(), &TControl::Align, &TControl::SetAlign, alNone)
      .Bool("Visible", &TControl::Visible, &TControl::SetVisible, true)
      .Bool("Enabled", &TControl::Enabled, &TControl::SetEnabled, true);
  Rtl::RegisterClass(std::move(control));

  // These classes add no properties and have no Create function; they supply the links of the
  // chain between TControl and TForm.
  const std::pair<const char16_t*, const char16_t*> bases[] = {
      {u"TWinControl", u"TControl"}, {u"TCustomControl", u"TWinControl"}, {u"TCustomForm", u"TWinControl"}};
  for (const auto& [name, parent] : bases) {
    TClassInfo info;
    info.ClassName = name;
    info.ParentClassName = parent;
    Rtl::RegisterClass(std::move(info));
  }

  TClassInfo form;
  form.ClassName = u"TForm";
  form.ParentClassName = u"TCustomForm";
  // The new form is handed to its owner, which frees it.
  form.Create = [](Rtl::TComponent* owner) -> Rtl::TComponent* { return new TForm(owner); };
  // Caption and Color are published here rather than on TControl, though their accessors belong to
  // it.
  Rtl::TPropertyBuilder<TControl>(form.Properties)
      .Str("Caption", &TControl::Caption, &TControl::SetCaption, Rtl::String())
      .Color("Color", &TControl::Color, &TControl::SetColor, Rtl::clBtnFace);
  Rtl::RegisterClass(std::move(form));
}

// Loading the library makes its classes known and puts nested controls of a
// form file on their container.
const bool kRegistered = [] {
  RegisterControlClasses();
  InstallFormFileHooks();
  return true;
}();

}  // namespace

}  // namespace Controls
