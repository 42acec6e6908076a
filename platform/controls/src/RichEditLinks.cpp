// Links of TRichEdit: URL detection as the text changes, link lookup, and
// the EN_LINK notification for mouse messages over a link.
#include <QMouseEvent>
#include <QSyntaxHighlighter>
#include <QTextBlock>
#include <array>

#include "RichEditImpl.h"
#include "controls/Forms.h"

namespace Controls {

namespace {

constexpr std::array<QStringView, 6> kUrlStarts{u"http://", u"https://", u"ftp://", u"file:", u"mailto:", u"www."};

bool EndsUrl(QChar c) {
  return c.isSpace() || c.unicode() < 0x20 || c == u'<' || c == u'>' || c == u'"' || c == QChar::ParagraphSeparator;
}

// Trailing punctuation, and closing brackets without an opening one inside
// the URL, belong to the sentence around it.
qsizetype TrimUrlEnd(QStringView text, qsizetype start, qsizetype end) {
  static constexpr std::array<std::pair<char16_t, char16_t>, 3> kBrackets{{{u'(', u')'}, {u'[', u']'}, {u'{', u'}'}}};
  // Counted once and kept up to date as characters are trimmed, so a long
  // run of closers costs linear time.
  std::array<qsizetype, 3> opens{}, closes{};
  for (qsizetype i = start; i < end; ++i)
    for (size_t b = 0; b < kBrackets.size(); ++b) {
      if (text[i] == QChar(kBrackets[b].first)) ++opens[b];
      if (text[i] == QChar(kBrackets[b].second)) ++closes[b];
    }
  while (end > start) {
    const QChar last = text[end - 1];
    if (QStringView(u".,;:!?'").contains(last)) {
      --end;
      continue;
    }
    bool unbalanced = false;
    for (size_t b = 0; b < kBrackets.size(); ++b) {
      if (last != QChar(kBrackets[b].second)) continue;
      unbalanced = closes[b] > opens[b];
      if (unbalanced) --closes[b];
    }
    if (!unbalanced) break;
    --end;
  }
  return end;
}

class TUrlHighlighter : public QSyntaxHighlighter {
public:
  explicit TUrlHighlighter(QTextDocument* doc) : QSyntaxHighlighter(doc) {
    FLink.setForeground(QColor(0, 0, 255));
    FLink.setFontUnderline(true);
  }

protected:
  void highlightBlock(const QString& text) override {
    for (const CHARRANGE& r : FindUrls(text)) setFormat(r.cpMin, r.cpMax - r.cpMin, FLink);
  }

private:
  QTextCharFormat FLink;
};

}  // namespace

std::vector<CHARRANGE> FindUrls(QStringView text) {
  std::vector<CHARRANGE> urls;
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n; ++i) {
    if (i > 0 && (IsWordCharacter(text[i - 1].unicode()) || text[i - 1] == u'.' || text[i - 1] == u'/' ||
                  text[i - 1] == u'@'))
      continue;
    qsizetype prefix = 0;
    for (QStringView start : kUrlStarts) {
      if (text.sliced(i).startsWith(start, Qt::CaseInsensitive)) {
        prefix = start.size();
        break;
      }
    }
    if (prefix == 0) continue;
    qsizetype end = i + prefix;
    while (end < n && !EndsUrl(text[end])) ++end;
    end = TrimUrlEnd(text, i, end);
    if (end - i <= prefix) continue;
    urls.push_back({static_cast<int32_t>(i), static_cast<int32_t>(end)});
    i = end - 1;
  }
  return urls;
}

void TRichEditImpl::EnableUrlDetection(bool on) {
  if (on == (FUrlHighlighter != nullptr)) return;
  if (on) {
    FUrlHighlighter = new TUrlHighlighter(Doc);
  } else {
    delete FUrlHighlighter;
    FUrlHighlighter = nullptr;
  }
}

bool TRichEditImpl::DetectedLinkAt(int32_t position, CHARRANGE& range) const {
  const QTextBlock block = Doc->findBlock(position);
  if (!block.isValid()) return false;
  const int32_t offset = position - block.position();
  for (const CHARRANGE& r : FindUrls(block.text())) {
    if (r.cpMin <= offset && offset < r.cpMax) {
      range = {block.position() + r.cpMin, block.position() + r.cpMax};
      return true;
    }
  }
  return false;
}

bool TRichEditImpl::ManualLinkAt(int32_t position, CHARRANGE& range) const {
  const QTextBlock block = Doc->findBlock(position);
  if (!block.isValid()) return false;
  int32_t start = -1, end = -1;
  bool found = false;
  for (auto it = block.begin(); !it.atEnd(); ++it) {
    const QTextFragment frag = it.fragment();
    const int32_t from = frag.position();
    const int32_t to = from + frag.length();
    if (!frag.charFormat().isAnchor()) {
      if (found) break;
      start = -1;
      continue;
    }
    if (start < 0) start = from;
    end = to;
    if (from <= position && position < to) found = true;
  }
  if (!found) return false;
  range = {start, end};
  return true;
}

bool TRichEditImpl::MouseOverLink(QEvent* event) {
  const auto* me = static_cast<QMouseEvent*>(event);
  const uint32_t msg = event->type() == QEvent::MouseMove ? WM_MOUSEMOVE : MouseMessage(event->type(), me->button());
  if (msg == 0) return false;
  const QPoint at = me->position().toPoint();
  const int32_t position = Owner.CharFromPos({at.x(), at.y()});
  CHARRANGE range;
  FOverLink = position >= 0 && Owner.LinkAt(position, range);
  if (!FOverLink || !(Owner.GetEventMask() & ENM_LINK)) return false;

  ENLINK link;
  link.nmhdr = {&Owner, 0, EN_LINK};
  link.msg = msg;
  link.wParam = MouseKeys(me->buttons(), me->modifiers());
  link.lParam = MakeLParam(at.x(), at.y());
  link.chrg = range;
  TWMNotify notify;
  notify.NMHdr = &link.nmhdr;
  Owner.CNNotify(notify);
  return notify.Result != 0;
}

bool TRichEditImpl::eventFilter(QObject* watched, QEvent* event) {
  if (Edit && watched == Edit->viewport()) {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove:
        if (MouseOverLink(event)) return true;
        break;
      default: break;
    }
  }
  return QObject::eventFilter(watched, event);
}

void TRichEdit::WMSetCursor(TMessage& Message) {
  if (Screen()->Cursor() != crDefault || Cursor() != crDefault || IsDesigning()) {
    TWinControl::WMSetCursor(Message);
    return;
  }
  Controls::SetCursor(Screen()->Cursors(FImpl->OverLink() ? crHandPoint : crIBeam));
  Message.Result = 1;
}

}  // namespace Controls
