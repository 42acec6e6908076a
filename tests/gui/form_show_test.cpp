// A form that a host builds and shows with Show appears in a real display,
// with its controls drawn, whether it was hidden or already visible before
// it had a window.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <unistd.h>

#include "RealDisplay.h"
#include "controls/Forms.h"
#include "rtl/String.h"

namespace {

using namespace RealDisplay;

const TRgb kRed{255, 0, 0};

struct ShowCase {
  const char* name;
  bool visibleBefore;  // Visible set while the form had no window yet
};

void PrintTo(const ShowCase& c, std::ostream* os) { *os << c.name; }

class FormShow : public testing::TestWithParam<ShowCase> {
protected:
  void SetUp() override {
    // The private display has no session bus; Qt's attempt to reach one
    // when the window shows leaves libdbus's buffers behind.
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
  }
};

TEST_P(FormShow, ShowMakesTheWindowAndShowsIt) {
  const std::string caption = std::string("Form shown ") + GetParam().name;
  auto form = std::make_unique<Controls::TForm>(nullptr);
  form->SetCaption(Rtl::FromUtf8(caption));
  form->SetBounds(0, 0, 300, 200);
  auto* panel = new Controls::TWinControl(form.get());
  panel->SetParent(form.get());
  panel->SetAlign(Controls::alClient);
  panel->SetColor(0x0000FF);  // red as a TColor
  if (GetParam().visibleBefore) form->SetVisible(true);
  ASSERT_FALSE(form->HandleAllocated());

  form->Show();
  EXPECT_TRUE(form->Visible());
  const unsigned long window = WaitForWindow("^" + caption + "$", getpid());
  ASSERT_NE(window, 0u) << "Show made no window";
  const auto geometry = WindowGeometry(window);
  ASSERT_TRUE(geometry.has_value());
  EXPECT_TRUE(WaitFor([&] {
    return Capture(geometry->X, geometry->Y, geometry->Width, geometry->Height).ShareNear(kRed) > 0.9;
  })) << "the form's panel is not drawn";

  // Hidden again and shown again, the same window comes back.
  form->Hide();
  EXPECT_TRUE(WaitFor([&] { return Windows("^" + caption + "$", getpid()).empty(); }));
  form->Show();
  EXPECT_EQ(WaitForWindow("^" + caption + "$", getpid()), window);
}

INSTANTIATE_TEST_SUITE_P(Forms, FormShow, testing::Values(ShowCase{"hidden", false}, ShowCase{"visible", true}),
                         [](const testing::TestParamInfo<ShowCase>& param_info) {
                           return std::string(param_info.param.name);
                         });

}  // namespace
