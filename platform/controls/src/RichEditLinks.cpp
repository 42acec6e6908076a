// Links of TRichEdit: the EN_LINK notification for mouse messages over a
// link, and the pointer over links.
#include "RichEditLinkMouse.h"
#include "controls/Forms.h"

namespace Controls {

bool NotifyLinkMouse(TRichEdit& edit, const TEditorMouse& mouse, bool& overLink) {
  const int32_t position = edit.CharFromPos(mouse.At);
  CHARRANGE range;
  overLink = position >= 0 && edit.LinkAt(position, range);
  if (!overLink || !(edit.GetEventMask() & ENM_LINK)) return false;

  ENLINK link;
  link.nmhdr = {&edit, 0, EN_LINK};
  link.msg = mouse.Msg;
  link.wParam = mouse.Keys;
  link.lParam = MakeLParam(mouse.At.X, mouse.At.Y);
  link.chrg = range;
  TWMNotify notify;
  notify.NMHdr = &link.nmhdr;
  edit.CNNotify(notify);
  return notify.Result != 0;
}

void TRichEdit::WMSetCursor(TMessage& Message) {
  // A cursor set for the screen or this control, or design mode, takes precedence over the hand
  // and the I-beam.
  if (Screen()->Cursor() != crDefault || Cursor() != crDefault || IsDesigning()) {
    TWinControl::WMSetCursor(Message);
    return;
  }
  Controls::SetCursor(Screen()->Cursors(FOverLink ? crHandPoint : crIBeam));
  Message.Result = 1;
}

}  // namespace Controls
