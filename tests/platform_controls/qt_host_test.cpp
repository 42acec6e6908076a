// Controls placed in a Qt program's own layouts and splitters.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QSplitter>
#include <QVBoxLayout>
#include <memory>
#include "InputEvents.h"
#include "QtTestApp.h"
#include "controls/QtHost.h"

using Controls::TControl;
using Controls::TWinControl;
using QtHost::TControlHost;

namespace {

// A windowed control with a top bar and a client area, aligned as a form
// designer would leave them.
struct TBarAndClient {
  TWinControl panel{nullptr};
  TWinControl bar{nullptr};
  TControl client{nullptr};
  TBarAndClient() {
    panel.SetBounds(0, 0, 200, 150);
    bar.SetHeight(30);
    bar.SetAlign(Controls::alTop);
    bar.SetParent(&panel);
    client.SetAlign(Controls::alClient);
    client.SetParent(&panel);
  }
};

QRect BoundsOf(const TControl& c) { return QRect(c.Left(), c.Top(), c.Width(), c.Height()); }

// A window with a label above a splitter; the host is the splitter's right pane.
struct THostWindow {
  QWidget window;
  QSplitter* splitter = new QSplitter(Qt::Horizontal);
  TControlHost* host;
  explicit THostWindow(TControlHost* placed) : host(placed) {
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("above")));
    layout->addWidget(splitter, 1);
    splitter->addWidget(new QLabel(QStringLiteral("left")));
    splitter->addWidget(host);
  }
  void ResizeTo(int w, int h) {
    window.resize(w, h);
    window.show();
    QApplication::processEvents();
  }
};

TEST(QtHost, TheControlFollowsTheHostsLayoutAndKeepsItsOwnAlignLayout) {
  QxTest::App();
  TBarAndClient c;
  THostWindow w(new TControlHost(c.panel));
  EXPECT_EQ(w.host->sizeHint(), QSize(200, 150));
  for (QSize size : {QSize(640, 480), QSize(900, 300), QSize(420, 700)}) {
    w.ResizeTo(size.width(), size.height());
    w.splitter->setSizes({size.width() / 4, size.width()});
    QApplication::processEvents();
    const QSize hostSize = w.host->size();
    SCOPED_TRACE(size.width());
    ASSERT_GT(hostSize.width(), size.width() / 2);
    EXPECT_EQ(BoundsOf(c.panel), QRect(QPoint(0, 0), hostSize));
    EXPECT_EQ(QtHost::WidgetOf(c.panel)->size(), hostSize);
    EXPECT_EQ(BoundsOf(c.bar), QRect(0, 0, hostSize.width(), 30));
    EXPECT_EQ(BoundsOf(c.client), QRect(0, 30, hostSize.width(), hostSize.height() - 30));
    EXPECT_EQ(QtHost::WidgetOf(c.bar)->geometry(), BoundsOf(c.bar));
  }
  // Mouse positions arrive in the control's own coordinates although its
  // window lies well inside the host program's window.
  int gotX = -1, gotY = -1;
  c.bar.OnMouseDown = [&](Rtl::TObject*, Controls::TMouseButton, Controls::TShiftState, int32_t X, int32_t Y) {
    gotX = X;
    gotY = Y;
  };
  QxTest::Click(QtHost::WidgetOf(c.bar), 17, 9);
  EXPECT_EQ(gotX, 17);
  EXPECT_EQ(gotY, 9);
}

TEST(QtHost, TheLayoutKeepsTheHostAtTheControlsMinimum) {
  QxTest::App();
  TBarAndClient c;
  c.panel.Constraints().SetMinWidth(150);
  c.panel.Constraints().SetMinHeight(120);
  THostWindow w(new TControlHost(c.panel));
  w.ResizeTo(120, 100);
  EXPECT_GE(w.host->width(), 150);
  EXPECT_GE(w.host->height(), 120);
  EXPECT_EQ(BoundsOf(c.panel), QRect(QPoint(0, 0), w.host->size()));
}

TEST(QtHost, EitherSideMayGoFirst) {
  QxTest::App();
  {  // the control freed first: the host is left empty
    auto c = std::make_unique<TBarAndClient>();
    TControlHost host(c->panel);
    host.resize(300, 200);
    EXPECT_EQ(host.Control(), &c->panel);
    c.reset();
    EXPECT_EQ(host.Control(), nullptr);
    host.resize(310, 210);
  }
  {  // the host deleted first: the control lives on and can be placed again
    TBarAndClient c;
    auto host = std::make_unique<TControlHost>(c.panel);
    host->resize(300, 200);
    ASSERT_TRUE(c.bar.HandleAllocated());
    host.reset();
    EXPECT_EQ(c.panel.Parent(), nullptr);
    EXPECT_FALSE(c.panel.HandleAllocated());
    EXPECT_FALSE(c.bar.HandleAllocated());
    TControlHost again(c.panel);
    EXPECT_EQ(BoundsOf(c.panel), QRect(0, 0, 200, 150));
    again.resize(250, 100);
    again.show();
    EXPECT_EQ(BoundsOf(c.bar), QRect(0, 0, 250, 30));
  }
  {  // a host given the control owns it, also one taken from an owner
    Rtl::TComponent owner(nullptr);
    bool freed = false;
    struct TWatched : TWinControl {
      bool* Freed;
      TWatched(Rtl::TComponent* o, bool* f) : TWinControl(o), Freed(f) {}
      ~TWatched() override { *Freed = true; }
    };
    auto* host = new TControlHost(std::make_unique<TWatched>(&owner, &freed));
    EXPECT_EQ(owner.ComponentCount(), 0);
    delete host;
    EXPECT_TRUE(freed);
  }
}

}  // namespace
