#pragma once
// The window's menu bar: File (open a folder, print, quit), View (the
// language of the text, the markup), Help (about, with the version).
#include <functional>
#include <memory>
#include <vector>

#include "HostControls.h"

namespace QxDemo {

struct TMenuActions {
  std::function<void()> OpenFolder, Print, Quit;
  std::vector<Rtl::String> Languages;
  std::function<int32_t()> Language;  // the entry in use, -1: none
  std::function<void(int32_t)> ChooseLanguage;
  // A check box of the window, shown and set from the menu.
  struct TToggle {
    Rtl::String Caption;
    std::function<bool()> Checked;
    std::function<void()> Toggle;
  };
  std::vector<TToggle> Toggles;
};

// Fills the bar (its window must exist).
void BuildMainMenu(THostMenuBar& bar, const TMenuActions& actions);

}  // namespace QxDemo
