#pragma once
// Keys the demo answers beside what its controls do with them.
#include <functional>

namespace Controls {
class TForm;
class TWinControl;
}  // namespace Controls

namespace QxDemo {

// Runs action after Return or Enter was pressed in the control (or in a
// part of it, such as a combo box's edit field) and the control has handled
// the key itself.
void OnReturnKey(Controls::TWinControl& control, std::function<void()> action);

// Ctrl+Q closes the window. Escape that no control used (an open drop-down
// list, a dialog and a drag that holds the mouse end first) runs onEscape,
// and so does closing the window: long work ends before the window does.
void InstallWindowKeys(Controls::TForm& form, std::function<void()> onEscape);

}  // namespace QxDemo
