#pragma once
// The document editor behind the rich edit and the memo: one QTextDocument
// kept for the control's whole life (so that it survives a re-created
// window), the selection while there is no window, and the editor widget
// (a QTextEdit or a QPlainTextEdit) that shows the document when there is
// one. The rich edit adds its batch formats (the format overlay), the formats
// held back while redrawing is off, link detection and page layout for
// printing; the memo its plain-text layout and undo.
#include <QObject>
#include <QTextCursor>
#include <QTextDocument>
#include <functional>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "backends/EditorLook.h"
#include "backends/EditorWidget.h"
#include "controls/Controls.h"
#include "controls/RichEdit.h"

class QMouseEvent;

namespace Controls {

class TFormatOverlay;
class TDocumentPageLayout;
class TSoftBreaks;

struct TDocumentEditorOptions {
  // Laid out as plain text, line by line (the memo's editor needs this).
  bool PlainTextLayout = false;
  // Undo keeps every step; a large formatted document does without.
  bool Undo = false;
  // Batch formats drawn over the document (see TFormatOverlay).
  bool FormatOverlay = false;
  // Long paragraphs held as several blocks (see TSoftBreaks); needs the
  // format overlay.
  bool SoftBreaks = false;
};

class TDocumentEditor : public QObject {
public:
  explicit TDocumentEditor(TDocumentEditorOptions options);
  ~TDocumentEditor() override;

  QTextDocument& Document() const { return *FDoc; }

  // ---- text and selection ----
  // The selection: the window's cursor when there is a window.
  QTextCursor Cursor() const;
  void SetCursor(const QTextCursor& cursor);
  // Positions run from 0 to CharCount(), the end of the text.
  int32_t CharCount() const { return FDoc->characterCount() - 1; }
  int32_t Clamp(int32_t position) const;
  // The whole text with a paragraph break as U+2029 (one unit).
  QString RawText() const;
  QString Range(int32_t from, int32_t to) const;
  // The whole text with breakText between paragraphs.
  Rtl::String Text(std::u16string_view breakText) const;
  // Replaces the text (CR LF, CR or LF breaks) and its formats; the caret
  // goes to the start.
  void SetText(Rtl::StringView text);
  // Replaces the text with a copy of source's, its formats included.
  void AssignFormattedText(TDocumentEditor& source);
  int32_t SelStart() const { return Cursor().selectionStart(); }
  int32_t SelLength() const;
  void SetSelStart(int32_t start);
  void SetSelLength(int32_t length);
  Rtl::String SelText(std::u16string_view breakText) const;
  // Replaces the selection; the caret then stands after the new text.
  void ReplaceSelection(Rtl::StringView text);

  // True when the selection holds a block separator that stands for a space.
  bool SelectionHasSoftBreak() const;
  // True when the block separator at a position stands for a space.
  bool IsSoftBreak(int32_t position) const;

  // ---- the paragraphs as lines ----
  int32_t LineCount() const;
  // The paragraph breaks of the text.
  int32_t BreakCount() const;
  // [start, end) of the paragraph holding a position, without its break.
  std::pair<int32_t, int32_t> ParagraphAround(int32_t position) const;
  Rtl::String Line(int32_t index) const;
  // Text with breaks becomes several lines.
  void PutLine(int32_t index, Rtl::StringView text);
  void InsertLine(int32_t index, Rtl::StringView text);
  void DeleteLine(int32_t index);

  // ---- formats ----
  // Formats [start, end) in the document: at once, or held back while
  // redrawing is off. The overlay gives the format's properties up there.
  void Format(int32_t start, int32_t end, const CHARFORMAT2W& format);
  // Applies the formats held back, in one edit block.
  void FlushFormats();
  // Merges the format into the caret's format for what is typed next.
  void FormatTyping(const CHARFORMAT2W& format);
  // The word around the character at a position, when it is a word character.
  bool WordAt(int32_t position, int32_t& start, int32_t& end) const;
  // The format overlay (null without one).
  TFormatOverlay* Overlay() const { return FOverlay.get(); }
  // Sets the document's default font without disturbing the overlay's runs.
  void SetDefaultFont(const QFont& font);
  // The look's font becomes the document's default font; the rest is
  // mirrored into the editor widget when there is one.
  void ApplyLook(const TEditorLook& look);
  void SetRedraw(bool on);
  bool RedrawOff() const { return FRedrawOff; }

  // ---- links ----
  void EnableUrlDetection(bool on);
  // The run of manually linked characters around a position.
  bool ManualLinkAt(int32_t position, CHARRANGE& range) const;
  bool DetectedLinkAt(int32_t position, CHARRANGE& range) const;
  // Mouse messages over the editor's viewport; true keeps the editor from
  // handling the message.
  std::function<bool(QMouseEvent& event)> OnViewportMouse;

  // ---- change notifications ----
  std::function<void()> OnTextChanged;
  std::function<void()> OnCursorMoved;

  // ---- the window ----
  // Takes the editor widget made for a new window; the document joins it in
  // WindowCreated, once the widget has its size and look.
  QWidget* AdoptWindow(std::unique_ptr<TEditorWidget> widget);
  void WindowCreated();
  // Keeps the window's selection for the next one.
  void WindowDestroying();
  TEditorWidget* Editor() const { return FEditor && FEditor->Widget() ? FEditor.get() : nullptr; }
  QAbstractScrollArea* Widget() const { return FEditor ? FEditor->Widget() : nullptr; }
  // Where mouse input arrives: the viewport of the editor.
  QWidget* InputWidget() const;
  void UpdateViewport();
  void RepaintViewport();
  void ScrollCaret();
  void ScrollPositionIntoView(int32_t position);
  int32_t VerticalScrollPos() const;
  // Client pixels of the character at a position; needs the window.
  QPoint PosFromChar(int32_t position) const;
  // The character under a client point, or -1; needs the window.
  int32_t CharFromPos(QPoint point) const;

  // ---- printing ----
  // The page layout of the text at a width (layout pixels), kept while the
  // text, its formats and the width stay.
  const TDocumentPageLayout& PageLayout(qreal width);
  void ReleasePageLayout();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  struct TPending {
    int32_t Start;
    int32_t End;
    size_t Format;  // index into FPendingFormats
  };
  // The text is being replaced: held-back formats and the overlay go.
  void DropFormats();
  void Apply(QTextCursor& cursor, int32_t start, int32_t end, const CHARFORMAT2W& format, const QTextCharFormat& q);
  void ClearColours(int32_t start, int32_t end, bool foreground, bool background);
  // Changes the document away from the editor, which lays the new text out
  // afresh from the top when it comes back.
  void ReplaceContents(const std::function<void()>& change);
  // Inserts text (CR LF, CR or LF breaks) over the cursor's selection; its
  // long paragraphs are held as SetText holds them.
  void InsertText(QTextCursor& cursor, Rtl::StringView text);
  void AttachDocument();

  TDocumentEditorOptions FOptions;
  QTextDocument* FDoc;
  std::unique_ptr<TFormatOverlay> FOverlay;
  std::unique_ptr<TSoftBreaks> FSoftBreaks;
  std::unique_ptr<TEditorWidget> FEditor;
  QTextCursor FSelection;
  std::vector<TPending> FPending;
  std::vector<CHARFORMAT2W> FPendingFormats;
  bool FRedrawOff = false;
  std::unique_ptr<TDocumentPageLayout> FPageLayout;
};

}  // namespace Controls
