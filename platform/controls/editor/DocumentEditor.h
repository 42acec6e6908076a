#pragma once
// The document editor behind the memo (and, with more, the rich edit), as
// the control sees it: its text and selection live in it for the control's
// whole life (a re-created window keeps them), and it shows them in the
// control's window when there is one. This header names no toolkit; the
// editor on Qt is qt/backends/QtDocumentEditor.h, made by MakeDocumentEditor.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "EditorLook.h"
#include "rtl/String.h"

namespace Controls {

struct TDocumentEditorOptions {
  // Laid out as plain text, line by line (the memo's editor needs this).
  bool PlainTextLayout = false;
  // Undo keeps every step; a large formatted document does without.
  bool Undo = false;
  // Batch formats drawn over the document (ApplyFormatRuns keeps them).
  bool FormatOverlay = false;
  // Long paragraphs held as several blocks, each joined to the next by a
  // soft break that stands for a space; needs the format overlay.
  bool SoftBreaks = false;
};

class TDocumentEditor {
public:
  virtual ~TDocumentEditor() = default;

  // ---- text and selection ----
  // Positions run from 0 to CharCount(), the end of the text; a paragraph
  // break is one position.
  virtual int32_t CharCount() const = 0;
  int32_t Clamp(int32_t position) const { return std::clamp(position, 0, CharCount()); }
  // The whole text with breakText between paragraphs.
  virtual Rtl::String Text(std::u16string_view breakText) const = 0;
  // Replaces the text (CR LF, CR or LF breaks) and its formats; the caret
  // goes to the start.
  virtual void SetText(Rtl::StringView text) = 0;
  // Empties the document, its formats and its undo steps.
  virtual void Clear() = 0;
  virtual int32_t SelStart() const = 0;
  virtual int32_t SelLength() const = 0;
  virtual void SetSelStart(int32_t start) = 0;
  virtual void SetSelLength(int32_t length) = 0;
  virtual Rtl::String SelText(std::u16string_view breakText) const = 0;
  // Replaces the selection; the caret then stands after the new text.
  virtual void ReplaceSelection(Rtl::StringView text) = 0;

  // ---- the paragraphs as lines ----
  virtual int32_t LineCount() const = 0;
  virtual Rtl::String Line(int32_t index) const = 0;
  // Text with breaks becomes several lines.
  virtual void PutLine(int32_t index, Rtl::StringView text) = 0;
  virtual void InsertLine(int32_t index, Rtl::StringView text) = 0;
  virtual void DeleteLine(int32_t index) = 0;

  // ---- the window ----
  // The look's font becomes the document's default font; the rest is
  // mirrored into the window when there is one.
  virtual void ApplyLook(const TEditorLook& look) = 0;
  virtual void UpdateViewport() = 0;
  virtual void RepaintViewport() = 0;

  // ---- events ----
  std::function<void()> OnTextChanged;
  std::function<void()> OnCursorMoved;
};

// The editor of the toolkit the controls run on.
std::unique_ptr<TDocumentEditor> MakeDocumentEditor(TDocumentEditorOptions options);

}  // namespace Controls
