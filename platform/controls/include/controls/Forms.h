#pragma once
// Forms (top-level windows) and the screen.
#include <cstdint>
#include "controls/Controls.h"

namespace Controls {

// An opaque cursor handle as the screen's cursor table gives it.
using HCURSOR = int32_t;

class TScreen {
public:
  // The application-wide cursor; crDefault lets every control show its own.
  TCursor Cursor() const { return FCursor; }
  void SetCursor(TCursor v);
  // The cursor table: every built-in identifier maps to a window-system cursor.
  HCURSOR Cursors(TCursor Index) const;
  int32_t PixelsPerInch() const;
  int32_t Width() const;
  int32_t Height() const;

private:
  TCursor FCursor = crDefault;
};

TScreen* Screen();

// Shows the cursor on the window whose WM_SETCURSOR is being handled.
void SetCursor(HCURSOR Cursor);
// The cursor set last through SetCursor.
HCURSOR GetCursor();

class TCustomForm : public TWinControl {
public:
  explicit TCustomForm(Rtl::TComponent* AOwner);
  ~TCustomForm() override;
  Rtl::String ClassName() const override;
  void Close() { Hide(); }

protected:
  // A form placed on another control becomes a child window there.
  bool IsTopLevel() const override { return Parent() == nullptr; }
  void CaptionChanged() override;
};

// A top-level window for hosts and tests; hidden until shown.
class TForm : public TCustomForm {
public:
  explicit TForm(Rtl::TComponent* AOwner);
  Rtl::String ClassName() const override;
};

// Makes Application()->ProcessMessages run the Qt event loop once.
void InstallQtProcessMessages();

// Makes a form-file reader put nested controls on their container.
void InstallFormFileHooks();

}  // namespace Controls
