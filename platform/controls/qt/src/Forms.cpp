// Forms, the Qt message pump for Application()->ProcessMessages, the
// form-file hook and the registration of the library's classes.
#include <QCoreApplication>
#include "controls/QtHostBackend.h"
#include "controls/Forms.h"
#include "rtl/Application.h"
#include "rtl/FormFiles.h"
#include "rtl/Published.h"

namespace Controls {

TCustomForm::TCustomForm(Rtl::TComponent* AOwner) : TWinControl(AOwner) {
  // A form starts hidden, so building one and setting its properties does not yet put a window on
  // the screen.
  SetVisible(false);
  SetBounds(0, 0, 320, 240);
}

TCustomForm::~TCustomForm() = default;
Rtl::String TCustomForm::ClassName() const { return u"TCustomForm"; }

void TCustomForm::CaptionChanged() {
  // Backend() is used only once a handle exists; a caption set earlier is not forwarded from here.
  if (HandleAllocated()) Backend().CaptionChanged();
}

TForm::TForm(Rtl::TComponent* AOwner) : TCustomForm(AOwner) {}
Rtl::String TForm::ClassName() const { return u"TForm"; }

void InstallQtProcessMessages() {
  Rtl::Application()->SetProcessMessagesHook([] {
    // The application is looked up at each call, not when the hook is set, so the hook may be
    // installed before a QCoreApplication exists. Without one the call does nothing.
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
  });
}

void InstallFormFileHooks() {
  Rtl::SetNestedObjectHook([](Rtl::TComponent& child, Rtl::TComponent& container) {
    // Both casts must succeed: a component that is not a control, or a container that is not a
    // window control, is left alone.
    auto* control = dynamic_cast<TControl*>(&child);
    auto* parent = dynamic_cast<TWinControl*>(&container);
    if (control && parent) control->SetParent(parent);
  });
}

namespace {

// Each class names its parent as text, and bases are registered ahead of the classes that name
// them. Of the five, just TForm is not marked abstract.
void RegisterControlClasses() {
  Rtl::RegisterComponentClass<TControl>({.Name = u"TControl", .Parent = u"TComponent", .Abstract = true},
                                        [](Rtl::TPropertyBuilder<TControl>& b) {
    // Position and size pass no default value, unlike Align, Visible and Enabled.
    b.Int<int32_t>("Left", &TControl::Left, &TControl::SetLeft, std::nullopt)
        .Int<int32_t>("Top", &TControl::Top, &TControl::SetTop, std::nullopt)
        .Int<int32_t>("Width", &TControl::Width, &TControl::SetWidth, std::nullopt)
        .Int<int32_t>("Height", &TControl::Height, &TControl::SetHeight, std::nullopt)
        .Enum<TAlign>("Align", AlignNames(), &TControl::Align, &TControl::SetAlign, alNone)
        .Bool("Visible", &TControl::Visible, &TControl::SetVisible, true)
        .Bool("Enabled", &TControl::Enabled, &TControl::SetEnabled, true);
  });
  Rtl::RegisterComponentClass<TWinControl>({.Name = u"TWinControl", .Parent = u"TControl", .Abstract = true});
  Rtl::RegisterComponentClass<TCustomControl>({.Name = u"TCustomControl", .Parent = u"TWinControl", .Abstract = true});
  Rtl::RegisterComponentClass<TCustomForm>({.Name = u"TCustomForm", .Parent = u"TWinControl", .Abstract = true});
  // The accessors belong to TControl, but Caption and Color are published here for TForm alone;
  // the other registrations in this function do not offer them.
  Rtl::RegisterComponentClass<TForm>({.Name = u"TForm", .Parent = u"TCustomForm"}, [](Rtl::TPropertyBuilder<TForm>& b) {
    b.Str("Caption", &TControl::Caption, &TControl::SetCaption, Rtl::String())
        .Color("Color", &TControl::Color, &TControl::SetColor, Rtl::clBtnFace);
  });
}

// Loading the library makes its classes known and puts nested controls of a
// form file on their container.
void Register() {
  RegisterControlClasses();
  InstallFormFileHooks();
}

// The comma expression runs Register while the program's globals are being initialised, and
// nothing needs to read the constant. Code reached from Register must therefore not count on
// globals of other source files being constructed already.
[[maybe_unused]] const bool kRegistered = (Register(), true);

}  // namespace

}  // namespace Controls
