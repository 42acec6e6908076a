#pragma once
// TElMemo: a multi-line editor whose visible text is drawn by a text
// painter, one DrawTabbedText call per stretch of a visual line.
#include <cstdint>
#include <memory>
#include "controls/Controls.h"
#include "controls/DocumentStrings.h"
#include "rtl/StringList.h"

namespace Controls {
class TDocumentEditor;
}

namespace Themed {

class TElMemo;

// Draws text for a TElMemo. Descendants change how a stretch of a line is
// drawn by overriding DrawTabbedText; the other operations are the
// measuring and drawing primitives it builds on.
class TElWinTextPainter {
public:
  explicit TElWinTextPainter(TElMemo* AEdit) : FEdit(AEdit) {}
  virtual ~TElWinTextPainter() = default;
  TElWinTextPainter(const TElWinTextPainter&) = delete;
  TElWinTextPainter& operator=(const TElWinTextPainter&) = delete;

  // The edit that created the painter.
  TElMemo* Edit() const { return FEdit; }

  // The colour of the characters (the canvas font).
  virtual void SetColor(Controls::TCanvas& ACanvas, Rtl::TColor Color);
  // The colour behind the characters (the canvas brush).
  virtual void SetBkColor(Controls::TCanvas& ACanvas, Rtl::TColor Color);
  // Draws the first Count characters of AText with their top-left corner at
  // (X, Y); Options as TCanvas::ExtTextOut (ETO_CLIPPED clips to ARect).
  virtual bool ExtTextOut(Controls::TCanvas& ACanvas, int32_t X, int32_t Y, uint32_t Options,
                          const Controls::TRect* ARect, const Rtl::String& AText, int32_t Count);
  // Width and height of AText in the canvas font.
  virtual Controls::TSize TextSize(Controls::TCanvas& ACanvas, const Rtl::String& AText);
  // Draws one stretch of a line (no tabs, no line breaks) at (X, Y), clipped
  // to ARect, in the canvas colours; Size receives the extent of AText.
  virtual void DrawTabbedText(Controls::TCanvas& ACanvas, int32_t X, int32_t Y, const Controls::TRect& ARect,
                              const Rtl::String& AText, Controls::TSize& Size);

private:
  TElMemo* FEdit;
};

// The lines of a memo as a string list.
class TElMemoStrings : public Controls::TDocumentStrings {
public:
  explicit TElMemoStrings(TElMemo& owner);
  void Clear() override;
  void SetText(Rtl::StringView text) override;

private:
  TElMemo& FOwner;
};

class TElMemo : public Controls::TWinControl {
public:
  explicit TElMemo(Rtl::TComponent* AOwner);
  ~TElMemo() override;
  Rtl::String ClassName() const override;

  TElMemoStrings& Lines() { return FLines; }
  const TElMemoStrings& Lines() const { return FLines; }
  // The whole text with CR LF between lines; set from CR LF, CR or LF breaks.
  Rtl::String Text() const;
  void SetText(Rtl::StringView v);

  int32_t SelStart() const;
  void SetSelStart(int32_t v);
  int32_t SelLength() const;
  void SetSelLength(int32_t v);

  // Enter inserts a line break (else it is left to the form).
  bool WantReturns() const { return FWantReturns; }
  void SetWantReturns(bool v) { FWantReturns = v; }
  bool Multiline() const { return FMultiline; }
  // Single-line mode keeps the text on one unwrapped line and ignores Enter.
  void SetMultiline(bool v);
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool v);
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool v);

  // The painter, asked for through CreateTextPainter when first needed and
  // kept (and freed) by the memo.
  TElWinTextPainter& TextPainter();

  // Repaint requests reach the lines (the editor's viewport).
  void Invalidate() override;
  void Repaint() override;

  Controls::TNotifyEvent OnChange;
  Controls::TNotifyEvent OnSelectionChange;

protected:
  virtual std::unique_ptr<TElWinTextPainter> CreateTextPainter();
  // The shared document editor's window side, with the memo's editor.
  std::unique_ptr<Controls::TWinControlBackend> CreateBackend() override;
  void FontChanged() override;
  void ColorChanged() override;

private:
  friend class TElMemoStrings;
  // Mirrors the settings into the document and its window.
  void ApplyLook();
  std::unique_ptr<Controls::TDocumentEditor> FEditor;
  std::unique_ptr<TElWinTextPainter> FPainter;
  TElMemoStrings FLines;
  bool FWantReturns = true;
  bool FMultiline = true;
  bool FWordWrap = true;
  bool FReadOnly = false;
};

// True while a memo of this application is painting its lines. While it
// is, message processing started from inside that paint delivers no paint
// of the memo's window; those paints follow once the paint has ended.
bool MemoPaintUnderWay();

}  // namespace Themed
