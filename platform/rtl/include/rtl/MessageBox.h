#pragma once
// Modal questions and notices. The host installs the real dialog; tests
// install scripted answers. With no handler a question is answered Cancel
// and a notice OK, so nothing is deleted or overwritten without a person.
// A thread may answer its own questions for a scope, ahead of the handler.
#include <functional>
#include "rtl/String.h"

namespace Rtl {

enum class TMsgButtons { mbOK, mbOKCancel, mbYesNo, mbYesNoCancel };
enum class TMsgIcon { None, Information, Warning, Error, Question };
enum class TModalResult { mrNone = 0, mrOk = 1, mrCancel = 2, mrYes = 6, mrNo = 7 };

struct TMessageBoxRequest {
  String Caption;
  String Text;
  TMsgButtons Buttons = TMsgButtons::mbOK;
  TMsgIcon Icon = TMsgIcon::None;
};

using TMessageBoxHandler = std::function<TModalResult(const TMessageBoxRequest&)>;

// Returns the previous handler.
TMessageBoxHandler SetMessageBoxHandler(TMessageBoxHandler handler);
TModalResult MessageBox(const String& text, const String& caption, TMsgButtons buttons, TMsgIcon icon);

// Installs a handler for one scope and puts the old one back on exit.
class TScopedMessageBoxHandler {
public:
  explicit TScopedMessageBoxHandler(TMessageBoxHandler h) : previous_(SetMessageBoxHandler(std::move(h))) {}
  ~TScopedMessageBoxHandler() { SetMessageBoxHandler(std::move(previous_)); }
  TScopedMessageBoxHandler(const TScopedMessageBoxHandler&) = delete;
  TScopedMessageBoxHandler& operator=(const TScopedMessageBoxHandler&) = delete;
private:
  TMessageBoxHandler previous_;
};

// The calling thread's own handler for one scope, taking precedence over the
// process-wide one (an empty one leaves that in force); the thread's previous
// one comes back on exit.
class TScopedThreadMessageBoxHandler {
public:
  explicit TScopedThreadMessageBoxHandler(TMessageBoxHandler h);
  ~TScopedThreadMessageBoxHandler();
  TScopedThreadMessageBoxHandler(const TScopedThreadMessageBoxHandler&) = delete;
  TScopedThreadMessageBoxHandler& operator=(const TScopedThreadMessageBoxHandler&) = delete;
private:
  TMessageBoxHandler handler_;
  const TMessageBoxHandler* previous_;
};

}  // namespace Rtl
