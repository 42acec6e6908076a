#pragma once
// The demo running in the test's display, with its state file: start it on
// a folder, wait for its window and for states, read what it reports.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RealDisplay.h"
#include "TempDir.h"

namespace QxTest {

// The sample corpus of the source tree.
std::string SampleCorpus();

class TDemoSession {
public:
  // Starts qxdemo on folder (none: empty); waits for its main window unless
  // told not to.
  // extraEnv entries are "NAME=value"; program is the demo of the build
  // unless another (an installed one) is given.
  explicit TDemoSession(const std::string& folder, const std::vector<std::string>& extraArgs = {},
                        bool waitForWindow = true, const std::vector<std::string>& extraEnv = {},
                        const std::string& program = QXDEMO_PROGRAM);
  ~TDemoSession();

  RealDisplay::TProgram& Program() { return *FProgram; }
  unsigned long Window() const { return FWindow; }
  // Waits for the main window (0 when it does not show within bound).
  unsigned long WaitForWindow(RealDisplay::Millis bound = RealDisplay::kPatience);

  // The last state the demo wrote ("key=value" lines), decoded.
  std::map<std::string, std::string> State() const;
  std::string State(const std::string& key) const;
  // Waits until the key has the value (or the test holds); on failure the
  // returned text says what the state was instead.
  ::testing::AssertionResult WaitForState(const std::string& key, const std::string& value,
                                          RealDisplay::Millis bound = RealDisplay::kPatience);
  ::testing::AssertionResult WaitForState(const std::string& key, const std::function<bool(const std::string&)>& test,
                                          RealDisplay::Millis bound = RealDisplay::kPatience);

  // Where a control of the main form is on the screen (its "rect." state);
  // waits until it shows. Width 0 when it does not.
  RealDisplay::TGeometry Rect(const std::string& control);
  // A real click in the middle of the control.
  bool ClickOn(const std::string& control);

  // A folder of the test's own, removed afterwards.
  const TempDir& Scratch() const { return FScratch; }

private:
  TempDir FScratch;
  std::string FStateFile;
  std::unique_ptr<RealDisplay::TProgram> FProgram;
  unsigned long FWindow = 0;
};

RealDisplay::TGeometry ParseRect(const std::string& text);

// Splits "a\nb\n" as the demo writes lists (escaped line breaks) into rows.
std::vector<std::string> Rows(const std::string& value);

}  // namespace QxTest
