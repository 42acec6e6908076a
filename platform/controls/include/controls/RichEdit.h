#pragma once
// TRichEdit: a rich text control on a text document, with the operations of
// the Win32 rich edit messages as typed calls. Positions count UTF-16 units
// with one unit per paragraph break.
#include <cstdint>
#include <memory>
#include <span>
#include "controls/Controls.h"
#include "controls/DocumentStrings.h"
#include "rtl/StringList.h"

namespace Controls {

// Character-format masks (dwMask) and effects (dwEffects).
constexpr uint32_t CFM_BOLD = 0x00000001;
constexpr uint32_t CFM_ITALIC = 0x00000002;
constexpr uint32_t CFM_UNDERLINE = 0x00000004;
constexpr uint32_t CFM_STRIKEOUT = 0x00000008;
constexpr uint32_t CFM_LINK = 0x00000020;
constexpr uint32_t CFM_BACKCOLOR = 0x04000000;
constexpr uint32_t CFM_FACE = 0x20000000;
constexpr uint32_t CFM_COLOR = 0x40000000;
constexpr uint32_t CFM_SIZE = 0x80000000;
constexpr uint32_t CFE_BOLD = 0x00000001;
constexpr uint32_t CFE_ITALIC = 0x00000002;
constexpr uint32_t CFE_UNDERLINE = 0x00000004;
constexpr uint32_t CFE_STRIKEOUT = 0x00000008;
constexpr uint32_t CFE_LINK = 0x00000020;
constexpr uint32_t CFE_AUTOBACKCOLOR = CFM_BACKCOLOR;
constexpr uint32_t CFE_AUTOCOLOR = CFM_COLOR;

// Scopes of SetCharFormat (the wParam of EM_SETCHARFORMAT).
constexpr uint32_t SCF_DEFAULT = 0x0000;
constexpr uint32_t SCF_SELECTION = 0x0001;
constexpr uint32_t SCF_WORD = 0x0002;
constexpr uint32_t SCF_ALL = 0x0004;

// Event mask bits.
constexpr uint32_t ENM_NONE = 0x00000000;
constexpr uint32_t ENM_CHANGE = 0x00000001;
constexpr uint32_t ENM_SELCHANGE = 0x00080000;
constexpr uint32_t ENM_LINK = 0x04000000;

// Notification codes and the reflected notification message.
constexpr uint32_t EN_LINK = 0x070B;
constexpr uint32_t WM_NOTIFY = 0x004E;
constexpr uint32_t CN_NOTIFY = 0xBC00 + WM_NOTIFY;

// The character-format record, laid out as its Win32 namesake (116 bytes).
// Colours are 0x00BBGGRR; yHeight is in twips.
struct CHARFORMAT2W {
  uint32_t cbSize = sizeof(CHARFORMAT2W);
  uint32_t dwMask = 0;
  uint32_t dwEffects = 0;
  int32_t yHeight = 0;
  int32_t yOffset = 0;
  TColor crTextColor = 0;
  uint8_t bCharSet = 0;
  uint8_t bPitchAndFamily = 0;
  char16_t szFaceName[32] = {};
  uint16_t wWeight = 0;
  int16_t sSpacing = 0;
  TColor crBackColor = 0;
  uint32_t lcid = 0;
  uint32_t dwReserved = 0;
  int16_t sStyle = 0;
  uint16_t wKerning = 0;
  uint8_t bUnderlineType = 0;
  uint8_t bAnimation = 0;
  uint8_t bRevAuthor = 0;
  uint8_t bUnderlineColor = 0;
};
static_assert(sizeof(CHARFORMAT2W) == 116);

struct CHARRANGE {
  int32_t cpMin = 0;
  int32_t cpMax = 0;  // one past the last character; -1: to the end
};

struct TEXTRANGEW {
  CHARRANGE chrg;
  char16_t* lpstrText = nullptr;  // room for the range and a NUL
};

struct NMHDR {
  void* hwndFrom = nullptr;  // the control (TRichEdit*)
  uintptr_t idFrom = 0;
  uint32_t code = 0;
};

// EN_LINK: a mouse message over a link, with the link's range.
struct ENLINK {
  NMHDR nmhdr;
  uint32_t msg = 0;
  intptr_t wParam = 0;
  intptr_t lParam = 0;  // the pointer in client coordinates (MakeLParam)
  CHARRANGE chrg;
};

// A notification reflected back to the control that sent it.
struct TWMNotify {
  uint32_t Msg = CN_NOTIFY;
  int32_t IDCtrl = 0;
  NMHDR* NMHdr = nullptr;
  // Non-zero keeps the control from handling the mouse message itself.
  intptr_t Result = 0;
};

// The printing record of FormatRange: twips for the rectangles.
struct FORMATRANGE {
  HDC hdc = nullptr;
  HDC hdcTarget = nullptr;
  TRect rc;
  TRect rcPage;
  CHARRANGE chrg;
};

// A stretch of characters and the index of its format in a batch of
// ApplyFormatRuns.
struct TFormatRun {
  int32_t Start = 0;
  int32_t Length = 0;
  uint32_t Format = 0;
};

enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };
enum TNumberingStyle { nsNone, nsBullet };

enum TSearchTypeFlag : uint32_t { stWholeWord = 1u << 0, stMatchCase = 1u << 1 };
using TSearchTypes = uint32_t;

class TRichEdit;
class TRichDocumentEditor;

// The paragraphs of a rich edit as a string list.
class TRichEditStrings : public TDocumentStrings {
public:
  explicit TRichEditStrings(TRichEdit& owner);
  void Insert(int32_t index, const Rtl::String& s) override;
  void Delete(int32_t index) override;
  void Clear() override;
  Rtl::String Text() const override;
  void SetText(Rtl::StringView text) override;

protected:
  // Updates switch the control's redrawing off and back on.
  void SetUpdateState(bool updating) override;

private:
  TRichEdit& FOwner;
};

// The paragraph attributes of the selected paragraphs.
class TParaAttributes {
public:
  explicit TParaAttributes(TRichEdit& owner) : FOwner(owner) {}
  TNumberingStyle Numbering() const;
  void SetNumbering(TNumberingStyle value);

private:
  TRichEdit& FOwner;
};

class TRichEdit : public TWinControl {
public:
  explicit TRichEdit(Rtl::TComponent* AOwner);
  ~TRichEdit() override;
  Rtl::String ClassName() const override;

  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool v);
  TScrollStyle ScrollBars() const { return FScrollBars; }
  void SetScrollBars(TScrollStyle v);
  int32_t BorderWidth() const { return FBorderWidth; }
  void SetBorderWidth(int32_t v);

  // The whole text, read with CR LF between paragraphs; set from text with
  // CR LF, CR or LF breaks. Setting it drops all formatting.
  Rtl::String Text() const;
  void SetText(Rtl::StringView text);
  TRichEditStrings& Lines() { return FLines; }
  TParaAttributes& Paragraph() { return FParagraph; }
  void Clear();
  // The length of Text: a paragraph break counts as two.
  int32_t GetTextLen() const;
  // The number of positions: a paragraph break counts as one.
  int32_t CharCount() const;

  int32_t SelStart() const;
  void SetSelStart(int32_t v);
  int32_t SelLength() const;
  void SetSelLength(int32_t v);
  Rtl::String SelText() const;
  // Replaces the selection; the caret then stands after the new text.
  void SetSelText(const Rtl::String& v);

  // EM_GETTEXTRANGE: a paragraph break is one CR. The first form writes the
  // range and a NUL into lpstrText and returns the number of units copied.
  int32_t GetTextRange(TEXTRANGEW& range) const;
  Rtl::String GetTextRange(int32_t cpMin, int32_t cpMax) const;
  // The first occurrence in [StartPos, StartPos + Length), or -1.
  int32_t FindText(const Rtl::String& SearchStr, int32_t StartPos, int32_t Length, TSearchTypes Options) const;

  // EM_SETCHARFORMAT. Scope SCF_SELECTION formats the selection;
  // SCF_SELECTION | SCF_WORD formats the word at the caret when the
  // selection is empty and the caret stands in a word, else the selection
  // (an empty one sets what is typed next); SCF_ALL the whole text;
  // SCF_DEFAULT the format of new text. False when nothing was formatted.
  bool SetCharFormat(uint32_t scope, const CHARFORMAT2W& format);
  // Formats [start, start + length) directly, leaving the selection alone.
  void SetCharFormatOfRange(int32_t start, int32_t length, const CHARFORMAT2W& format);
  // Formats many stretches in one go, as greying and keyword highlighting
  // do: each run gets formats[run.Format]; where runs overlap, the later
  // one's properties win. Colours, styles, face and size are kept over the
  // document's own formats (drawn, printed and read back with them, and
  // following the text as it is edited) until a later SetCharFormat of the
  // same property or new text; a format with a link or an automatic colour
  // formats the document itself, after the others.
  void ApplyFormatRuns(std::span<const CHARFORMAT2W> formats, std::span<const TFormatRun> runs);
  // Replaces the text with a copy of Source's, its document formats and the
  // formats of ApplyFormatRuns over them included, so that this control
  // shows and prints what Source shows. The control's own font, colours and
  // settings stay.
  void AssignFormattedText(const TRichEdit& Source);
  // The format of the character at a position (every mask bit filled in):
  // the document's own format with the properties of ApplyFormatRuns on top.
  CHARFORMAT2W GetCharFormatAt(int32_t position) const;

  uint32_t GetEventMask() const { return FEventMask; }
  // Returns the previous mask.
  uint32_t SetEventMask(uint32_t mask);
  // EM_AUTOURLDETECT: URLs (http, https, ftp, file, mailto and "www." names)
  // become links as they are typed or set. A link needs a host (a mail link
  // an address with a domain); it ends at a space, at ideographic or
  // fullwidth punctuation or at an unmatched closing bracket, and leaves
  // trailing punctuation and an unpaired closing quote to the sentence.
  void AutoUrlDetect(bool on);
  bool AutoUrlDetecting() const { return FAutoUrl; }
  // The link that covers a position (manual or detected); false when none.
  bool LinkAt(int32_t position, CHARRANGE& range) const;

  // EM_SETBKGNDCOLOR: the colour's low 24 bits as RGB, or the system window
  // colour when UseSystemColour. Returns the previous colour.
  TColor SetBackgroundColor(bool UseSystemColour, TColor colour);
  TColor BackgroundColor() const { return FBackground; }

  // WM_SETREDRAW. While redrawing is off, formatting is collected and
  // applied in one go when it is switched on again (or when something needs
  // the formats), so that many changes cost one layout.
  void SetRedraw(bool on);
  bool Redrawing() const;
  void Repaint() override;
  // EM_SCROLLCARET.
  void ScrollCaret();
  // Scrolls so that the character at a position is in view.
  void ScrollPositionIntoView(int32_t position);
  // The vertical scroll position in pixels (0 without a window).
  int32_t VerticalScrollPos() const;
  // EM_POSFROMCHAR: the top-left corner of a character in client pixels.
  TPoint PosFromChar(int32_t position);
  // EM_CHARFROMPOS: the character under a client point, or -1.
  int32_t CharFromPos(const TPoint& point);

  // The reflected notifications; EN_LINK comes here while ENM_LINK is set.
  virtual void CNNotify(TWMNotify& Message);
  // With the default cursor: a pointing hand over a link, else an I-beam.
  void WMSetCursor(TMessage& Message) override;

  // EM_FORMATRANGE: lays the characters from Range->chrg.cpMin (up to
  // chrg.cpMax, -1: the end) out in Range->rc, in twips on Range->hdc, and
  // draws them there when Render. Returns the first character that did not
  // fit (the end when all did) and sets rc.Bottom to the height used. The
  // layout is kept between calls; a null Range releases it.
  int32_t FormatRange(bool Render, FORMATRANGE* Range);
  // The printing area in device pixels of the printer; empty: the sheet.
  const TRect& PageRect() const { return FPageRect; }
  void SetPageRect(const TRect& v) { FPageRect = v; }
  // Prints the whole text as one job named Caption on the application's
  // printer, one FormatRange per page.
  virtual void Print(const Rtl::String& Caption);

protected:
  // The page loop of printing: renders Range from chrg.cpMin on, one
  // FormatRange per page of the application's printer, with a new page
  // between two and rc restored for each. Raises EPrinter when a page takes
  // no character, so that an unprintable text never loops.
  void PrintPages(FORMATRANGE& Range, int32_t TextLength);
  // The shared document editor's window side, with a rich text editor.
  std::unique_ptr<TWinControlBackend> CreateBackend() override;
  void ColorChanged() override;
  void FontChanged() override;

private:
  friend class TRichEditStrings;
  friend class TParaAttributes;
  // Mirrors the settings into the document and its window.
  void ApplyLook();
  std::unique_ptr<TRichDocumentEditor> FEditor;
  TRichEditStrings FLines;
  TParaAttributes FParagraph;
  bool FReadOnly = false;
  TScrollStyle FScrollBars = ssNone;
  int32_t FBorderWidth = 0;
  uint32_t FEventMask = ENM_NONE;
  bool FAutoUrl = false;
  TColor FBackground = Rtl::clWindow;
  TRect FPageRect;
  // The pointer was over a link at the last mouse message.
  bool FOverLink = false;
};

}  // namespace Controls
