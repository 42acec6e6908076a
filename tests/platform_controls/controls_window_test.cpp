// Lazy windows mirroring the control state, real mouse events on the
// offscreen widgets, capture, cursors and rendering into images.
#include <gtest/gtest.h>
#include <QImage>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>
#include "rtl/Application.h"
#include <QWidget>
#include "InputEvents.h"
#include "ControlTypesOutput.h"
#include "QtTestApp.h"
#include "controls/Forms.h"
#include "controls/QtHostBackend.h"
#include "controls/QtBridge.h"
#include "controls/QtImage.h"

using namespace Controls;
using QxTest::SendMouse;

namespace {

// Checks how controls and their Qt widgets work together: when windows are made, how state and
// resizing pass between the two, and how mouse, capture, cursors and painting behave. The
// WindowTest fixture holds a form of 200 by 100, and tests put children on it and reach a widget
// through WidgetOf, which makes the window if there is none. Input goes in as Qt events sent to
// the widget and is checked through the handlers it fires. Capture and the screen cursor are
// shared by all tests, so whoever changes them must set them back.
Rtl::TColor FromQColorForTest(const QColor& c) {
  return Rtl::RGB(static_cast<uint8_t>(c.red()), static_cast<uint8_t>(c.green()), static_cast<uint8_t>(c.blue()));
}

class TCountingWindow : public TWinControl {
public:
  using TWinControl::TWinControl;
  int Created = 0;

protected:
  void CreateWnd() override {
    TWinControl::CreateWnd();
    // Counted after the inherited call, so a creation that throws is not counted.
    ++Created;
  }
};

struct TMouseLog {
  std::vector<std::string> Entries;
  // The handlers keep a pointer to this log, so it must outlive all mouse input sent to the
  // control. An entry such as "c down 0 5,6 L" holds the name, the button number (0 left, 1
  // right), the position, and L or D when the left button or a double click is flagged.
  void Attach(TControl& c, const std::string& name) {
    c.OnMouseDown = [this, name](Rtl::TObject*, TMouseButton b, TShiftState s, int32_t x, int32_t y) {
      Entries.push_back(name + " down " + std::to_string(b) + " " + std::to_string(x) + "," + std::to_string(y) +
                        ((s & ssLeft) ? " L" : "") + ((s & ssDouble) ? " D" : ""));
    };
    c.OnMouseMove = [this, name](Rtl::TObject*, TShiftState, int32_t x, int32_t y) {
      Entries.push_back(name + " move " + std::to_string(x) + "," + std::to_string(y));
    };
    c.OnMouseUp = [this, name](Rtl::TObject*, TMouseButton b, TShiftState, int32_t x, int32_t y) {
      Entries.push_back(name + " up " + std::to_string(b) + " " + std::to_string(x) + "," + std::to_string(y));
    };
  }
};

class WindowTest : public ::testing::Test {
protected:
  void SetUp() override {
    QxTest::App();
    form.SetBounds(0, 0, 200, 100);
  }
  // Runs before the form is destroyed, so a test that ends with a button still down leaves no
  // capture pointing at a dead control.
  void TearDown() override { ReleaseCapture(); }
  TForm form{nullptr};
};

TEST_F(WindowTest, WindowIsCreatedOnDemandAndMirrorsTheState) {
  auto* child = new TCountingWindow(&form);
  child->SetBounds(10, 20, 30, 40);
  child->SetEnabled(false);
  child->SetCursor(crHSplit);
  // Bounds, enabled state and cursor are all set before any window exists, so the widget made
  // below can only get them from the stored state.
  child->SetParent(&form);
  EXPECT_FALSE(form.HandleAllocated());
  EXPECT_FALSE(child->HandleAllocated());

  QWidget* w = WidgetOf(*child);  // creates the parent's window first
  ASSERT_TRUE(form.HandleAllocated());
  EXPECT_EQ(w->parentWidget(), WidgetOf(form));
  EXPECT_EQ(w->geometry(), QRect(10, 20, 30, 40));
  EXPECT_FALSE(w->isEnabled());
  EXPECT_EQ(w->cursor().shape(), Qt::SplitHCursor);
  EXPECT_EQ(child->Created, 1);

  // From here on the window exists, and each change must reach the same widget at once.
  child->SetBounds(1, 2, 3, 4);
  child->Hide();
  child->SetEnabled(true);
  EXPECT_EQ(w->geometry(), QRect(1, 2, 3, 4));
  EXPECT_TRUE(w->isHidden());
  EXPECT_TRUE(w->isEnabled());

  // A new child of a parent with a window gets one at once.
  auto* late = new TWinControl(&form);
  late->SetParent(&form);
  EXPECT_TRUE(late->HandleAllocated());

  child->RecreateWnd();
  EXPECT_EQ(child->Created, 2);
  // Asked for anew, because the pointer held in w belongs to the window from before RecreateWnd.
  // The new window must take over the bounds and the hidden state.
  EXPECT_EQ(WidgetOf(*child)->geometry(), QRect(1, 2, 3, 4));
  EXPECT_TRUE(WidgetOf(*child)->isHidden());

  child->Font().SetSize(20);
  // A negative font height gives the size of the letters in pixels, so a height of -27 means a
  // pixel size of 27.
  EXPECT_EQ(WidgetOf(*child)->font().pixelSize(), -child->Font().Height());

  // A form placed on another control is a child window there.
  auto* embedded = new TForm(&form);
  embedded->SetParent(&form);
  embedded->Show();
  EXPECT_EQ(WidgetOf(*embedded)->parentWidget(), WidgetOf(form));
  EXPECT_FALSE(WidgetOf(*embedded)->isWindow());

  // Taken off the form, the control keeps its state but loses its window.
  child->SetParent(nullptr);
  EXPECT_FALSE(child->HandleAllocated());
  // The bounds live in the control, not in the widget, and so outlast the window.
  EXPECT_EQ(child->BoundsRect(), Bounds(1, 2, 3, 4));
}

TEST_F(WindowTest, UserResizeOfTheFormReachesTheLayout) {
  auto* client = new TWinControl(&form);
  client->SetAlign(alClient);
  client->SetParent(&form);
  form.Show();
  ASSERT_TRUE(WidgetOf(form)->isVisible());
  // Resizes the widget and not the control, as a user dragging the border would; the new size has
  // to travel back to the form and from there to its aligned child.
  WidgetOf(form)->resize(150, 60);
  EXPECT_EQ(form.Width(), 150);
  EXPECT_EQ(client->BoundsRect(), Rect(0, 0, 150, 60));
}

TEST_F(WindowTest, MouseEventsFireTheHandlersInControlCoordinates) {
  auto* c = new TWinControl(&form);
  c->SetBounds(20, 10, 50, 50);
  c->SetParent(&form);
  TMouseLog log;
  log.Attach(*c, "c");
  int clicks = 0;
  c->OnClick = [&](Rtl::TObject*) { ++clicks; };
  QWidget* w = WidgetOf(*c);

  SendMouse(w, QEvent::MouseButtonPress, 5, 6, Qt::LeftButton, Qt::LeftButton);
  EXPECT_EQ(GetCapture(), c);  // the default style captures on a left press
  SendMouse(w, QEvent::MouseMove, 7, 8, Qt::NoButton, Qt::LeftButton);
  SendMouse(w, QEvent::MouseButtonRelease, 7, 8, Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(GetCapture(), nullptr);
  // A right press and release fire the mouse handlers but no OnClick.
  SendMouse(w, QEvent::MouseButtonPress, 1, 1, Qt::RightButton, Qt::RightButton);
  SendMouse(w, QEvent::MouseButtonRelease, 1, 1, Qt::RightButton, Qt::NoButton);
  // The double click arrives as another mouse down with the D mark. No release follows it, so the
  // click count stays at 1.
  SendMouse(w, QEvent::MouseButtonDblClick, 2, 2, Qt::LeftButton, Qt::LeftButton);
  EXPECT_EQ(log.Entries, (std::vector<std::string>{"c down 0 5,6 L", "c move 7,8", "c up 0 7,8", "c down 1 1,1",
                                                   "c up 1 1,1", "c down 0 2,2 L D"}));
  EXPECT_EQ(clicks, 1);
}

TEST_F(WindowTest, TheCaptureHolderGetsEveryMouseEventAndEscapeCancels) {
  // A control without csCaptureMouse that captures by itself, as a bar does.
  class TBar : public TWinControl {
  public:
    // Without this style the inherited code takes no capture on a press, so the capture seen below
    // comes from MouseDown alone.
    explicit TBar(Rtl::TComponent* o) : TWinControl(o) { SetControlStyle(ControlStyle() & ~csCaptureMouse); }
    int Cancelled = 0;
    void MouseDown(TMouseButton b, TShiftState s, int32_t x, int32_t y) override {
      // The inherited call fires OnMouseDown, so the press is logged before the capture is taken.
      TWinControl::MouseDown(b, s, x, y);
      SetCapture(this);
    }
    void WMCancelMode(TMessage& m) override {
      ++Cancelled;
      TWinControl::WMCancelMode(m);
    }
  };
  auto* bar = new TBar(&form);
  bar->SetBounds(50, 0, 5, 100);
  bar->SetParent(&form);
  auto* other = new TWinControl(&form);
  other->SetBounds(100, 0, 50, 100);
  other->SetParent(&form);
  TMouseLog log;
  log.Attach(*bar, "bar");
  log.Attach(*other, "other");

  SendMouse(WidgetOf(*bar), QEvent::MouseButtonPress, 2, 30, Qt::LeftButton, Qt::LeftButton);
  EXPECT_TRUE(bar->MouseCapture());
  // Over the other control, in the bar's coordinates.
  SendMouse(WidgetOf(*other), QEvent::MouseMove, 10, 30, Qt::NoButton, Qt::LeftButton);
  // A right press and release while the left drags also go to the bar.
  SendMouse(WidgetOf(*other), QEvent::MouseButtonRelease, 10, 31, Qt::RightButton, Qt::LeftButton);
  // The bar starts at x = 50 and the other control at 100, so x = 10 there is 100 + 10 - 50 = 60
  // for the bar. Both start at y = 0, so y is unchanged. Releasing the right button does not end
  // the capture while the left is held.
  EXPECT_EQ(log.Entries, (std::vector<std::string>{"bar down 0 2,30 L", "bar move 60,30", "bar up 1 60,31"}));

  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  // Sent to the other control on purpose: Escape cancels the capture whichever widget receives the
  // key.
  QApplication::sendEvent(WidgetOf(*other), &escape);
  EXPECT_EQ(bar->Cancelled, 1);
  EXPECT_EQ(GetCapture(), nullptr);
  // Without the capture the other control hears its own events again.
  SendMouse(WidgetOf(*other), QEvent::MouseMove, 3, 4, Qt::NoButton, Qt::NoButton);
  EXPECT_EQ(log.Entries.back(), "other move 3,4");
}

TEST_F(WindowTest, CursorRequestsFollowTheControlAndTheScreenOverride) {
  auto* c = new TWinControl(&form);
  c->SetBounds(0, 0, 50, 50);
  c->SetCursor(crVSplit);
  c->SetParent(&form);
  QWidget* w = WidgetOf(*c);
  // The cursor is chosen in answer to a mouse move, so a move is sent after each change before the
  // result is read.
  SendMouse(w, QEvent::MouseMove, 5, 5, Qt::NoButton, Qt::NoButton);
  EXPECT_EQ(GetCursor(), Screen()->Cursors(crVSplit));
  EXPECT_EQ(w->cursor().shape(), Qt::SplitVCursor);

  // A cursor set on the screen wins over the control's own until it is put back to crDefault.
  Screen()->SetCursor(crHourGlass);
  SendMouse(w, QEvent::MouseMove, 6, 5, Qt::NoButton, Qt::NoButton);
  EXPECT_EQ(GetCursor(), Screen()->Cursors(crHourGlass));
  // The screen object outlives this test, so a cursor left here would show up in later ones.
  Screen()->SetCursor(crDefault);

  c->SetCursor(crDefault);
  SendMouse(w, QEvent::MouseMove, 7, 5, Qt::NoButton, Qt::NoButton);
  // With neither the control nor the screen naming a cursor, the arrow is used.
  EXPECT_EQ(GetCursor(), Screen()->Cursors(crArrow));
}

TEST_F(WindowTest, FormWithChildrenPaintsIntoAnImageAndShowsThePreview) {
  form.SetColor(Rtl::clWhite);
  auto* left = new TWinControl(&form);
  left->SetBounds(0, 0, 60, 100);
  left->SetColor(Rtl::clRed);
  left->SetParent(&form);
  auto* hidden = new TWinControl(&form);
  hidden->SetBounds(100, 0, 100, 100);
  hidden->SetColor(Rtl::clBlue);
  hidden->Hide();
  hidden->SetParent(&form);

  QImage image = PaintControlToImage(form);
  ASSERT_EQ(image.size(), QSize(200, 100));
  EXPECT_EQ(image.pixelColor(10, 10), QColor(255, 0, 0));
  // This point lies inside the hidden child, so blue here would mean that hidden controls are
  // painted.
  EXPECT_EQ(image.pixelColor(150, 50), QColor(255, 255, 255));

  TInvertingDC dc(*left);
  // The strip is given in the child's coordinates and covers x from 50 to 69. The child ends at
  // 60, so x = 55 turns red into cyan, x = 65 turns the form's white into black, and x = 75 is
  // untouched.
  dc.PatInvert(50, 0, 20, 100);  // half over the child, half over the form
  image = PaintControlToImage(form);
  EXPECT_EQ(image.pixelColor(55, 50), QColor(0, 255, 255));
  EXPECT_EQ(image.pixelColor(65, 50), QColor(0, 0, 0));
  EXPECT_EQ(image.pixelColor(75, 50), QColor(255, 255, 255));
  // The same strip again cancels the first, and the next painting shows the plain colours.
  dc.PatInvert(50, 0, 20, 100);
  image = PaintControlToImage(form);
  EXPECT_EQ(image.pixelColor(55, 50), QColor(255, 0, 0));
  EXPECT_EQ(image.pixelColor(65, 50), QColor(255, 255, 255));
}

// A control on a widget of its own kind, as editors and lists are.
class TButtonControl : public TWinControl {
public:
  using TWinControl::TWinControl;
  int QtClicks = 0;

protected:
  class TButtonBackend : public TWinControlBackend {
  public:
    explicit TButtonBackend(TButtonControl& c) : TWinControlBackend(c), FButton(c) {}

  protected:
    QWidget* CreateWidget(QWidget* parent) override {
      auto* b = new QPushButton(parent);
      // The clicked signal comes from the button's own press and release handling, so the count
      // shows whether Qt's code still sees the events. The lambda uses this backend, which
      // therefore must live as long as the button can be clicked.
      QObject::connect(b, &QPushButton::clicked, [this] { ++FButton.QtClicks; });
      return b;
    }

  private:
    TButtonControl& FButton;
  };
  // Replaces the default backend, so the control's window becomes a push button while its state
  // and events stay with TWinControl.
  std::unique_ptr<TWinControlBackend> CreateBackend() override { return std::make_unique<TButtonBackend>(*this); }
};

TEST_F(WindowTest, WidgetsOfTheirOwnKindKeepTheirMouseHandlingUnderCapture) {
  auto* c = new TButtonControl(&form);
  c->SetBounds(10, 10, 80, 30);
  c->SetParent(&form);
  form.Show();
  TMouseLog log;
  log.Attach(*c, "b");
  QWidget* w = WidgetOf(*c);
  SendMouse(w, QEvent::MouseButtonPress, 5, 5, Qt::LeftButton, Qt::LeftButton);
  EXPECT_TRUE(c->MouseCapture());
  SendMouse(w, QEvent::MouseButtonRelease, 6, 5, Qt::LeftButton, Qt::NoButton);
  // Taking the capture must not swallow the events: the button has to get both press and release
  // to report a click, and the control's handlers are to hear each of them once.
  EXPECT_EQ(c->QtClicks, 1);
  EXPECT_EQ(log.Entries, (std::vector<std::string>{"b down 0 5,5 L", "b up 0 6,5"}));
  EXPECT_FALSE(c->MouseCapture());
}

TEST_F(WindowTest, ProcessMessagesRunsTheQtEventLoop) {
  InstallQtProcessMessages();
  bool ran = false;
  // A timer of zero length fires only when the event loop runs, so ran stays false until
  // ProcessMessages is called.
  QTimer::singleShot(0, [&] { ran = true; });
  Rtl::Application()->ProcessMessages();
  EXPECT_TRUE(ran);
}

TEST_F(WindowTest, ColorToRGBUsesTheApplicationPalette) {
  // The expected values are read from the live palette because they differ between styles and
  // platforms.
  const QPalette pal = QApplication::palette();
  EXPECT_EQ(ColorToRGB(Rtl::clBtnFace), FromQColorForTest(pal.color(QPalette::Button)));
  EXPECT_EQ(ColorToRGB(Rtl::clHighlight), FromQColorForTest(pal.color(QPalette::Highlight)));
  // A plain colour passes through unchanged, whatever the palette holds.
  EXPECT_EQ(ColorToRGB(Rtl::clGreen), Rtl::clGreen);
}

}  // namespace
