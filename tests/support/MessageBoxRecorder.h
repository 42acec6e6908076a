#pragma once
// Message boxes for one scope: each request is recorded and answered from a
// script, then with one answer for the rest (Cancel unless told).
#include <string>
#include <vector>

#include "rtl/MessageBox.h"

namespace QxTest {

class MessageBoxRecorder {
public:
  explicit MessageBoxRecorder(std::vector<Rtl::TModalResult> answers = {},
                              Rtl::TModalResult otherwise = Rtl::TModalResult::mrCancel);
  MessageBoxRecorder(const MessageBoxRecorder&) = delete;
  MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

  // The captions of the boxes asked for, in UTF-8.
  std::vector<std::string> Captions() const;

  std::vector<Rtl::TMessageBoxRequest> requests;

private:
  std::vector<Rtl::TModalResult> answers_;
  Rtl::TModalResult otherwise_;
  size_t next_ = 0;
  Rtl::TScopedMessageBoxHandler scope_;
};

}  // namespace QxTest
