// TElMemo: text, lines, selection, options, its look and the text painter.
// Its window is made beside its editor widget (qt/backends/ElMemoEditor.cpp).
#include "themed/ElMemo.h"

#include <algorithm>
#include "DocumentEditor.h"

namespace Themed {

namespace {

// A list's text ends every line with a break; the document has none after
// its last line.
Rtl::StringView WithoutFinalBreak(Rtl::StringView text) {
  // The pair is tested first so that both its characters go. Only one break is removed:
  // "a\r\n\r\n" becomes "a\r\n", which keeps the empty line at the end.
  if (text.ends_with(u"\r\n")) return text.substr(0, text.size() - 2);
  if (text.ends_with(u'\n') || text.ends_with(u'\r')) return text.substr(0, text.size() - 1);
  return text;
}

}  // namespace

// ---- TElMemoStrings ----

TElMemoStrings::TElMemoStrings(TElMemo& owner) : TDocumentStrings(*owner.FEditor), FOwner(owner) {}

// The list works on the memo's editor document, so clearing goes straight to the editor.
void TElMemoStrings::Clear() { FOwner.FEditor->Clear(); }

// Without dropping the final break, text taken from another list would gain an empty last line in
// the document.
void TElMemoStrings::SetText(Rtl::StringView text) { FOwner.SetText(WithoutFinalBreak(text)); }

// ---- TElWinTextPainter ----

void TElWinTextPainter::SetColor(Controls::TCanvas& ACanvas, Rtl::TColor Color) { ACanvas.Font().SetColor(Color); }

// The background of text is the canvas brush here, so the change also affects whatever else is
// painted with that brush afterwards.
void TElWinTextPainter::SetBkColor(Controls::TCanvas& ACanvas, Rtl::TColor Color) {
  ACanvas.Brush().SetColor(Color);
}

bool TElWinTextPainter::ExtTextOut(Controls::TCanvas& ACanvas, int32_t X, int32_t Y, uint32_t Options,
                                   const Controls::TRect* ARect, const Rtl::String& AText, int32_t Count) {
  // Count is brought into the text's range before the cast to size_t: -1 draws nothing, and 10 for
  // a text of 4 characters draws 4. An unclamped negative would turn into a huge length.
  const size_t n = static_cast<size_t>(std::clamp<int32_t>(Count, 0, static_cast<int32_t>(AText.size())));
  return ACanvas.ExtTextOut(X, Y, Options, ARect, AText.substr(0, n));
}

Controls::TSize TElWinTextPainter::TextSize(Controls::TCanvas& ACanvas, const Rtl::String& AText) {
  return ACanvas.TextExtent(AText);
}

// Size receives the extent of the whole text, even where ARect clips part of the drawing.
void TElWinTextPainter::DrawTabbedText(Controls::TCanvas& ACanvas, int32_t X, int32_t Y, const Controls::TRect& ARect,
                                       const Rtl::String& AText, Controls::TSize& Size) {
  Size = TextSize(ACanvas, AText);
  ExtTextOut(ACanvas, X, Y, Controls::ETO_CLIPPED, &ARect, AText, static_cast<int32_t>(AText.size()));
}

// ---- TElMemo ----

TElMemo::TElMemo(Rtl::TComponent* AOwner)
    : TWinControl(AOwner),
      FEditor(Controls::MakeDocumentEditor({.PlainTextLayout = true, .Undo = true})),
      FLines(*this) {
  // Copies: a handler may free the memo, and itself with it.
  FEditor->OnTextChanged = [this] {
    // OnChange is looked up at each call, so a handler set or removed later takes effect without
    // touching the editor.
    if (const Controls::TNotifyEvent handler = OnChange) handler(this);
  };
  FEditor->OnCursorMoved = [this] {
    if (const Controls::TNotifyEvent handler = OnSelectionChange) handler(this);
  };
  SetColor(Rtl::clWindow);
  SetBounds(0, 0, 185, 89);
  // Sends the complete look once the colour and bounds above are in place.
  ApplyLook();
}

// The editor's callbacks read OnChange and OnSelectionChange, so both are emptied before the
// window goes. An event raised during teardown then finds no handler and the host is not called
// with a dying memo.
TElMemo::~TElMemo() {
  Destroying();
  OnChange = nullptr;
  OnSelectionChange = nullptr;
  DestroyHandle();
}

Rtl::String TElMemo::ClassName() const { return u"TElMemo"; }

// Lines are joined with "\r\n", whichever breaks the text was set with.
Rtl::String TElMemo::Text() const { return FEditor->Text(u"\r\n"); }

void TElMemo::SetText(Rtl::StringView v) { FEditor->SetText(v); }

int32_t TElMemo::SelStart() const { return FEditor->SelStart(); }

void TElMemo::SetSelStart(int32_t v) { FEditor->SetSelStart(v); }

int32_t TElMemo::SelLength() const { return FEditor->SelLength(); }

void TElMemo::SetSelLength(int32_t v) { FEditor->SetSelLength(v); }

// This and the two setters below store the value and push the whole look again, even when the
// value is unchanged; the window is not re-created.
void TElMemo::SetMultiline(bool v) {
  FMultiline = v;
  ApplyLook();
}

// The wish is kept while the memo is single-line and takes effect once Multiline is set.
void TElMemo::SetWordWrap(bool v) {
  FWordWrap = v;
  ApplyLook();
}

void TElMemo::SetReadOnly(bool v) {
  FReadOnly = v;
  ApplyLook();
}

// The painter is made on first use and then kept. The memo owns it, so the reference is good only
// while the memo lives, and CreateTextPainter must not return null.
TElWinTextPainter& TElMemo::TextPainter() {
  if (!FPainter) FPainter = CreateTextPainter();
  return *FPainter;
}

std::unique_ptr<TElWinTextPainter> TElMemo::CreateTextPainter() { return std::make_unique<TElWinTextPainter>(this); }

void TElMemo::Invalidate() { FEditor->UpdateViewport(); }

void TElMemo::Repaint() { FEditor->RepaintViewport(); }

// The base class handles the change first, then the new font goes to the editor.
void TElMemo::FontChanged() {
  TWinControl::FontChanged();
  ApplyLook();
}

void TElMemo::ColorChanged() {
  TWinControl::ColorChanged();
  ApplyLook();
}

// The memo draws its text itself, so its viewport is repainted at once.
void TElMemo::ApplyLook() {
  using TBar = Controls::TEditorLook::TBar;
  // Values that depend on each other are worked out together here: with Multiline off and WordWrap
  // on, Wrap is false and the vertical bar stays off. The font is passed by pointer to the memo's
  // own font.
  FEditor->ApplyLook({.Font = &Font(),
                      .Background = Color(),
                      .ReadOnly = ReadOnly(),
                      .Wrap = Multiline() && WordWrap(),
                      .VerticalBar = Multiline() ? TBar::AsNeeded : TBar::AlwaysOff,
                      .HorizontalBar = std::nullopt,  // left as the editor has it
                      .Border = std::nullopt,
                      .WidgetFont = true,
                      .RepaintViewport = true});
}

}  // namespace Themed
