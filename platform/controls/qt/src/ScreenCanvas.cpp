// The canvas of a window being painted, and of a control painting on it.
#include <QPainter>
#include "controls/QtCanvas.h"

namespace Controls {

TScreenCanvas::TScreenCanvas(QPainter& painter, const TRect& clip) { Bind(&painter, Point(0, 0), clip); }

void TScreenCanvas::BeginPaint(QPainter* painter, TPoint origin, const TRect& clip) { Bind(painter, origin, clip); }

void TScreenCanvas::BeginPaint(const TCanvas& surface, TPoint origin, const TRect& clip) {
  Bind(PainterOf(&surface), origin, clip);
}

}  // namespace Controls
