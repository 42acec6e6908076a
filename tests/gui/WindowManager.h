#pragma once
// A small window manager in the test's display, for tests where placement,
// frames or focus are the point; gone with the object.
#include <memory>

#include "RealDisplay.h"

namespace QxTest {

class TWindowManager {
public:
  // Starts it and waits (bounded) until it manages the screen; Running()
  // says whether it came up.
  TWindowManager();
  ~TWindowManager();
  bool Running() const { return FRunning; }

private:
  std::unique_ptr<RealDisplay::TProgram> FProgram;
  bool FRunning = false;
};

}  // namespace QxTest
