// The list box's window: painting, the scroll bar, keys and the wheel.
#include "backends/ListBoxBackend.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QWheelEvent>
#include "controls/QtBridge.h"
#include "controls/QtCanvas.h"

namespace Controls {

// Puts a control's list on screen as a widget with its own vertical scroll bar. Items, top index
// and current item stay in the control: painting, keys and the wheel are passed to it. Updated
// carries its state back by matching the scroll bar and scheduling a repaint, and does nothing
// while there is no widget.
QWidget* TListBoxBackend::CreateWidget(QWidget* parent) { return new TListBoxWidget(&FList, parent); }

void TListBoxBackend::Updated() {
  if (auto* w = static_cast<TListBoxWidget*>(Widget())) {
    w->SyncScrollBar();
    w->update();
  }
}

TListBoxWidget::TListBoxWidget(TCustomListBox* control, QWidget* parent)
    : QWidget(parent), FControl(control), FScrollBar(new QScrollBar(Qt::Vertical, this)) {
  setFocusPolicy(Qt::StrongFocus);
  // Qt no longer erases the background, so PaintWindow has to cover the whole exposed rectangle.
  setAttribute(Qt::WA_OpaquePaintEvent);
  QObject::connect(FScrollBar, &QScrollBar::valueChanged, this, [this](int value) {
    if (!FSyncing) FControl->SetTopIndex(value);
  });
}

void TListBoxWidget::SyncScrollBar() {
  // Setting the range or value can emit valueChanged; the flag keeps those changes from going back
  // to the control as scrolling by the user.
  FSyncing = true;
  const int32_t b = FControl->BorderWidth();
  const bool shown = FControl->ScrollBarShown();
  FScrollBar->setVisible(shown);
  if (shown) {
    FScrollBar->setGeometry(width() - b - ScrollBarWidth, b, ScrollBarWidth, FControl->ClientHeight());
    // Set before the value, which Qt clamps to the current range.
    FScrollBar->setRange(0, FControl->MaxTopIndex());
    FScrollBar->setPageStep(FControl->VisibleItems());
    FScrollBar->setValue(FControl->TopIndex());
  }
  FSyncing = false;
}

void TListBoxWidget::paintEvent(QPaintEvent* event) {
  // The item handlers, and the click handlers of the keys, may free the list.
  const TWidgetCallScope inWidget;
  QPainter painter(this);
  TScreenCanvas canvas(painter, FromQRect(event->rect()));
  FControl->PaintWindow(canvas);
}

void TListBoxWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  FControl->Updated();
}

void TListBoxWidget::keyPressEvent(QKeyEvent* event) {
  const TWidgetCallScope inWidget;
  const int32_t current = FControl->ItemIndex();
  const int32_t page = FControl->VisibleItems();
  switch (event->key()) {
    case Qt::Key_Up: FControl->KeyMove(current < 0 ? 0 : current - 1); break;
    case Qt::Key_Down: FControl->KeyMove(current + 1); break;
    case Qt::Key_PageUp: FControl->KeyMove(current - page); break;
    // With no current item (-1) and 10 visible, this asks for 9, the end of the first page; from 4
    // it asks for 14, unclamped.
    case Qt::Key_PageDown: FControl->KeyMove(current < 0 ? page - 1 : current + page); break;
    case Qt::Key_Home: FControl->KeyMove(0); break;
    case Qt::Key_End: FControl->KeyMove(FControl->Count() - 1); break;
    default: QWidget::keyPressEvent(event); return;
  }
  event->accept();
}

void TListBoxWidget::wheelEvent(QWheelEvent* event) {
  const int steps = event->angleDelta().y() / 120;
  if (steps == 0) return;
  // Turning the wheel up is positive: one step of 120 takes top index 10 to 7.
  FControl->SetTopIndex(FControl->TopIndex() - 3 * steps);
  event->accept();
}

void TListBoxWidget::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  update();
}

void TListBoxWidget::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  update();
}

}  // namespace Controls
