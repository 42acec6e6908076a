// TRichEdit: text, selection, search and redrawing.
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <algorithm>

#include "RichEditImpl.h"
#include "controls/DocumentText.h"
#include "rtl/Published.h"

namespace Controls {

namespace {

constexpr uint32_t WM_SETREDRAW = 0x000B;

// The first occurrence of needle within text[from, to), or -1. A whole word
// has no word character just before or after it in the text.
qsizetype FindIn(const QString& text, qsizetype from, qsizetype to, const QString& needle, Qt::CaseSensitivity cs,
                 bool wholeWord) {
  for (qsizetype at = text.indexOf(needle, from, cs); at >= 0 && at + needle.size() <= to;
       at = text.indexOf(needle, at + 1, cs)) {
    if (wholeWord) {
      const qsizetype end = at + needle.size();
      if (at > 0 && IsWordCharacter(text[at - 1].unicode())) continue;
      if (end < text.size() && IsWordCharacter(text[end].unicode())) continue;
    }
    return at;
  }
  return -1;
}

}  // namespace

TRichEdit::TRichEdit(Rtl::TComponent* AOwner)
    : TWinControl(AOwner), FImpl(std::make_unique<TRichEditImpl>(*this)), FLines(*this), FParagraph(*this) {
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
  FImpl->ApplyLook();
}

void TRichEdit::SetScrollBars(TScrollStyle v) {
  FScrollBars = v;
  FImpl->ApplyLook();
}

void TRichEdit::SetBorderWidth(int32_t v) {
  FBorderWidth = std::max(0, v);
  FImpl->ApplyLook();
}

Rtl::String TRichEdit::Text() const { return WithBreaks(FImpl->RawText(), u"\r\n"); }

void TRichEdit::SetText(Rtl::StringView text) {
  FImpl->DropFormats();
  QTextEdit* edit = FImpl->Edit;
  if (edit) {
    // Taken from the window while it changes, the text is laid out afresh
    // from the top when it comes back (and further while the application
    // idles) instead of all at once for the window's caret.
    QTextDocument placeholder;
    edit->setDocument(&placeholder);
    FImpl->Doc->setPlainText(DocumentText(text));
    edit->setDocument(FImpl->Doc);
    FImpl->Doc->setUndoRedoEnabled(false);
    FImpl->ApplyLook();
    return;
  }
  FImpl->Doc->setPlainText(DocumentText(text));
  FImpl->SetCursor(QTextCursor(FImpl->Doc));
}

void TRichEdit::AssignFormattedText(const TRichEdit& Source) {
  if (&Source == this) return;
  Source.FImpl->FlushFormats();
  FImpl->DropFormats();
  const QTextDocumentFragment content(Source.FImpl->Doc);
  QTextEdit* edit = FImpl->Edit;
  // As SetText: away from the window while it changes.
  QTextDocument placeholder;
  if (edit) edit->setDocument(&placeholder);
  FImpl->Doc->setPlainText(QString());
  QTextCursor(FImpl->Doc).insertFragment(content);
  FImpl->Overlay->CopyRuns(*Source.FImpl->Overlay);
  if (edit) {
    edit->setDocument(FImpl->Doc);
    FImpl->Doc->setUndoRedoEnabled(false);
    FImpl->ApplyLook();
    return;
  }
  FImpl->SetCursor(QTextCursor(FImpl->Doc));
}

void TRichEdit::Clear() { SetText(u""); }

int32_t TRichEdit::CharCount() const { return FImpl->CharCount(); }

int32_t TRichEdit::GetTextLen() const { return FImpl->CharCount() + FImpl->Doc->blockCount() - 1; }

int32_t TRichEdit::SelStart() const { return FImpl->Cursor().selectionStart(); }

void TRichEdit::SetSelStart(int32_t v) { FImpl->SetCursor(WithSelectionStart(FImpl->Cursor(), v, FImpl->CharCount())); }

int32_t TRichEdit::SelLength() const { return SelectionLength(FImpl->Cursor()); }

void TRichEdit::SetSelLength(int32_t v) { FImpl->SetCursor(WithSelectionLength(FImpl->Cursor(), v, FImpl->CharCount())); }

Rtl::String TRichEdit::SelText() const { return WithBreaks(FImpl->Cursor().selectedText(), u"\r\n"); }

void TRichEdit::SetSelText(const Rtl::String& v) {
  FImpl->FlushFormats();
  QTextCursor c = FImpl->Cursor();
  c.insertText(DocumentText(v));
  FImpl->SetCursor(c);
}

int32_t TRichEdit::GetTextRange(TEXTRANGEW& range) const {
  if (range.lpstrText == nullptr) return 0;
  const Rtl::String text = GetTextRange(range.chrg.cpMin, range.chrg.cpMax);
  std::copy(text.begin(), text.end(), range.lpstrText);
  range.lpstrText[text.size()] = u'\0';
  return static_cast<int32_t>(text.size());
}

Rtl::String TRichEdit::GetTextRange(int32_t cpMin, int32_t cpMax) const {
  return WithBreaks(FImpl->Range(cpMin, cpMax), u"\r");
}

int32_t TRichEdit::FindText(const Rtl::String& SearchStr, int32_t StartPos, int32_t Length,
                            TSearchTypes Options) const {
  if (SearchStr.empty()) return -1;
  const int32_t from = FImpl->Clamp(StartPos);
  const int32_t to = Length < 0 ? FImpl->CharCount() : FImpl->Clamp(from + Length);
  const Qt::CaseSensitivity cs = (Options & stMatchCase) ? Qt::CaseSensitive : Qt::CaseInsensitive;
  const bool wholeWord = (Options & stWholeWord) != 0;
  const QString needle = DocumentText(SearchStr).replace(u'\n', QChar::ParagraphSeparator);
  if (needle.contains(QChar::ParagraphSeparator)) {
    const QString text = FImpl->Range(from, to);
    const qsizetype at = FindIn(text, 0, text.size(), needle, cs, wholeWord);
    return at < 0 ? -1 : from + static_cast<int32_t>(at);
  }
  // Paragraph by paragraph: a search from each hit onwards does not copy the
  // rest of a long text every time.
  for (QTextBlock b = FImpl->Doc->findBlock(from); b.isValid() && b.position() < to; b = b.next()) {
    const QString text = b.text();
    const qsizetype start = std::max<qsizetype>(0, from - b.position());
    const qsizetype end = std::min<qsizetype>(text.size(), to - b.position());
    const qsizetype at = FindIn(text, start, end, needle, cs, wholeWord);
    if (at >= 0) return b.position() + static_cast<int32_t>(at);
  }
  return -1;
}

uint32_t TRichEdit::SetEventMask(uint32_t mask) {
  const uint32_t old = FEventMask;
  FEventMask = mask;
  return old;
}

void TRichEdit::AutoUrlDetect(bool on) {
  FAutoUrl = on;
  FImpl->EnableUrlDetection(on);
}

bool TRichEdit::LinkAt(int32_t position, CHARRANGE& range) const {
  FImpl->FlushFormats();
  if (FImpl->ManualLinkAt(position, range)) return true;
  return FAutoUrl && FImpl->DetectedLinkAt(position, range);
}

TColor TRichEdit::SetBackgroundColor(bool UseSystemColour, TColor colour) {
  const TColor old = FBackground;
  FBackground = UseSystemColour ? Rtl::clWindow : (colour & 0x00FFFFFF);
  FImpl->ApplyLook();
  return old;
}

void TRichEdit::ColorChanged() {
  TWinControl::ColorChanged();
  FBackground = Color();
  FImpl->ApplyLook();
}

void TRichEdit::FontChanged() {
  TWinControl::FontChanged();
  FImpl->ApplyLook();
}

void TRichEdit::SetRedraw(bool on) { FImpl->SetRedraw(on); }

bool TRichEdit::Redrawing() const { return !FImpl->RedrawOff(); }

void TRichEdit::Repaint() {
  FImpl->FlushFormats();
  TWinControl::Repaint();
}

void TRichEdit::CNNotify(TWMNotify& Message) { Message.Result = 0; }

// ---- the implementation object ----

TRichEditImpl::TRichEditImpl(TRichEdit& owner)
    : Owner(owner), Doc(new QTextDocument(this)), Overlay(std::make_unique<TFormatOverlay>(*Doc)), FSelection(Doc) {
  // Undo would keep every formatting step of a large document.
  Doc->setUndoRedoEnabled(false);
  ApplyLook();
}

TRichEditImpl::~TRichEditImpl() = default;

QTextCursor TRichEditImpl::Cursor() const { return Edit ? Edit->textCursor() : FSelection; }

void TRichEditImpl::SetCursor(const QTextCursor& cursor) {
  if (Edit)
    Edit->setTextCursor(cursor);
  else
    FSelection = cursor;
}

int32_t TRichEditImpl::Clamp(int32_t position) const { return std::clamp(position, 0, CharCount()); }

QString TRichEditImpl::Range(int32_t from, int32_t to) const {
  from = Clamp(from);
  to = to < 0 ? CharCount() : Clamp(to);
  if (from >= to) return {};
  if (from == 0 && to == CharCount()) return RawText();
  QTextCursor c(Doc);
  c.setPosition(from);
  c.setPosition(to, QTextCursor::KeepAnchor);
  return c.selectedText();
}

void TRichEditImpl::SetRedraw(bool on) {
  FRedrawOff = !on;
  if (on) FlushFormats();
  if (Edit) {
    Edit->setUpdatesEnabled(on);
    Edit->viewport()->setUpdatesEnabled(on);
    if (on) Edit->viewport()->update();
  }
}

}  // namespace Controls
