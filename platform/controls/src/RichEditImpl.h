#pragma once
// The Qt side of TRichEdit: the document (kept for the control's whole life,
// so that it survives a re-created window), the selection while there is no
// window, the formats waiting for redrawing to come back, and the link
// detection. Shared by the RichEdit*.cpp files, also by a printing unit.
#include <QObject>
#include <QPointer>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <memory>
#include <vector>

#include "RichEditOverlay.h"
#include "controls/QtBridge.h"
#include "controls/RichEdit.h"

namespace Controls {

// The URLs of one paragraph's text, as (start, end) offsets in it.
std::vector<CHARRANGE> FindUrls(QStringView text);

// A record's properties as a Qt format (automatic colours set none).
QTextCharFormat ToQTextFormat(const CHARFORMAT2W& format);

QString ToQString(Rtl::StringView s);
Rtl::String FromQString(const QString& s);

class TRichEditImpl : public QObject {
public:
  explicit TRichEditImpl(TRichEdit& owner);
  ~TRichEditImpl() override;

  // The selection: the window's cursor when there is a window.
  QTextCursor Cursor() const;
  void SetCursor(const QTextCursor& cursor);
  // Positions run from 0 to CharCount(), the end of the text.
  int32_t CharCount() const { return Doc->characterCount() - 1; }
  int32_t Clamp(int32_t position) const;
  // The whole text with a paragraph break as U+2029 (one unit).
  QString RawText() const { return Doc->toRawText(); }
  QString Range(int32_t from, int32_t to) const;

  // Formats [start, end) in the document: at once, or queued while
  // redrawing is off. The overlay gives the format's properties up there.
  void Format(int32_t start, int32_t end, const CHARFORMAT2W& format);
  // Applies the queued formats in one edit block.
  void FlushFormats();
  // Forgets them and the overlay (the text they belong to is being replaced).
  void DropFormats() {
    FPending.clear();
    Overlay->Clear();
  }
  // Merges the format into the caret's format for what is typed next.
  void FormatTyping(const CHARFORMAT2W& format);
  // The word around the character at a position, when it is a word character.
  bool WordAt(int32_t position, int32_t& start, int32_t& end) const;

  void SetRedraw(bool on);
  bool RedrawOff() const { return FRedrawOff; }

  void EnableUrlDetection(bool on);
  // The run of manually linked characters around a position.
  bool ManualLinkAt(int32_t position, CHARRANGE& range) const;
  bool DetectedLinkAt(int32_t position, CHARRANGE& range) const;
  // The pointer was over a link at the last mouse message.
  bool OverLink() const { return FOverLink; }

  // Window side.
  QTextEdit* CreateEditor(QWidget* parent);
  void WindowCreated();
  void AttachDocument();
  void WindowDestroying();
  void ApplyLook();

  TRichEdit& Owner;
  QTextDocument* Doc;
  QPointer<QTextEdit> Edit;
  // Formats applied in batches, over the document's own.
  std::unique_ptr<TFormatOverlay> Overlay;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  struct TPending {
    int32_t Start;
    int32_t End;
    size_t Format;  // index into FPendingFormats
  };
  void Apply(QTextCursor& cursor, int32_t start, int32_t end, const CHARFORMAT2W& format, const QTextCharFormat& q);
  void ClearColours(int32_t start, int32_t end, bool foreground, bool background);
  bool MouseOverLink(QEvent* event);

  QTextCursor FSelection;
  std::vector<TPending> FPending;
  std::vector<CHARFORMAT2W> FPendingFormats;
  bool FRedrawOff = false;
  bool FOverLink = false;
};

}  // namespace Controls
