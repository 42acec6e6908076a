// Controls placed in a Qt host program's own widgets.
//
// The host widget holds a plain windowed control of its own, the surface,
// whose window is a child of the host widget and always as large as it. The
// placed control is the surface's one child, so it gets its window, its
// mouse and paint handling and its parent's layout the ordinary way.
#include "controls/QtHost.h"

#include <QResizeEvent>
#include <algorithm>
#include "controls/QtBridge.h"
#include "rtl/Exception.h"

namespace QtHost {

// Every use in this file of a control's window goes through here.
QWidget* WidgetOf(Controls::TWinControl& control) { return Controls::WidgetOf(control); }

QString ToQString(Rtl::StringView s) { return Controls::ToQtString(s); }
Rtl::String FromQString(const QString& s) { return Controls::FromQtString(s); }

class THostSurface : public Controls::TWinControl {
public:
  using TWinControl::TWinControl;
  Rtl::String ClassName() const override { return u"THostSurface"; }

protected:
  // Whatever its Align, a visible child fills the host: the host's layout,
  // not the control's, decides the size.
  void AlignControls(Controls::TControl*, Controls::TRect& Rect) override {
    for (int32_t i = 0; i < ControlCount(); ++i) {
      Controls::TControl* c = Controls(i);
      if (c->Visible()) c->SetBounds(Rect.Left, Rect.Top, std::max(0, Rect.Width()), std::max(0, Rect.Height()));
    }
  }
};

TControlHost::TControlHost(Controls::TControl& control, QWidget* parent) : QWidget(parent) { Place(control); }

TControlHost::TControlHost(std::unique_ptr<Controls::TControl> control, QWidget* parent)
    : QWidget(parent), FOwned(std::move(control)) {
  if (!FOwned) throw Rtl::Exception(u"No control to place in the host widget");
  if (Rtl::TComponent* owner = FOwned->Owner()) owner->RemoveComponent(FOwned.get());
  Place(*FOwned);
}

void TControlHost::Place(Controls::TControl& control) {
  FPlacedSize = QSize(control.Width(), control.Height());
  // Until the host lays the widget out, the control keeps its size.
  if (!FPlacedSize.isEmpty()) resize(FPlacedSize);
  FSurface = std::make_unique<THostSurface>(nullptr);
  FSurface->SetBounds(0, 0, width(), height());
  // The surface's window starts as a window of its own (it has no parent
  // control) and becomes a child of this widget before it is ever shown.
  QWidget* window = QtHost::WidgetOf(*FSurface);
  window->setParent(this);
  window->setGeometry(rect());
  window->show();
  control.SetParent(FSurface.get());
}

TControlHost::~TControlHost() {
  // The control's window is a grandchild of this widget: the control lets it
  // go (or is freed) before the surface and this widget delete their windows.
  if (FOwned) FOwned.reset();
  else if (Controls::TControl* c = Control()) c->SetParent(nullptr);
  FSurface.reset();
}

Controls::TControl* TControlHost::Control() const {
  return FSurface && FSurface->ControlCount() > 0 ? FSurface->Controls(0) : nullptr;
}

QSize TControlHost::sizeHint() const { return FPlacedSize.isEmpty() ? QWidget::sizeHint() : FPlacedSize; }

QSize TControlHost::minimumSizeHint() const {
  const Controls::TControl* c = Control();
  if (!c || (c->Constraints().MinWidth() == 0 && c->Constraints().MinHeight() == 0)) return QWidget::minimumSizeHint();
  return QSize(c->Constraints().MinWidth(), c->Constraints().MinHeight());
}

void TControlHost::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  FSurface->SetBounds(0, 0, event->size().width(), event->size().height());
}

}  // namespace QtHost
