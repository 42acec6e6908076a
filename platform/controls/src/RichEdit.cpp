// TRichEdit: text, selection, search and redrawing.
#include <algorithm>

#include "RichDocumentEditor.h"
#include "RichEditLinkMouse.h"
#include "rtl/Published.h"

namespace Controls {

TRichEdit::TRichEdit(Rtl::TComponent* AOwner)
    : TWinControl(AOwner),
      // Undo would keep every formatting step of a large document.
      FEditor(MakeRichDocumentEditor({.FormatOverlay = true, .SoftBreaks = true})),
      FLines(*this),
      FParagraph(*this) {
  FEditor->OnViewportMouse = [this](const TEditorMouse& mouse) { return NotifyLinkMouse(*this, mouse, FOverLink); };
  ApplyLook();
  SetColor(Rtl::clWindow);
  // The editor grabs the mouse by itself; a capture of the control would
  // take the presses, drags and releases away from it.
  SetControlStyle(ControlStyle() & ~csCaptureMouse);
  // Observes WM_SETREDRAW sent to the control, as a rich edit does.
  AddMessageObserver(
      [this](TMessage& Msg, bool& Handled) {
        if (Msg.Msg != WM_SETREDRAW) return;
        SetRedraw(Msg.WParam != 0);
        Handled = true;
      },
      nullptr);
}

TRichEdit::~TRichEdit() {
  Destroying();
  DestroyHandle();
}

Rtl::String TRichEdit::ClassName() const { return u"TRichEdit"; }

void TRichEdit::SetReadOnly(bool v) {
  FReadOnly = v;
  ApplyLook();
}

void TRichEdit::SetScrollBars(TScrollStyle v) {
  FScrollBars = v;
  ApplyLook();
}

void TRichEdit::SetBorderWidth(int32_t v) {
  FBorderWidth = std::max(0, v);
  ApplyLook();
}

Rtl::String TRichEdit::Text() const { return FEditor->Text(u"\r\n"); }

void TRichEdit::SetText(Rtl::StringView text) {
  FEditor->SetText(text);
  ApplyLook();
}

void TRichEdit::AssignFormattedText(const TRichEdit& Source) {
  if (&Source == this) return;
  FEditor->AssignFormattedText(*Source.FEditor);
  ApplyLook();
}

void TRichEdit::Clear() { SetText(u""); }

int32_t TRichEdit::CharCount() const { return FEditor->CharCount(); }

int32_t TRichEdit::GetTextLen() const { return FEditor->CharCount() + FEditor->BreakCount(); }

int32_t TRichEdit::SelStart() const { return FEditor->SelStart(); }

void TRichEdit::SetSelStart(int32_t v) { FEditor->SetSelStart(v); }

int32_t TRichEdit::SelLength() const { return FEditor->SelLength(); }

void TRichEdit::SetSelLength(int32_t v) { FEditor->SetSelLength(v); }

Rtl::String TRichEdit::SelText() const { return FEditor->SelText(u"\r\n"); }

void TRichEdit::SetSelText(const Rtl::String& v) { FEditor->ReplaceSelection(v); }

int32_t TRichEdit::GetTextRange(TEXTRANGEW& range) const {
  if (range.lpstrText == nullptr) return 0;
  const Rtl::String text = GetTextRange(range.chrg.cpMin, range.chrg.cpMax);
  std::copy(text.begin(), text.end(), range.lpstrText);
  range.lpstrText[text.size()] = u'\0';
  return static_cast<int32_t>(text.size());
}

Rtl::String TRichEdit::GetTextRange(int32_t cpMin, int32_t cpMax) const { return FEditor->Range(cpMin, cpMax, u"\r"); }

int32_t TRichEdit::FindText(const Rtl::String& SearchStr, int32_t StartPos, int32_t Length,
                            TSearchTypes Options) const {
  if (SearchStr.empty()) return -1;
  const int32_t from = FEditor->Clamp(StartPos);
  const int32_t to = Length < 0 ? FEditor->CharCount() : FEditor->Clamp(from + Length);
  return FEditor->Find(SearchStr, from, to, (Options & stMatchCase) != 0, (Options & stWholeWord) != 0);
}

uint32_t TRichEdit::SetEventMask(uint32_t mask) {
  const uint32_t old = FEventMask;
  FEventMask = mask;
  return old;
}

void TRichEdit::AutoUrlDetect(bool on) {
  FAutoUrl = on;
  FEditor->EnableUrlDetection(on);
}

bool TRichEdit::LinkAt(int32_t position, CHARRANGE& range) const {
  FEditor->FlushFormats();
  if (FEditor->ManualLinkAt(position, range)) return true;
  return FAutoUrl && FEditor->DetectedLinkAt(position, range);
}

TColor TRichEdit::SetBackgroundColor(bool UseSystemColour, TColor colour) {
  const TColor old = FBackground;
  FBackground = UseSystemColour ? Rtl::clWindow : (colour & 0x00FFFFFF);
  ApplyLook();
  return old;
}

void TRichEdit::ColorChanged() {
  TWinControl::ColorChanged();
  FBackground = Color();
  ApplyLook();
}

void TRichEdit::FontChanged() {
  TWinControl::FontChanged();
  ApplyLook();
}

void TRichEdit::SetRedraw(bool on) { FEditor->SetRedraw(on); }

bool TRichEdit::Redrawing() const { return !FEditor->RedrawOff(); }

void TRichEdit::Repaint() {
  FEditor->FlushFormats();
  TWinControl::Repaint();
}

void TRichEdit::CNNotify(TWMNotify& Message) { Message.Result = 0; }

}  // namespace Controls
