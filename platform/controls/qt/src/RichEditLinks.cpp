// Links of TRichEdit: the EN_LINK notification for mouse messages over a
// link, and the pointer over links.
#include <QMouseEvent>

#include "RichEditLinkMouse.h"
#include "controls/Forms.h"
#include "controls/QtBridge.h"

namespace Controls {

// Reports mouse events over links as EN_LINK and picks the pointer shown over the text. The link
// under the mouse is looked up before the event mask is tested, so overLink is updated even when
// no notification is wanted. An event without a message leaves it unchanged. The result is true
// only if the notification came back with a nonzero result.
bool NotifyLinkMouse(TRichEdit& edit, const QMouseEvent& event, bool& overLink) {
  const uint32_t msg = event.type() == QEvent::MouseMove ? WM_MOUSEMOVE : MouseMessage(event.type(), event.button());
  if (msg == 0) return false;
  const QPoint at = event.position().toPoint();
  const int32_t position = edit.CharFromPos({at.x(), at.y()});
  CHARRANGE range;
  overLink = position >= 0 && edit.LinkAt(position, range);
  if (!overLink || !(edit.GetEventMask() & ENM_LINK)) return false;

  ENLINK link;
  link.nmhdr = {&edit, 0, EN_LINK};
  link.msg = msg;
  link.wParam = MouseKeys(event.buttons(), event.modifiers());
  link.lParam = MakeLParam(at.x(), at.y());
  link.chrg = range;
  TWMNotify notify;
  notify.NMHdr = &link.nmhdr;
  edit.CNNotify(notify);
  return notify.Result != 0;
}

void TRichEdit::WMSetCursor(TMessage& Message) {
  // The hand and I-beam apply only while neither the screen nor the control has a cursor set.
  if (Screen()->Cursor() != crDefault || Cursor() != crDefault || IsDesigning()) {
    TWinControl::WMSetCursor(Message);
    return;
  }
  Controls::SetCursor(Screen()->Cursors(FOverLink ? crHandPoint : crIBeam));
  Message.Result = 1;
}

}  // namespace Controls
