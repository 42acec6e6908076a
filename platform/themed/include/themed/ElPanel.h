#pragma once
// TCustomElPanel: a panel with bevels whose look follows the theme.
#include <cstdint>
#include "controls/Controls.h"

namespace Themed {

// The theme mode a control paints in: 0 no theme (classic drawing).
using TThemeMode = int32_t;
constexpr TThemeMode ttmNone = 0;
constexpr TThemeMode ttmPlatform = 1;

class TCustomElPanel : public Controls::TCustomControl {
public:
  explicit TCustomElPanel(Rtl::TComponent* AOwner);
  ~TCustomElPanel() override;
  Rtl::String ClassName() const override;

  Controls::TBevelCut BevelInner() const { return FBevelInner; }
  void SetBevelInner(Controls::TBevelCut v);
  Controls::TBevelCut BevelOuter() const { return FBevelOuter; }
  void SetBevelOuter(Controls::TBevelCut v);
  int32_t BevelWidth() const { return FBevelWidth; }
  // At least 1.
  void SetBevelWidth(int32_t v);
  int32_t BorderWidth() const { return FBorderWidth; }
  void SetBorderWidth(int32_t v);

  bool UseXPThemes() const { return GetUseXPThemes(); }
  bool GetUseXPThemes() const { return FUseXPThemes; }
  virtual void SetUseXPThemes(bool Value);
  // ttmNone when themes are off for this panel or unavailable.
  TThemeMode UseThemeMode() const;

  // Classic look: face colour, bevels, caption.
  void Paint() override;

protected:
  void AdjustClientRect(Controls::TRect& Rect) override;

private:
  template <class T>
  void ChangeFrame(T& field, T value);
  Controls::TBevelCut FBevelInner = Controls::bvNone;
  Controls::TBevelCut FBevelOuter = Controls::bvRaised;
  int32_t FBevelWidth = 1;
  int32_t FBorderWidth = 0;
  bool FUseXPThemes = true;
};

// Themes can be switched off for the whole application.
bool ThemesAvailable();
void SetThemesAvailable(bool v);

}  // namespace Themed
