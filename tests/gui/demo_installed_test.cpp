// The demo as a desktop finds it once installed: a valid desktop file whose
// command and icon are where it says, and the program started by that
// command, named no folder, opens the installed sample corpus in a window
// that carries the icon.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "DemoSession.h"

namespace {

using namespace RealDisplay;
using QxTest::TDemoSession;
namespace fs = std::filesystem;

// The value of a key of the desktop file's main group.
std::string DesktopValue(const fs::path& file, const std::string& key) {
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);)
    if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
  return {};
}

TEST(DemoInstalled, TheDesktopFileStartsTheProgramOnItsSampleCorpusWithItsIcon) {
  QxTest::TempDir dir;
  const fs::path prefix = fs::path(Rtl::ToUtf8(dir.Path())) / "prefix";
  ASSERT_TRUE(RealDisplay::Run({"cmake", "--install", QX_BUILD_DIR, "--prefix", prefix.string()}).Ok());
  const fs::path share = prefix / "share";
  const fs::path desktop = share / "applications" / "qxdemo.desktop";
  const TToolResult valid = RealDisplay::Run({"desktop-file-validate", desktop.string()});
  EXPECT_TRUE(valid.Ok() && valid.Out.empty()) << valid.Out;

  const std::string icon = DesktopValue(desktop, "Icon");
  ASSERT_FALSE(icon.empty());
  EXPECT_TRUE(fs::is_regular_file(share / "icons" / "hicolor" / "48x48" / "apps" / (icon + ".png"))) << icon;
  // The command's program, looked up in the installed bin folder as a
  // desktop with that folder in its PATH would.
  std::istringstream exec(DesktopValue(desktop, "Exec"));
  std::string command;
  exec >> command;
  const fs::path program = prefix / "bin" / command;
  ASSERT_TRUE(fs::is_regular_file(program)) << command;

  const fs::path home = fs::path(Rtl::ToUtf8(dir.Path())) / "home";
  fs::create_directories(home);
  TDemoSession demo("", {}, true, {"HOME=" + home.string(), "XDG_CONFIG_HOME=" + (home / ".config").string()},
                    program.string());
  ASSERT_NE(demo.Window(), 0u);
  EXPECT_TRUE(demo.WaitForState("folder", (share / "qxdemo" / "corpus").string()));
  EXPECT_TRUE(demo.WaitForState("files.count", "15"));
  EXPECT_EQ(demo.State("dialog"), "");
  // The window hands its icon to the window manager; xprop draws it in
  // characters, blanks where it is clear.
  const TToolResult property = RealDisplay::Run({"xprop", "-id", std::to_string(demo.Window()), "_NET_WM_ICON"});
  const auto at = property.Out.find("Icon (48 x 48):");
  ASSERT_NE(at, std::string::npos) << property.Out.substr(0, 200);
  EXPECT_NE(property.Out.find_first_not_of(" \t\n", at + 16), std::string::npos) << "a clear icon";
}

}  // namespace
