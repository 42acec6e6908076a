// Self-inverse drawing over a control's parent for drag previews. The
// inverted area is kept as data (so it is known with no window at all) and
// shown by a mouse-transparent overlay widget that inverts what lies below.
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QRegion>
#include <QWidget>
#include <map>
#include "controls/QtBridge.h"

namespace Controls {

namespace {

class TInversionOverlay : public QWidget {
public:
  TInversionOverlay(QWidget* parent, const TWinControl* surface) : QWidget(parent), FSurface(surface) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The overlay must not clear its own background: the inversion works on the pixels already
    // painted below it.
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
  }

protected:
  void paintEvent(QPaintEvent* event) override {
    QPainter p(this);
    p.setClipRegion(event->region());
    // Difference with white turns each channel v into 255 - v: 200 becomes 55, and a second pass
    // gives 200 again.
    p.setCompositionMode(QPainter::CompositionMode_Difference);
    for (const TRect& r : InvertedArea(*FSurface)) p.fillRect(ToQRect(r), Qt::white);
  }

private:
  const TWinControl* FSurface;
};

// The DCs are not owned; each adds and removes itself. The overlay is a child of the surface's
// widget and may be deleted with it, which turns the QPointer null, and ShowChange then makes a
// new one.
struct TSurface {
  std::vector<TInvertingDC*> DCs;
  QPointer<TInversionOverlay> Overlay;
};

std::map<const TWinControl*, TSurface>& Surfaces() {
  static std::map<const TWinControl*, TSurface> s;
  return s;
}

// Parts covered an even number of times cancel out. Columns 0 to 10 and 5 to 15 of equal height
// leave 0 to 5 and 10 to 15.
QRegion RegionOf(const std::vector<TRect>& rects) {
  QRegion region;
  for (const TRect& r : rects) region = region.xored(QRegion(ToQRect(r)));
  return region;
}

void ShowChange(TWinControl* surface, const QRegion& changed) {
  if (!surface->HandleAllocated()) return;
  QWidget* w = AllocatedWidgetOf(*surface);
  TSurface& s = Surfaces()[surface];
  if (!s.Overlay) s.Overlay = new TInversionOverlay(w, surface);
  // The geometry is set at each change, so the overlay follows a surface that was resized since
  // the last one.
  s.Overlay->setGeometry(0, 0, w->width(), w->height());
  s.Overlay->show();
  s.Overlay->raise();
  s.Overlay->update(changed);
}

}  // namespace

// A control with a parent draws on that parent, shifted by its own position. A control without one
// draws on itself if it is a window control; otherwise FSurface stays null and PatInvert does
// nothing.
TInvertingDC::TInvertingDC(TControl& control) {
  FSurface = control.Parent();
  if (FSurface) {
    FOrigin = Point(control.Left(), control.Top());
  } else {
    FSurface = dynamic_cast<TWinControl*>(&control);
  }
  if (FSurface) Surfaces()[FSurface].DCs.push_back(this);
}

TInvertingDC::~TInvertingDC() {
  if (!FSurface) return;
  // Taken before FToggled is cleared, as it tells which pixels need repainting. The DC leaves the
  // list before the update, so the repaint no longer counts its rectangles.
  const QRegion gone = RegionOf(FToggled);
  auto it = Surfaces().find(FSurface);
  if (it == Surfaces().end()) return;
  std::erase(it->second.DCs, this);
  FToggled.clear();
  if (FSurface->HandleAllocated() && it->second.Overlay) it->second.Overlay->update(gone);
  if (it->second.DCs.empty()) {
    if (it->second.Overlay) {
      it->second.Overlay->hide();
      it->second.Overlay->deleteLater();
    }
    Surfaces().erase(it);
    // The parent repaints what the overlay covered.
    if (QWidget* w = AllocatedWidgetOf(*FSurface)) w->update(gone);
  }
}

void TInvertingDC::PatInvert(int32_t X, int32_t Y, int32_t Width, int32_t Height) {
  if (!FSurface || Width <= 0 || Height <= 0) return;
  // Stored in the surface's coordinates: with the control at (30, 20), a rectangle at (5, 5) is
  // kept at (35, 25).
  const TRect r = Bounds(X + FOrigin.X, Y + FOrigin.Y, Width, Height);
  auto it = std::find(FToggled.begin(), FToggled.end(), r);
  // Inverting the same rectangle again removes it, so repeated drag steps do not make the list
  // grow. Different rectangles that overlap are settled in RegionOf.
  if (it != FToggled.end()) FToggled.erase(it);
  else FToggled.push_back(r);
  ShowChange(FSurface, QRegion(ToQRect(r)));
}

std::vector<TRect> TInvertingDC::InvertedRects() const {
  std::vector<TRect> out;
  for (const QRect& q : RegionOf(FToggled)) out.push_back(FromQRect(q));
  return out;
}

// Rectangles of several DCs cancel against each other as well. The result has no overlaps, so the
// overlay inverts each pixel at most once.
std::vector<TRect> InvertedArea(const TWinControl& surface) {
  auto it = Surfaces().find(&surface);
  if (it == Surfaces().end()) return {};
  std::vector<TRect> all;
  for (const TInvertingDC* dc : it->second.DCs)
    for (const TRect& r : dc->InvertedRects()) all.push_back(r);
  std::vector<TRect> out;
  for (const QRect& q : RegionOf(all)) out.push_back(FromQRect(q));
  return out;
}

// The surface is going away: its DCs draw nothing from now on.
void DropInversionSurface(TWinControl* surface) {
  auto it = Surfaces().find(surface);
  if (it == Surfaces().end()) return;
  // With FSurface null, later PatInvert calls and the DC's destructor return at once and do not
  // touch the dead surface or the erased entry.
  for (TInvertingDC* dc : it->second.DCs) dc->FSurface = nullptr;
  Surfaces().erase(it);
}

}  // namespace Controls
