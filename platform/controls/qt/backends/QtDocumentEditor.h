#pragma once
// The document editor on Qt: one QTextDocument kept for the control's whole
// life, the selection while there is no window, and the editor widget (a
// QTextEdit or a QPlainTextEdit) that shows the document when there is one.
// The rich edit adds its batch formats (the format overlay), the formats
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

#include "RichDocumentEditor.h"
#include "backends/EditorWidget.h"
#include "controls/Controls.h"
#include "controls/RichEdit.h"

class QMouseEvent;

namespace Controls {

class TFormatOverlay;
class TDocumentPageLayout;
class TSoftBreaks;

class TQtDocumentEditor final : public QObject, public TRichDocumentEditor {
public:
  explicit TQtDocumentEditor(TDocumentEditorOptions options);
  ~TQtDocumentEditor() override;
  // The editor of a control on Qt (every editor the Make functions make).
  static TQtDocumentEditor& Of(TDocumentEditor& editor) { return static_cast<TQtDocumentEditor&>(editor); }

  QTextDocument& Document() const { return *FDoc; }

  // ---- text and selection ----
  // The selection: the window's cursor when there is a window.
  QTextCursor Cursor() const;
  void SetCursor(const QTextCursor& cursor);
  int32_t CharCount() const override { return FDoc->characterCount() - 1; }
  // The whole text with a paragraph break as U+2029 (one unit).
  QString RawText() const;
  QString Range(int32_t from, int32_t to) const;
  Rtl::String Range(int32_t from, int32_t to, std::u16string_view breakText) const override;
  Rtl::String Text(std::u16string_view breakText) const override;
  void SetText(Rtl::StringView text) override;
  void Clear() override { FDoc->clear(); }
  void AssignFormattedText(TRichDocumentEditor& source) override;
  int32_t SelStart() const override { return Cursor().selectionStart(); }
  std::pair<int32_t, int32_t> Selection() const override;
  int32_t SelLength() const override;
  void SetSelStart(int32_t start) override;
  void SetSelLength(int32_t length) override;
  Rtl::String SelText(std::u16string_view breakText) const override;
  void ReplaceSelection(Rtl::StringView text) override;
  int32_t Find(const Rtl::String& needle, int32_t from, int32_t to, bool matchCase, bool wholeWord) const override;

  // True when the selection holds a block separator that stands for a space.
  bool SelectionHasSoftBreak() const;
  // True when the block separator at a position stands for a space.
  bool IsSoftBreak(int32_t position) const;

  // ---- the paragraphs as lines ----
  int32_t LineCount() const override;
  int32_t BreakCount() const override;
  // [start, end) of the paragraph holding a position, without its break.
  std::pair<int32_t, int32_t> ParagraphAround(int32_t position) const;
  Rtl::String Line(int32_t index) const override;
  void PutLine(int32_t index, Rtl::StringView text) override;
  void InsertLine(int32_t index, Rtl::StringView text) override;
  void DeleteLine(int32_t index) override;
  bool Bulleted() const override;
  void SetBulleted(bool on) override;

  // ---- formats ----
  // The overlay gives the format's properties up there.
  void Format(int32_t start, int32_t end, const CHARFORMAT2W& format) override;
  void FlushFormats() override;
  void FormatTyping(const CHARFORMAT2W& format) override;
  bool WordAt(int32_t position, int32_t& start, int32_t& end) const override;
  void ApplyFormatRuns(std::span<const CHARFORMAT2W> formats, std::span<const TFormatRun> runs) override;
  CHARFORMAT2W FormatAt(int32_t position, bool detectedLinks, const TFont& font, TColor back) const override;
  // The format overlay (null without one).
  TFormatOverlay* Overlay() const { return FOverlay.get(); }
  // Sets the document's default font without disturbing the overlay's runs.
  void SetDefaultFont(const QFont& font);
  void ApplyLook(const TEditorLook& look) override;
  void SetRedraw(bool on) override;
  bool RedrawOff() const override { return FRedrawOff; }

  // ---- links ----
  void EnableUrlDetection(bool on) override;
  bool ManualLinkAt(int32_t position, CHARRANGE& range) const override;
  bool DetectedLinkAt(int32_t position, CHARRANGE& range) const override;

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
  void UpdateViewport() override;
  void RepaintViewport() override;
  void ScrollCaret() override;
  void ScrollPositionIntoView(int32_t position) override;
  int32_t VerticalScrollPos() const override;
  TPoint PosFromChar(int32_t position) const override;
  int32_t CharFromPos(TPoint point) const override;

  // ---- printing ----
  // The page layout of the text at a width (layout pixels), kept while the
  // text, its formats and the width stay.
  const TDocumentPageLayout& PageLayout(qreal width);
  TPageResult LayOutPage(const TPageRequest& request) override;
  void ReleasePageLayout() override;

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
  // Hands a mouse message over the viewport to OnViewportMouse.
  bool ViewportMouse(const QMouseEvent& event);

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
