/*
 * Checks that a double click on a link, and nothing less, calls OnHyperlinkClicked with the link's
 * range and text. The fixture holds one edit and a list that its handler appends to. Events reach
 * the edit in two ways: as mouse events sent to its viewport, or as EN_LINK notifications handed
 * straight to CNNotify, which need no real link in the text.
 */
#include <gtest/gtest.h>

#include <QTextEdit>
#include <stdexcept>

#include "InputEvents.h"
#include "RichEditWithLinksU.h"
#include "controls/QtBridge.h"

using namespace Controls;
using RichEditWithLinksU::TRichEditWithLinks;

namespace {

struct Click {
  Rtl::TObject* sender;
  int32_t cpMin, cpMax;
  Rtl::String text;
};

struct LinkClicks : testing::Test {
  TRichEditWithLinks edit{nullptr};
  std::vector<Click> clicks;
  void Show(const Rtl::String& text) {
    edit.SetBounds(0, 0, 500, 200);
    edit.SetText(text);
    edit.HandleNeeded();
    edit.OnHyperlinkClicked = [this](Rtl::TObject* sender, int32_t cpMin, int32_t cpMax, const Rtl::String& s) {
      clicks.push_back({sender, cpMin, cpMax, s});
    };
  }
  // Asked for anew at each use, so that events still go to the current widget after RecreateWnd.
  QWidget* Viewport() { return static_cast<QTextEdit*>(WidgetOf(edit))->viewport(); }
  QPointF At(int32_t position) {
    const TPoint p = edit.PosFromChar(position);
    // A few pixels in from the character's corner, so that the point falls on the character and
    // not on its edge.
    return QPointF(p.X + 2, p.Y + 4);
  }
  void Send(QEvent::Type type, QPointF at) {
    // Qt's buttons are those still held after the event, so a release of the only one reports
    // none.
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QxTest::SendMouse(Viewport(), type, at, Qt::LeftButton, buttons);
  }
  void SingleClick(QPointF at) {
    Send(QEvent::MouseButtonPress, at);
    Send(QEvent::MouseButtonRelease, at);
  }
  // Qt delivers a double click as press, release, double click, release, with the second press
  // replaced by the double-click event.
  void DoubleClick(QPointF at) {
    SingleClick(at);
    Send(QEvent::MouseButtonDblClick, at);
    Send(QEvent::MouseButtonRelease, at);
  }
  // An EN_LINK notification as the control sends it.
  void Notify(uint32_t msg, CHARRANGE range, TWMNotify& notify, ENLINK& link) {
    link.nmhdr = {&edit, 0, EN_LINK};
    link.msg = msg;
    link.chrg = range;
    notify.NMHdr = &link.nmhdr;
    // Any value but zero will do: a Result of 0 afterwards then proves that the control wrote the
    // answer.
    notify.Result = 7;
    edit.CNNotify(notify);
  }
};

}  // namespace

TEST_F(LinkClicks, ADoubleClickOnADetectedUrlGivesItsRangeAndTextASingleClickNothing) {
  Show(u"read https://example.org/page now");
  SingleClick(At(10));
  Send(QEvent::MouseMove, At(12));
  EXPECT_TRUE(clicks.empty());
  DoubleClick(At(10));
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_EQ(clicks[0].sender, &edit);
  // "read " takes 0 to 4 and the address has 24 characters, so it runs from 5 up to, but not
  // including, 29.
  EXPECT_EQ(clicks[0].cpMin, 5);
  EXPECT_EQ(clicks[0].cpMax, 29);
  EXPECT_EQ(clicks[0].text, u"https://example.org/page");
  clicks.clear();
  DoubleClick(At(1));
  EXPECT_TRUE(clicks.empty());
}

TEST_F(LinkClicks, ALinkOfFortyCharactersComesWithExactlyThoseCharacters) {
  const Rtl::String url = u"https://example.org/abcdefghijklmnopqrst";
  ASSERT_EQ(url.size(), 40u);
  Show(u"first line\r\nsee " + url + u" there");
  // 11 for the first line with its break, 4 for "see " and 20 to land in the middle of the
  // address.
  DoubleClick(At(11 + 4 + 20));
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_EQ(clicks[0].text, url);
  EXPECT_EQ(clicks[0].cpMax - clicks[0].cpMin, 40);
  EXPECT_EQ(edit.GetTextRange(clicks[0].cpMin, clicks[0].cpMax), url);
}

TEST_F(LinkClicks, LinkNotificationAndUrlDetectionComeWithEveryWindow) {
  EXPECT_EQ(edit.GetEventMask() & ENM_LINK, 0u);
  EXPECT_FALSE(edit.AutoUrlDetecting());
  Show(u"go to www.example.com soon");
  EXPECT_NE(edit.GetEventMask() & ENM_LINK, 0u);
  EXPECT_TRUE(edit.AutoUrlDetecting());
  // Both settings are switched off by hand, so finding them on again shows that creating the
  // window sets them each time and not just the first.
  edit.SetEventMask(ENM_NONE);
  edit.AutoUrlDetect(false);
  edit.RecreateWnd();
  EXPECT_NE(edit.GetEventMask() & ENM_LINK, 0u);
  EXPECT_TRUE(edit.AutoUrlDetecting());
  DoubleClick(At(9));
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_EQ(clicks[0].text, u"www.example.com");
}

TEST_F(LinkClicks, NotificationsAreAnsweredWithZeroAndOnlyADoubleClickCalls) {
  Show(u"plain text here");
  TWMNotify notify;
  ENLINK link;
  // A double click with the right button is among these, so only the left one may count.
  for (uint32_t msg : {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_MOUSEMOVE, WM_RBUTTONDBLCLK}) {
    Notify(msg, {6, 10}, notify, link);
    EXPECT_EQ(notify.Result, 0);
  }
  EXPECT_TRUE(clicks.empty());
  // 6 up to 10 is "text", which is no link. The handler's text is thus read from the range in the
  // notification.
  Notify(WM_LBUTTONDBLCLK, {6, 10}, notify, link);
  EXPECT_EQ(notify.Result, 0);
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_EQ(clicks[0].text, u"text");
  // Without a handler a double click does nothing.
  edit.OnHyperlinkClicked = nullptr;
  Notify(WM_LBUTTONDBLCLK, {6, 10}, notify, link);
  EXPECT_EQ(notify.Result, 0);
}

TEST_F(LinkClicks, AnErrorOfTheHandlerReachesTheCaller) {
  Show(u"plain text here");
  edit.OnHyperlinkClicked = [](Rtl::TObject*, int32_t, int32_t, const Rtl::String&) {
    throw std::runtime_error("handler failed");
  };
  TWMNotify notify;
  ENLINK link;
  // Calls CNNotify directly, as Qt does not support exceptions thrown through its event handling.
  EXPECT_THROW(Notify(WM_LBUTTONDBLCLK, {0, 5}, notify, link), std::runtime_error);
}
