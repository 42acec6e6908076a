// TCustomListBox: items, selection, scrolling and item drawing.
#include "controls/ListBox.h"

#include <algorithm>
#include "backends/ListBoxBackend.h"
#include "controls/QtCanvas.h"

namespace Controls {

TCustomListBox::TCustomListBox(Rtl::TComponent* AOwner)
    : TWinControl(AOwner), FCanvas(std::make_unique<TScreenCanvas>()) {
  SetColor(Rtl::clWindow);
  SetBounds(0, 0, 121, 97);
  FItems.OnChange = [this](Rtl::TStrings&) { ItemsChanged(); };
}

TCustomListBox::~TCustomListBox() {
  Destroying();
  // The handler captures this, so it is removed before the members go. The handle is destroyed
  // here too, while the list its backend refers to is still whole.
  FItems.OnChange = nullptr;
  DestroyHandle();
}

Rtl::String TCustomListBox::ClassName() const { return u"TCustomListBox"; }

void TCustomListBox::Updated() {
  // The setters end here because a new count, item height or border can shrink the scroll range.
  // With 10 items visible, going from 100 items to 50 lowers the greatest top index from 90 to 40.
  FTopIndex = std::clamp(FTopIndex, 0, MaxTopIndex());
  if (HandleAllocated()) static_cast<TListBoxBackend&>(Backend()).Updated();
}

void TCustomListBox::SetStyle(TListBoxStyle v) {
  if (v == FStyle) return;
  FStyle = v;
  // Changing to or from the virtual style switches Count() between FCount and the strings, so the
  // selection may no longer exist.
  if (FItemIndex >= Count()) FItemIndex = -1;
  Updated();
}

int32_t TCustomListBox::Count() const { return IsVirtual() ? FCount : FItems.Count(); }

void TCustomListBox::SetCount(int32_t v) {
  if (!IsVirtual()) return;
  FCount = std::max(0, v);
  if (FItemIndex >= FCount) FItemIndex = -1;
  Updated();
}

void TCustomListBox::ItemsChanged() {
  // A virtual list takes its count from SetCount, so changes to the strings do not concern it.
  if (IsVirtual()) return;
  if (FItemIndex >= FItems.Count()) FItemIndex = -1;
  Updated();
}

// An index outside the list clears the selection. No Click is raised here; KeyMove does that
// itself.
void TCustomListBox::SetItemIndex(int32_t v) {
  if (v < 0 || v >= Count()) v = -1;
  FItemIndex = v;
  if (v >= 0) ScrollIntoView(v);
  Updated();
}

void TCustomListBox::SetItemHeight(int32_t v) {
  // At least 1, because VisibleItems, ItemAtPos and PaintWindow divide by it.
  FItemHeight = std::max(1, v);
  Updated();
}

void TCustomListBox::SetTopIndex(int32_t v) {
  FTopIndex = std::clamp(v, 0, MaxTopIndex());
  Updated();
}

void TCustomListBox::SetBorderStyle(TBorderStyle v) {
  FBorderStyle = v;
  Updated();
}

int32_t TCustomListBox::ClientHeight() const { return std::max(0, Height() - 2 * BorderWidth()); }

bool TCustomListBox::ScrollBarShown() const {
  // Multiplied in 64 bits: 200,000,000 items of height 16 make 3,200,000,000 pixels, more than an
  // int32_t holds.
  return static_cast<int64_t>(Count()) * FItemHeight > ClientHeight();
}

int32_t TCustomListBox::ClientWidth() const {
  // ScrollBarShown looks at heights only, so asking it here cannot loop back into ClientWidth.
  const int32_t bar = ScrollBarShown() ? TListBoxWidget::ScrollBarWidth : 0;
  return std::max(0, Width() - 2 * BorderWidth() - bar);
}

// Counts whole items, 50 / 16 = 3, and at least 1, so that a view lower than one item can still
// scroll through the list.
int32_t TCustomListBox::VisibleItems() const { return std::max(1, ClientHeight() / FItemHeight); }

int32_t TCustomListBox::MaxTopIndex() const { return std::max(0, Count() - VisibleItems()); }

// Moves the view as little as needed: with top 0 and 5 items visible, index 7 gives top 3, showing
// 3 to 7. Callers follow with Updated, which clamps the result.
void TCustomListBox::ScrollIntoView(int32_t Index) {
  if (Index < FTopIndex)
    FTopIndex = Index;
  else if (Index >= FTopIndex + VisibleItems())
    FTopIndex = Index - VisibleItems() + 1;
}

TRect TCustomListBox::ItemRect(int32_t Index) const {
  // Far items of tall lists lie beyond what 32 bits hold: they are placed at
  // the edge of that range, still outside the view.
  const int64_t top = (int64_t{Index} - FTopIndex) * FItemHeight;
  // Leaves room for the item's height, so that the bottom edge fits in 32 bits too.
  const int64_t lowest = int64_t{INT32_MAX} - FItemHeight;
  return Bounds(0, static_cast<int32_t>(std::clamp<int64_t>(top, INT32_MIN, lowest)), ClientWidth(), FItemHeight);
}

int32_t TCustomListBox::ItemAtPos(const TPoint& Pos) const {
  // Pos excludes the border. The test also keeps out negative Y, which integer division would
  // round towards zero and so count as the top row.
  if (!PtInRect(ClientRect(), Pos)) return -1;
  const int32_t i = FTopIndex + Pos.Y / FItemHeight;
  return i < Count() ? i : -1;
}

void TCustomListBox::DrawItem(int32_t Index, const TRect& Rect, TOwnerDrawState State) {
  const bool ownerDraw = FStyle != lbStandard && FStyle != lbVirtual;
  // A copy: the handler may free the list, and with it OnDrawItem itself.
  if (const TDrawItemEvent handler = ownerDraw ? OnDrawItem : nullptr) {
    handler(this, Index, Rect, State);
    return;
  }
  // Also reached by an owner-drawn style that has no handler. A virtual list has no strings of its
  // own, so just its background is filled.
  FCanvas->FillRect(Rect);
  if (!IsVirtual() && Index < FItems.Count()) FCanvas->TextOut(Rect.Left + 2, Rect.Top, FItems[Index]);
}

void TCustomListBox::PaintWindow(TCanvas& Canvas) {
  Canvas.Brush().SetColor(Color());
  Canvas.FillRect(Rect(0, 0, Width(), Height()));
  const int32_t b = BorderWidth();
  if (b > 0) {
    Canvas.Brush().SetColor(Rtl::clBtnShadow);
    Canvas.FrameRect(Rect(0, 0, Width(), Height()));
  }
  // The canvas made in the constructor draws where the window paints.
  auto& own = static_cast<TScreenCanvas&>(*FCanvas);
  // Shifts (0, 0) inside the border and clips to the client area, so item drawing cannot cover the
  // frame.
  own.BeginPaint(Canvas, Point(b, b), ClientRect());
  // Every item that shows, also one cut by the bottom edge.
  const int64_t shown = (int64_t{ClientHeight()} + FItemHeight - 1) / FItemHeight;
  // Rounded up, unlike VisibleItems: 50 pixels at height 16 give (50 + 15) / 16 = 4 items, the
  // last one cut.
  const int32_t last = static_cast<int32_t>(std::min<int64_t>(Count(), FTopIndex + shown));
  const bool focused = Focused();
  // The item handler may change the items or free the list.
  const std::shared_ptr<const bool> alive = AliveFlag();
  // Count() is asked again on each pass because a handler may have removed items since last was
  // worked out.
  for (int32_t i = FTopIndex; i < last && i < Count(); ++i) {
    TOwnerDrawState state = 0;
    // Font and brush are reset for each item; otherwise the highlight colours, or whatever a
    // handler set, would carry over to the next one.
    FCanvas->Font().Assign(Font());
    FCanvas->Brush().SetColor(Color());
    if (i == FItemIndex) {
      state |= odSelected;
      if (focused) state |= odFocused;
      FCanvas->Brush().SetColor(Rtl::clHighlight);
      FCanvas->Font().SetColor(Rtl::clHighlightText);
    }
    if (!Enabled()) state |= odDisabled;
    DrawItem(i, ItemRect(i), state);
    if (!*alive) return;  // its canvas went with it
  }
  own.EndPaint();
}

void TCustomListBox::KeyMove(int32_t NewIndex) {
  if (Count() == 0) return;
  NewIndex = std::clamp(NewIndex, 0, Count() - 1);
  // A key that cannot move the selection, such as down on the last item, raises no Click.
  if (NewIndex == FItemIndex) return;
  SetItemIndex(NewIndex);
  Click();
}

void TCustomListBox::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  if (Button == mbLeft) {
    // Mouse coordinates include the border, ItemAtPos's do not. A press below the last item yields
    // -1 and keeps the selection.
    const int32_t i = ItemAtPos(Point(X - BorderWidth(), Y - BorderWidth()));
    if (i >= 0) SetItemIndex(i);
    if (HandleAllocated()) SetFocus();
  }
  TWinControl::MouseDown(Button, Shift, X, Y);
}

std::unique_ptr<TWinControlBackend> TCustomListBox::CreateBackend() { return std::make_unique<TListBoxBackend>(*this); }

void TCustomListBox::CreateWnd() {
  TWinControl::CreateWnd();
  // Changes made before the window existed did not reach the backend, so the current state is
  // passed on now.
  Updated();
}

}  // namespace Controls
