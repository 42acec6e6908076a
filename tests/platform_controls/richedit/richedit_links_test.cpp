#include <gtest/gtest.h>

#include <QTextEdit>
#include <string>
#include <vector>

#include "InputEvents.h"
#include "RowName.h"
#include "controls/QtBridge.h"
#include "controls/RichEdit.h"

using namespace Controls;

namespace {

// The links a rich edit detects in a text, as the linked substrings.
std::vector<std::u16string> DetectedLinks(TRichEdit& edit) {
  std::vector<std::u16string> links;
  for (int32_t p = 0; p < edit.CharCount();) {
    CHARRANGE r;
    if (edit.LinkAt(p, r)) {
      links.push_back(edit.GetTextRange(r.cpMin, r.cpMax));
      p = r.cpMax;
    } else {
      ++p;
    }
  }
  return links;
}

struct UrlCase {
  const char* name;
  std::u16string text;
  std::vector<std::u16string> links;
};

void PrintTo(const UrlCase& c, std::ostream* os) { *os << QString::fromStdU16String(c.text).toStdString(); }

class RichEditUrlDetection : public testing::TestWithParam<UrlCase> {};

}  // namespace

TEST_P(RichEditUrlDetection, FindsTheSchemesAndLeavesTrailingPunctuationOut) {
  TRichEdit edit(nullptr);
  edit.AutoUrlDetect(true);
  edit.SetText(GetParam().text);
  EXPECT_EQ(DetectedLinks(edit), GetParam().links);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RichEditUrlDetection,
    testing::Values(
        // Schemes, case, and what may stand before one.
        UrlCase{"TrailingFullStopLeftOut", u"see http://a.org/x.", {u"http://a.org/x"}},
        UrlCase{"ParenthesesAroundAndInside",
                u"(https://en.wiki.org/A_(b)) and ftp://f.net/",
                {u"https://en.wiki.org/A_(b)", u"ftp://f.net/"}},
        UrlCase{
            "WwwAndMailto", u"go to www.example.com, or mailto:me@x.org!", {u"www.example.com", u"mailto:me@x.org"}},
        UrlCase{"FileSchemeInAngleBrackets", u"<file:///tmp/a.txt>", {u"file:///tmp/a.txt"}},
        UrlCase{"UpperCaseSchemeAndNoneInsideAWord", u"HTTP://UPPER.ORG\r\nnexthttp://no.org", {u"HTTP://UPPER.ORG"}},
        UrlCase{"SchemeAfterAnAtSign", u"test.example@http://vk.com", {u"http://vk.com"}},
        UrlCase{"SchemeAfterACommaOrColon", u"a,http://b.org or x:https://d.org", {u"http://b.org", u"https://d.org"}},
        UrlCase{"WwwInsideAWord", u"x.www.example.com and wwww.example.com", {}},
        // A host is needed, and starts with a letter, a digit or a symbol beyond ASCII.
        UrlCase{"SchemeWithoutHost", u"http:// and www. alone", {}},
        UrlCase{"HostStartingWithASymbolBeyondAscii",
                u"http://\u272Adf.ws/123 http://\u2605.example/",
                {u"http://\u272Adf.ws/123", u"http://\u2605.example/"}},
        UrlCase{"HostStartingWithADashOrPlus", u"http://\u2014x.org http://+x.org", {}},
        UrlCase{"HostMissingBeforePunctuation", u"http://# http://## https://?q ftp:///x", {}},
        UrlCase{
            "HostStartingWithPunctuation", u"http://.example.com http://-example.com www..example.com www.-x.org", {}},
        UrlCase{"MailtoWithoutAFullAddress", u"mailto:bar mailto:bar@ mailto:@example.com mailto:me@.org", {}},
        UrlCase{
            "MailtoWithAQuery", u"mailto:someone@example.com?subject=Hi", {u"mailto:someone@example.com?subject=Hi"}},
        // Ports, IPv4 and IPv6 hosts, user and password.
        UrlCase{"Ports",
                u"http://example.com:8080/path, http://example.com:",
                {u"http://example.com:8080/path", u"http://example.com"}},
        UrlCase{"Ipv4Hosts",
                u"http://192.168.0.1/a http://10.0.0.1:3000",
                {u"http://192.168.0.1/a", u"http://10.0.0.1:3000"}},
        UrlCase{"Ipv6Host", u"http://[::1]:8080/x", {u"http://[::1]:8080/x"}},
        UrlCase{"UserAndPassword",
                u"ftp://user:secret@files.example.org/pub",
                {u"ftp://user:secret@files.example.org/pub"}},
        UrlCase{"UserWithoutAHost", u"http://user:pw@ http://user@.example.com", {}},
        // Query and fragment, trailing punctuation.
        UrlCase{"QueryAndFragment",
                u"http://x.org/?q=1&r=2. http://x.org/p#top!",
                {u"http://x.org/?q=1&r=2", u"http://x.org/p#top"}},
        UrlCase{"TrailingQuestionMarkAndDots",
                u"http://x.org/page? Next: www.x.org/...",
                {u"http://x.org/page", u"www.x.org/"}},
        UrlCase{"ApostropheInsideThePath", u"Done at http://x.org/it's here", {u"http://x.org/it's"}},
        UrlCase{"TrailingUnderscoreLeftOut",
                u"http://example.com_ _http://x.org/a_b_",
                {u"http://example.com", u"http://x.org/a_b"}},
        // Brackets and quotes pair; an unbalanced closer ends the link.
        UrlCase{"MarkdownLinks",
                u"[site](https://www.example.com)[mail](mailto:someone@example.com)",
                {u"https://www.example.com", u"mailto:someone@example.com"}},
        UrlCase{"NestedBrackets",
                u"http://x.org/a_(b_(c)) and (http://x.org/[d])",
                {u"http://x.org/a_(b_(c))", u"http://x.org/[d]"}},
        UrlCase{"UnbalancedCloserEndsTheLink",
                u"{http://x.org/a}b http://x.org/a)b",
                {u"http://x.org/a", u"http://x.org/a"}},
        UrlCase{"SingleQuotes",
                u"'http://x.org/' and http://x.org/'singlequoted'",
                {u"http://x.org/", u"http://x.org/'singlequoted'"}},
        // Fullwidth and ideographic punctuation ends a link.
        UrlCase{"FullwidthAndIdeographicPunctuation",
                u"http://x.org/a\uFF5Cb http://x.org/c\u3002 \u300Chttp://x.org/d\u300D",
                {u"http://x.org/a", u"http://x.org/c", u"http://x.org/d"}},
        UrlCase{"NonAsciiPath", u"http://example.jp/\u65E5\u672C", {u"http://example.jp/\u65E5\u672C"}}),
    QxTest::RowName());

TEST(RichEditLinks, DetectionFollowsTheTextAndOnlyWhileSwitchedOn) {
  TRichEdit edit(nullptr);
  edit.SetText(u"visit x.org today");
  edit.AutoUrlDetect(true);
  EXPECT_TRUE(DetectedLinks(edit).empty());
  edit.SetSelStart(6);
  edit.SetSelText(u"www.");
  EXPECT_EQ(DetectedLinks(edit), std::vector<std::u16string>{u"www.x.org"});
  EXPECT_NE(edit.GetCharFormatAt(8).dwEffects & CFE_LINK, 0u);
  edit.AutoUrlDetect(false);
  EXPECT_TRUE(DetectedLinks(edit).empty());
}

TEST(RichEditLinks, ManualLinkRunsAreLinksToo) {
  TRichEdit edit(nullptr);
  edit.SetText(u"a plain word here");
  CHARFORMAT2W link;
  link.dwMask = CFM_LINK;
  link.dwEffects = CFE_LINK;
  edit.SetCharFormatOfRange(8, 4, link);
  CHARRANGE r;
  ASSERT_TRUE(edit.LinkAt(9, r));
  EXPECT_EQ(r.cpMin, 8);
  EXPECT_EQ(r.cpMax, 12);
  EXPECT_FALSE(edit.LinkAt(7, r));
}

namespace {

// Records the EN_LINK notifications it is sent.
class TRecordingRichEdit : public TRichEdit {
public:
  using TRichEdit::TRichEdit;
  struct Seen {
    uint32_t msg;
    CHARRANGE range;
  };
  std::vector<Seen> seen;
  bool swallow = false;
  void CNNotify(TWMNotify& Message) override {
    if (Message.NMHdr->code == EN_LINK) {
      const auto* link = reinterpret_cast<const ENLINK*>(Message.NMHdr);
      seen.push_back({link->msg, link->chrg});
      Message.Result = swallow ? 1 : 0;
      return;
    }
    TRichEdit::CNNotify(Message);
  }
};

struct RichEditLinkMouse : testing::Test {
  TRecordingRichEdit edit{nullptr};
  void SetUp() override {
    edit.SetBounds(0, 0, 400, 200);
    edit.SetText(u"read https://example.org/page now");
    edit.AutoUrlDetect(true);
    edit.HandleNeeded();
  }
  QWidget* Viewport() { return static_cast<QTextEdit*>(WidgetOf(edit))->viewport(); }
  // A point inside the character at a position.
  QPointF At(int32_t position) {
    const TPoint p = edit.PosFromChar(position);
    return QPointF(p.X + 2, p.Y + 4);
  }
  void Send(QEvent::Type type, QPointF at, Qt::MouseButton button) {
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QxTest::SendMouse(Viewport(), type, at, button, buttons);
  }
  void DoubleClick(QPointF at) {
    Send(QEvent::MouseButtonPress, at, Qt::LeftButton);
    Send(QEvent::MouseButtonRelease, at, Qt::LeftButton);
    Send(QEvent::MouseButtonDblClick, at, Qt::LeftButton);
    Send(QEvent::MouseButtonRelease, at, Qt::LeftButton);
  }
};

}  // namespace

TEST_F(RichEditLinkMouse, MouseMessagesOverALinkReachCNNotifyWithItsRange) {
  edit.SetEventMask(edit.GetEventMask() | ENM_LINK);
  ASSERT_EQ(edit.CharFromPos({static_cast<int32_t>(At(10).x()), static_cast<int32_t>(At(10).y())}), 10);
  DoubleClick(At(10));
  std::vector<uint32_t> msgs;
  for (const auto& s : edit.seen) {
    msgs.push_back(s.msg);
    EXPECT_EQ(s.range.cpMin, 5);
    EXPECT_EQ(s.range.cpMax, 29);
  }
  EXPECT_EQ(msgs, (std::vector<uint32_t>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}));
}

TEST_F(RichEditLinkMouse, NothingIsSentOffTheLinkOrWithoutTheEventMask) {
  DoubleClick(At(10));
  EXPECT_TRUE(edit.seen.empty());
  edit.SetEventMask(ENM_LINK);
  DoubleClick(At(1));
  Send(QEvent::MouseMove, At(31), Qt::NoButton);
  EXPECT_TRUE(edit.seen.empty());
}

TEST_F(RichEditLinkMouse, ANonZeroResultKeepsTheMouseFromTheEditor) {
  edit.SetEventMask(ENM_LINK);
  edit.swallow = true;
  edit.SetSelStart(0);
  Send(QEvent::MouseButtonPress, At(10), Qt::LeftButton);
  Send(QEvent::MouseButtonRelease, At(10), Qt::LeftButton);
  EXPECT_EQ(edit.SelStart(), 0);
  edit.swallow = false;
  Send(QEvent::MouseButtonPress, At(10), Qt::LeftButton);
  Send(QEvent::MouseButtonRelease, At(10), Qt::LeftButton);
  // The editor placed the caret at the click, beside character 10.
  EXPECT_NEAR(edit.SelStart(), 10, 1);
}

TEST_F(RichEditLinkMouse, ThePointerIsAHandOverLinksAndAnIBeamElsewhere) {
  Send(QEvent::MouseMove, At(10), Qt::NoButton);
  EXPECT_EQ(Viewport()->cursor().shape(), Qt::PointingHandCursor);
  Send(QEvent::MouseMove, At(1), Qt::NoButton);
  EXPECT_EQ(Viewport()->cursor().shape(), Qt::IBeamCursor);
  edit.SetCursor(crCross);
  Send(QEvent::MouseMove, At(10), Qt::NoButton);
  EXPECT_EQ(Viewport()->cursor().shape(), Qt::CrossCursor);
}
