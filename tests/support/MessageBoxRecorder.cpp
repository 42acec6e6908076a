/*
 * Each message box request is logged and then answered by the handler that scope_ holds for the
 * recorder's lifetime, so a test can later read what was asked through requests or Captions.
 */
#include "MessageBoxRecorder.h"

namespace QxTest {

// The handler uses this, so scope_ is the last member: it is built after the data the handler
// needs and destroyed before it.
MessageBoxRecorder::MessageBoxRecorder(std::vector<Rtl::TModalResult> answers, Rtl::TModalResult otherwise)
    : answers_(std::move(answers)), otherwise_(otherwise), scope_([this](const Rtl::TMessageBoxRequest& r) {
        requests.push_back(r);
        // With two scripted answers, the third box and later ones get otherwise_.
        return next_ < answers_.size() ? answers_[next_++] : otherwise_;
      }) {}

std::vector<std::string> MessageBoxRecorder::Captions() const {
  std::vector<std::string> captions;
  for (const auto& r : requests) captions.push_back(Rtl::ToUtf8(r.Caption));
  return captions;
}

}  // namespace QxTest
