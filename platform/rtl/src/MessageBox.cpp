/*
 * Routes a message box request to the current thread's handler, else to the shared one, else
 * answers it from the buttons alone, so code without a user interface still gets a result.
 */
#include "rtl/MessageBox.h"

namespace Rtl {

namespace {
TMessageBoxHandler& Handler() {
  static TMessageBoxHandler h;
  return h;
}
thread_local const TMessageBoxHandler* threadHandler = nullptr;
}  // namespace

// Returns the previous handler so that the caller can put it back.
TMessageBoxHandler SetMessageBoxHandler(TMessageBoxHandler handler) {
  TMessageBoxHandler old = std::move(Handler());
  Handler() = std::move(handler);
  return old;
}

TModalResult MessageBox(const String& text, const String& caption, TMsgButtons buttons, TMsgIcon icon) {
  TMessageBoxRequest req{caption, text, buttons, icon};
  if (threadHandler) return (*threadHandler)(req);
  if (Handler()) return Handler()(req);
  // With nobody to ask, the answer declines: Cancel where offered, No for yes/no.
  switch (buttons) {
    case TMsgButtons::mbOK: return TModalResult::mrOk;
    case TMsgButtons::mbOKCancel: return TModalResult::mrCancel;
    case TMsgButtons::mbYesNo: return TModalResult::mrNo;
    case TMsgButtons::mbYesNoCancel: return TModalResult::mrCancel;
  }
  return TModalResult::mrCancel;
}

TScopedThreadMessageBoxHandler::TScopedThreadMessageBoxHandler(TMessageBoxHandler h)
    : handler_(std::move(h)), previous_(threadHandler) {
  // Points into this object, so scopes must end in reverse order on their own thread. An empty
  // handler lets the shared one answer again.
  threadHandler = handler_ ? &handler_ : nullptr;
}

TScopedThreadMessageBoxHandler::~TScopedThreadMessageBoxHandler() { threadHandler = previous_; }

}  // namespace Rtl
