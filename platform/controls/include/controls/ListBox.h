#pragma once
// TCustomListBox: a scrolling list of fixed-height items, drawn by the
// control (strings) or by its OnDrawItem handler (owner-draw styles).
#include <cstdint>
#include <functional>
#include <memory>
#include "controls/Controls.h"
#include "rtl/StringList.h"

namespace Controls {

enum TListBoxStyle { lbStandard, lbOwnerDrawFixed, lbOwnerDrawVariable, lbVirtual, lbVirtualOwnerDraw };

enum TOwnerDrawStateFlag : uint32_t {
  odSelected = 1u << 0,
  odGrayed = 1u << 1,
  odDisabled = 1u << 2,
  odChecked = 1u << 3,
  odFocused = 1u << 4,
};
using TOwnerDrawState = uint32_t;

enum TBorderStyle { bsNone, bsSingle };

// Rect: the item's rectangle in client coordinates.
using TDrawItemEvent =
    std::function<void(TWinControl* Control, int32_t Index, const TRect& Rect, TOwnerDrawState State)>;

class TListBoxWidget;

class TCustomListBox : public TWinControl {
public:
  explicit TCustomListBox(Rtl::TComponent* AOwner);
  ~TCustomListBox() override;
  Rtl::String ClassName() const override;

  TListBoxStyle Style() const { return FStyle; }
  void SetStyle(TListBoxStyle v);
  bool IsVirtual() const { return FStyle == lbVirtual || FStyle == lbVirtualOwnerDraw; }

  // The strings of the standard and owner-draw styles; virtual styles keep none.
  Rtl::TStringList& Items() { return FItems; }
  const Rtl::TStringList& Items() const { return FItems; }
  // Virtual styles: the count that was set; others: the number of strings.
  int32_t Count() const;
  // Sets the item count of a virtual style; ignored by the other styles.
  void SetCount(int32_t v);

  // -1 when no item is selected. An index outside the items selects none.
  int32_t ItemIndex() const { return FItemIndex; }
  void SetItemIndex(int32_t v);
  int32_t ItemHeight() const { return FItemHeight; }
  // At least 1.
  void SetItemHeight(int32_t v);
  // The first item shown at the top.
  int32_t TopIndex() const { return FTopIndex; }
  void SetTopIndex(int32_t v);
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle v);

  // The item's rectangle in client coordinates (it may lie outside the view).
  TRect ItemRect(int32_t Index) const;
  // The item at a client point, or -1.
  int32_t ItemAtPos(const TPoint& Pos) const;
  int32_t ClientWidth() const override;
  int32_t ClientHeight() const override;

  // Bound to the window while items are drawn.
  TCanvas& Canvas() { return *FCanvas; }

  TDrawItemEvent OnDrawItem;

  // Draws one item on Canvas: through OnDrawItem in the owner-draw styles
  // (when assigned), else the item's string on the window or highlight colour.
  virtual void DrawItem(int32_t Index, const TRect& Rect, TOwnerDrawState State);

protected:
  std::unique_ptr<TWinControlBackend> CreateBackend() override;
  void CreateWnd() override;
  void PaintWindow(TCanvas& Canvas) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;

private:
  friend class TListBoxWidget;
  void ItemsChanged();
  void Updated();
  void ScrollIntoView(int32_t Index);
  int32_t VisibleItems() const;
  bool ScrollBarShown() const;
  int32_t BorderWidth() const { return FBorderStyle == bsSingle ? 1 : 0; }
  int32_t MaxTopIndex() const;
  // Keyboard moves of the selection (from the window).
  void KeyMove(int32_t NewIndex);

  std::unique_ptr<TCanvas> FCanvas;
  Rtl::TStringList FItems;
  TListBoxStyle FStyle = lbStandard;
  int32_t FCount = 0;
  int32_t FItemIndex = -1;
  int32_t FItemHeight = 16;
  int32_t FTopIndex = 0;
  TBorderStyle FBorderStyle = bsSingle;
};

}  // namespace Controls
