// TElMemo: text, lines, selection, options and the text painter.
#include "themed/ElMemo.h"

#include <QPlainTextDocumentLayout>
#include <QTextBlock>
#include <algorithm>
#include "ElMemoImpl.h"
#include "controls/DocumentText.h"
#include "controls/QtBridge.h"

namespace Themed {

using Controls::DocumentText;

namespace {

Rtl::String FromQ(const QString& s) { return s.toStdU16String(); }

}  // namespace

// ---- TElMemoImpl ----

TElMemoImpl::TElMemoImpl(TElMemo& owner) : Owner(owner), Doc(new QTextDocument(this)), FSelection(Doc) {
  Doc->setDocumentLayout(new QPlainTextDocumentLayout(Doc));
  Doc->setUndoRedoEnabled(true);
  QObject::connect(Doc, &QTextDocument::contentsChanged, this, [this] {
    if (Owner.OnChange) Owner.OnChange(&Owner);
  });
}

QTextCursor TElMemoImpl::Cursor() const { return Edit ? Edit->textCursor() : FSelection; }

void TElMemoImpl::SetCursor(const QTextCursor& cursor) {
  if (Edit)
    Edit->setTextCursor(cursor);
  else
    FSelection = cursor;
}

int32_t TElMemoImpl::Clamp(int32_t position) const { return std::clamp(position, 0, Doc->characterCount() - 1); }

// ---- TElMemoStrings ----

int32_t TElMemoStrings::Count() const { return Controls::DocumentLineCount(*FOwner.Impl().Doc); }

Rtl::String TElMemoStrings::Get(int32_t index) const { return FromQ(Controls::DocumentLine(*FOwner.Impl().Doc, index).text()); }

void TElMemoStrings::Put(int32_t index, const Rtl::String& s) {
  Controls::ReplaceDocumentLine(*FOwner.Impl().Doc, index, DocumentText(s));
}

void TElMemoStrings::Insert(int32_t index, const Rtl::String& s) {
  Controls::InsertDocumentLine(*FOwner.Impl().Doc, index, DocumentText(s));
}

void TElMemoStrings::Delete(int32_t index) { Controls::DeleteDocumentLine(*FOwner.Impl().Doc, index); }

void TElMemoStrings::Clear() { FOwner.Impl().Doc->clear(); }

void TElMemoStrings::SetText(Rtl::StringView text) {
  QString t = DocumentText(text);
  // The list's text ends every line with a break; the document has none
  // after its last line.
  if (t.endsWith(QChar(u'\n'))) t.chop(1);
  FOwner.Impl().Doc->setPlainText(t);
}

// ---- TElWinTextPainter ----

void TElWinTextPainter::SetColor(Controls::TCanvas& ACanvas, Rtl::TColor Color) { ACanvas.Font().SetColor(Color); }

void TElWinTextPainter::SetBkColor(Controls::TCanvas& ACanvas, Rtl::TColor Color) {
  ACanvas.Brush().SetColor(Color);
}

bool TElWinTextPainter::ExtTextOut(Controls::TCanvas& ACanvas, int32_t X, int32_t Y, uint32_t Options,
                                   const Controls::TRect* ARect, const Rtl::String& AText, int32_t Count) {
  const size_t n = static_cast<size_t>(std::clamp<int32_t>(Count, 0, static_cast<int32_t>(AText.size())));
  return ACanvas.ExtTextOut(X, Y, Options, ARect, AText.substr(0, n));
}

Controls::TSize TElWinTextPainter::TextSize(Controls::TCanvas& ACanvas, const Rtl::String& AText) {
  return ACanvas.TextExtent(AText);
}

void TElWinTextPainter::DrawTabbedText(Controls::TCanvas& ACanvas, int32_t X, int32_t Y, const Controls::TRect& ARect,
                                       const Rtl::String& AText, Controls::TSize& Size) {
  Size = TextSize(ACanvas, AText);
  ExtTextOut(ACanvas, X, Y, Controls::ETO_CLIPPED, &ARect, AText, static_cast<int32_t>(AText.size()));
}

// ---- TElMemo ----

TElMemo::TElMemo(Rtl::TComponent* AOwner)
    : TWinControl(AOwner), FImpl(std::make_unique<TElMemoImpl>(*this)), FLines(*this) {
  SetColor(Rtl::clWindow);
  SetBounds(0, 0, 185, 89);
  FImpl->ApplyLook();
}

TElMemo::~TElMemo() {
  Destroying();
  OnChange = nullptr;
  OnSelectionChange = nullptr;
  DestroyHandle();
}

Rtl::String TElMemo::ClassName() const { return u"TElMemo"; }

Rtl::String TElMemo::Text() const {
  const QString plain = FImpl->Doc->toPlainText();
  Rtl::String out;
  out.reserve(static_cast<size_t>(plain.size()) + 16);
  for (QChar c : plain) {
    if (c == u'\n')
      out.append(u"\r\n");
    else
      out.push_back(c.unicode());
  }
  return out;
}

void TElMemo::SetText(Rtl::StringView v) {
  FImpl->Doc->setPlainText(DocumentText(v));
  FImpl->SetCursor(QTextCursor(FImpl->Doc));
}

int32_t TElMemo::SelStart() const { return FImpl->Cursor().selectionStart(); }

void TElMemo::SetSelStart(int32_t v) { FImpl->SetCursor(Controls::WithSelectionStart(FImpl->Cursor(), v, FImpl->Doc->characterCount() - 1)); }

int32_t TElMemo::SelLength() const { return Controls::SelectionLength(FImpl->Cursor()); }

void TElMemo::SetSelLength(int32_t v) {
  FImpl->SetCursor(Controls::WithSelectionLength(FImpl->Cursor(), v, FImpl->Doc->characterCount() - 1));
}

void TElMemo::SetMultiline(bool v) {
  FMultiline = v;
  FImpl->ApplyLook();
}

void TElMemo::SetWordWrap(bool v) {
  FWordWrap = v;
  FImpl->ApplyLook();
}

void TElMemo::SetReadOnly(bool v) {
  FReadOnly = v;
  FImpl->ApplyLook();
}

TElWinTextPainter& TElMemo::TextPainter() {
  if (!FPainter) FPainter = CreateTextPainter();
  return *FPainter;
}

std::unique_ptr<TElWinTextPainter> TElMemo::CreateTextPainter() { return std::make_unique<TElWinTextPainter>(this); }

void TElMemo::Invalidate() {
  if (FImpl->Edit) FImpl->Edit->viewport()->update();
}

void TElMemo::Repaint() {
  if (FImpl->Edit) FImpl->Edit->viewport()->repaint();
}

QWidget* TElMemo::CreateWindowHandle(QWidget* ParentWidget) { return FImpl->CreateEditor(ParentWidget); }

QWidget* TElMemo::InputWidget() { return FImpl->Edit ? FImpl->Edit->viewport() : TWinControl::InputWidget(); }

void TElMemo::DestroyWnd() {
  if (FImpl->Edit) {
    const QTextCursor kept = FImpl->Edit->textCursor();
    FImpl->Edit = nullptr;
    FImpl->SetCursor(kept);
  }
  TWinControl::DestroyWnd();
}

void TElMemo::FontChanged() {
  TWinControl::FontChanged();
  FImpl->ApplyLook();
}

void TElMemo::ColorChanged() {
  TWinControl::ColorChanged();
  FImpl->ApplyLook();
}

}  // namespace Themed
