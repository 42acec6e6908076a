#pragma once
// The document editor behind the rich edit, as the rich edit sees it: the
// memo's document editor with formats, links, search, bullets, positions
// and pages. This header names no toolkit; the Qt editor implements it.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string_view>
#include <utility>

#include "DocumentEditor.h"
#include "controls/RichEdit.h"

namespace Controls {

// A mouse message over the editor's viewport, in client pixels.
struct TEditorMouse {
  uint32_t Msg = 0;   // WM_MOUSEMOVE, WM_LBUTTONDOWN, ...
  intptr_t Keys = 0;  // the wParam of the message (MK_* bits)
  TPoint At;
};

// One page of FormatRange: the characters from From (up to End) laid out in
// Width x Height layout pixels and, when Render, drawn on Device from Offset
// (device pixels) at Scale device pixels to a layout pixel.
struct TPageRequest {
  int32_t From = 0;
  int32_t End = 0;
  double Width = 0;
  double Height = 0;
  bool Render = false;
  HDC Device = nullptr;
  double OffsetX = 0;
  double OffsetY = 0;
  double ScaleX = 1;
  double ScaleY = 1;
  // The colour of text without a colour of its own.
  TColor Text = 0;
};

struct TPageResult {
  // The first character that did not fit (End when all did).
  int32_t Next = 0;
  // The height the lines took, in layout pixels.
  double Used = 0;
};

class TRichDocumentEditor : public TDocumentEditor {
public:
  // ---- text and selection ----
  // [from, to) (to < 0: the end) with breakText for a paragraph break.
  virtual Rtl::String Range(int32_t from, int32_t to, std::u16string_view breakText) const = 0;
  // Replaces the text with a copy of source's, its formats included; source
  // is an editor of the same toolkit.
  virtual void AssignFormattedText(TRichDocumentEditor& source) = 0;
  // [start, end) of the selection.
  virtual std::pair<int32_t, int32_t> Selection() const = 0;
  // The first occurrence of needle ('\n' for a paragraph break) that starts
  // in [from, to), or -1; a whole word has no word character beside it.
  virtual int32_t Find(const Rtl::String& needle, int32_t from, int32_t to, bool matchCase, bool wholeWord) const = 0;

  // ---- the paragraphs ----
  // The paragraph breaks of the text.
  virtual int32_t BreakCount() const = 0;
  // Whether the paragraph at the caret is bulleted; sets or clears the
  // bullets of the selected paragraphs.
  virtual bool Bulleted() const = 0;
  virtual void SetBulleted(bool on) = 0;

  // ---- formats ----
  // Formats [start, end) in the document: at once, or held back while
  // redrawing is off.
  virtual void Format(int32_t start, int32_t end, const CHARFORMAT2W& format) = 0;
  // Applies the formats held back, in one edit block.
  virtual void FlushFormats() = 0;
  // Merges the format into the caret's format for what is typed next.
  virtual void FormatTyping(const CHARFORMAT2W& format) = 0;
  // The word around the character at a position, when it is a word character.
  virtual bool WordAt(int32_t position, int32_t& start, int32_t& end) const = 0;
  // TRichEdit::ApplyFormatRuns: the overlay keeps what it can hold, the
  // document takes the rest.
  virtual void ApplyFormatRuns(std::span<const CHARFORMAT2W> formats, std::span<const TFormatRun> runs) = 0;
  // The format of the character at a position, every mask bit filled in:
  // the document's own format with the overlay's on top. The control's font
  // gives the automatic text colour (and the size where the document has
  // none), back the automatic background; detected URLs count as links when
  // detectedLinks.
  virtual CHARFORMAT2W FormatAt(int32_t position, bool detectedLinks, const TFont& font, TColor back) const = 0;
  virtual void SetRedraw(bool on) = 0;
  virtual bool RedrawOff() const = 0;

  // ---- links ----
  virtual void EnableUrlDetection(bool on) = 0;
  // The run of manually linked characters around a position.
  virtual bool ManualLinkAt(int32_t position, CHARRANGE& range) const = 0;
  virtual bool DetectedLinkAt(int32_t position, CHARRANGE& range) const = 0;

  // Mouse messages over the window; true keeps the editor from handling one.
  std::function<bool(const TEditorMouse& mouse)> OnViewportMouse;

  // ---- the window ----
  virtual void ScrollCaret() = 0;
  virtual void ScrollPositionIntoView(int32_t position) = 0;
  // In pixels; 0 without a window.
  virtual int32_t VerticalScrollPos() const = 0;
  // Client pixels of the character at a position; needs the window.
  virtual TPoint PosFromChar(int32_t position) const = 0;
  // The character under a client point, or -1; needs the window.
  virtual int32_t CharFromPos(TPoint point) const = 0;

  // ---- printing ----
  // Lays out (and draws) one page; the layout is kept between calls while
  // the text, its formats and the width stay.
  virtual TPageResult LayOutPage(const TPageRequest& request) = 0;
  virtual void ReleasePageLayout() = 0;
};

// The rich edit's editor on the toolkit the controls run on.
std::unique_ptr<TRichDocumentEditor> MakeRichDocumentEditor(TDocumentEditorOptions options);

}  // namespace Controls
