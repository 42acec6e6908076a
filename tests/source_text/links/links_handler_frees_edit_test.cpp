// A host's OnHyperlinkClicked may free the edit whose link was clicked (a
// notes pane that closes as the link opens): the click ends there.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QTextEdit>

#include "InputEvents.h"
#include "RichEditWithLinksU.h"
#include "controls/Forms.h"
#include "controls/QtBridge.h"

using namespace Controls;
using RichEditWithLinksU::TRichEditWithLinks;

TEST(LinkClickFreesTheEdit, TheClickEndsThere) {
  TForm form(nullptr);
  form.SetBounds(0, 0, 520, 220);
  form.Show();
  // The edit has a parent but no owner and lives on the heap, so the handler can delete it. It
  // leaves the form's controls as it goes, hence the count of 0 at the end.
  auto* edit = new TRichEditWithLinks(nullptr);
  edit->SetParent(&form);
  edit->SetBounds(0, 0, 500, 200);
  edit->SetText(u"read https://example.org/page now");
  Rtl::String clicked;
  edit->OnHyperlinkClicked = [&](Rtl::TObject*, int32_t, int32_t, const Rtl::String& url) {
    // Copied before the delete, because the reference may point to storage that goes with the
    // edit.
    clicked = url;
    delete edit;
  };
  // Position and viewport are fetched beforehand, since the edit cannot be asked once the handler
  // has run.
  const TPoint p = edit->PosFromChar(10);
  const QPointF at(p.X + 2, p.Y + 4);
  // A QPointer turns null when its widget is destroyed, so send can skip the events left over.
  QPointer<QWidget> viewport = static_cast<QTextEdit*>(WidgetOf(*edit))->viewport();
  auto send = [&](QEvent::Type type) {
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    if (viewport) QxTest::SendMouse(viewport.data(), type, at, Qt::LeftButton, buttons);
  };
  send(QEvent::MouseButtonPress);
  send(QEvent::MouseButtonRelease);
  send(QEvent::MouseButtonDblClick);
  send(QEvent::MouseButtonRelease);
  EXPECT_EQ(clicked, u"https://example.org/page");
  QApplication::processEvents();
  EXPECT_FALSE(viewport);
  EXPECT_EQ(form.ControlCount(), 0);
}
