#pragma once
// Keeps a file that holds the demo's state report, rewritten whole (and
// safely) whenever the report changes; looked at a few times a second.
#include <memory>
#include <string>

#include "rtl/String.h"

class QTimer;

namespace Rtl { class TComponent; }
namespace Controls { class TForm; }

namespace QxDemo {

class TStateReport;

class TStateFile {
public:
  TStateFile(const Rtl::String& fileName, const TStateReport& report);
  ~TStateFile();
  // Writes now if the report changed.
  void Refresh();

private:
  Rtl::String FFileName;
  const TStateReport& FReport;
  std::string FWritten;
  std::string FLastError;
  std::unique_ptr<QTimer> FTimer;
};

// Adds what the window system knows of the form: its geometry on the screen,
// the component that has the keyboard focus, where an open drop-down list or
// menu shows (once it is on the screen),
// the title of an open dialog, and where each named control
// is on the screen ("rect.<name>", empty while it is hidden).
void AddWindowState(TStateReport& report, Controls::TForm& form);

// The name of the component of owner whose window holds the keyboard focus;
// empty when none does.
std::string FocusedComponentName(const Rtl::TComponent& owner);

}  // namespace QxDemo
