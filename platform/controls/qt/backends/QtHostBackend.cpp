// The base backend: a plain widget, the mirrored state and the event bridge.
#include "controls/QtHostBackend.h"

#include "backends/WindowBridge.h"
#include "controls/Forms.h"
#include "controls/QtBridge.h"

namespace Controls {

TWinControlBackend::TWinControlBackend(TWinControl& control) : FControl(control) {}

// The bridge goes first, as it is the context of the connection to the widget's destroyed signal,
// which would otherwise write to this object while it is being torn down.
TWinControlBackend::~TWinControlBackend() {
  FBridge.reset();
  delete FWidget;
}

QWidget* TWinControlBackend::CreateWidget(QWidget* parent) { return new TControlWidget(&FControl, parent); }

// Does nothing when a widget exists. The order matters: the bridge reads FWidget in its
// constructor, and it is in place before MirrorState, so the events that the first geometry and
// visibility cause already pass through its filter. A null parent gives a top-level widget.
void TWinControlBackend::CreateHandle(TWinControlBackend* parent) {
  if (FWidget) return;
  FWidget = CreateWidget(parent ? parent->Widget() : nullptr);
  FBridge = std::make_unique<TWindowBridge>(*this);
  MirrorState();
  WidgetCreated();
}

namespace {

// A count rather than a flag, because scopes nest when a handler causes another widget call; it
// drops to zero only when the outermost scope ends.
thread_local int gWidgetCallDepth = 0;

// A window whose own code is still running above us: it must outlive that
// code, and nothing it still does may reach the control.
void DeleteWhenItsCodeHasReturned(QWidget* w) {
  w->hide();
  // findChildren reaches all descendants but not w itself, hence the append.
  QList<QObject*> parts = w->findChildren<QObject*>();
  parts.append(w);
  for (QObject* o : parts) {
    QObject::disconnect(o, nullptr, nullptr, nullptr);
    // No longer found as the window of a control.
    if (o->property("qxControl").isValid()) o->setProperty("qxControl", QVariant());
  }
  w->deleteLater();
}

}  // namespace

TWidgetCallScope::TWidgetCallScope() { ++gWidgetCallDepth; }
TWidgetCallScope::~TWidgetCallScope() { --gWidgetCallDepth; }
bool TWidgetCallScope::Active() { return gWidgetCallDepth > 0; }

// WidgetDestroying still finds the widget, and the bridge removes its filters before the widget
// goes. FWidget is null by the time of the deletion, so a call that comes back here returns at the
// first line. While a TWidgetCallScope is open the deletion is put off, since a direct delete
// would remove the object under a function still running.
void TWinControlBackend::DestroyHandle() {
  if (!FWidget) return;
  WidgetDestroying();
  FBridge.reset();
  QWidget* w = FWidget;
  FWidget = nullptr;
  if (TWidgetCallScope::Active()) DeleteWhenItsCodeHasReturned(w);
  else delete w;
}

void TWinControlBackend::SetParentHandle(TWinControlBackend& parent) {
  if (FWidget) FWidget->setParent(parent.Widget());
}

// Visibility comes last, so the widget appears with its bounds, font and title already set.
void TWinControlBackend::MirrorState() {
  if (!FWidget) return;
  BoundsChanged();
  FWidget->setEnabled(FControl.Enabled());
  FWidget->setFont(ToQFont(FControl.Font()));
  CursorChanged();
  if (FWidget->isWindow()) FWidget->setWindowTitle(ToQtString(FControl.Caption()));
  VisibleChanged();
}

void TWinControlBackend::BoundsChanged() {
  if (FWidget) FWidget->setGeometry(FControl.Left(), FControl.Top(), FControl.Width(), FControl.Height());
}

void TWinControlBackend::VisibleChanged() {
  if (!FWidget) return;
  // A top-level window shows only for a visible form; others are never shown
  // on their own (they can still be rendered).
  if (!FWidget->isWindow() || dynamic_cast<TCustomForm*>(&FControl)) FWidget->setVisible(FControl.Visible());
}

void TWinControlBackend::EnabledChanged() {
  if (FWidget) FWidget->setEnabled(FControl.Enabled());
}

void TWinControlBackend::FontChanged() {
  if (FWidget) FWidget->setFont(ToQFont(FControl.Font()));
}

void TWinControlBackend::CursorChanged() {
  if (!FWidget) return;
  // unsetCursor lets the parent's cursor show through, which setting an arrow would not.
  if (FControl.Cursor() != crDefault) FWidget->setCursor(ToCursorShape(FControl.Cursor()));
  else FWidget->unsetCursor();
}

void TWinControlBackend::CaptionChanged() {
  if (FWidget && FWidget->isWindow()) FWidget->setWindowTitle(ToQtString(FControl.Caption()));
}

void TWinControlBackend::Invalidate() {
  if (FWidget) FWidget->update();
}

void TWinControlBackend::Repaint() {
  if (FWidget) FWidget->repaint();
}

void TWinControlBackend::BringToFront() {
  if (FWidget) FWidget->raise();
}

bool TWinControlBackend::Focused() const { return FWidget && FWidget->hasFocus(); }

void TWinControlBackend::SetFocus() {
  if (FWidget) FWidget->setFocus();
}

bool TWinControlBackend::ScreenOrigin(TPoint& origin) const {
  if (!FWidget) return false;
  origin = FromQPoint(FWidget->mapToGlobal(QPoint(0, 0)));
  return true;
}

QWidget* WidgetOf(TWinControl& control) {
  control.HandleNeeded();
  return control.Backend().Widget();
}

QWidget* AllocatedWidgetOf(const TWinControl& control) {
  const TWinControlBackend* backend = TWinControlBackend::Of(control);
  return backend ? backend->Widget() : nullptr;
}

}  // namespace Controls
