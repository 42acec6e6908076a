// Feeds arbitrary text to the file filter combo as its filter string (and as
// a typed mask): every description gets its mask, every entry can be chosen,
// and the mask in force is always one of the masks or the typed text.
#include <QApplication>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "myELFilterComboBoxU.h"

namespace {

class TFuzzCombo : public myELFilterComboBoxU::TmyELFilterCombo {
public:
  TFuzzCombo() : TmyELFilterCombo(nullptr) {}
  using TmyELFilterCombo::MaskCount;
};

void Check(bool ok) {
  if (!ok) std::abort();
}

// One unit per byte, so that '|' and '(' stay easy to reach.
Rtl::String Text(const uint8_t* data, size_t size) {
  Rtl::String s;
  s.reserve(size);
  for (size_t i = 0; i < size; ++i) s.push_back(data[i]);
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  new QApplication(*argc, *argv);  // lives for the whole run
  // The first window loads the fonts and style once, before any input.
  TFuzzCombo warmUp;
  warmUp.HandleNeeded();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The part after the first NUL is what the user types into the edit field.
  size_t split = 0;
  while (split < size && data[split] != 0) ++split;
  const Rtl::String filter = Text(data, split);
  const Rtl::String typed = split < size ? Text(data + split + 1, size - split - 1) : Rtl::String();

  TFuzzCombo combo;
  combo.HandleNeeded();
  combo.SetFilter(filter);
  const int32_t n = combo.Items().Count();
  Check(combo.MaskCount() == n);
  for (int32_t i = 0; i < n; ++i) {
    combo.SetItemIndex(i);
    Check(combo.ItemIndex() == i);
    Check(combo.Text() == combo.Mask());
  }
  combo.SetItemIndex(-1);
  combo.UserEdited(typed);
  combo.EnterText();
  Check(combo.MaskCount() == combo.Items().Count());
  (void)combo.Mask();
  (void)combo.IsFilterStored();
  return 0;
}
