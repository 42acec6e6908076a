// A host outside the project: uses the installed headers and libraries.
#include <cstdio>

#include "Mykpsmall.h"
#include "rtl/Masks.h"
#include "rtl/String.h"

int main() {
  Mykpsmall::MyYieldProcess();
  bool ok = Rtl::MatchesMask(u"Corpus.TXT", u"*.txt");
  std::printf("consumer: %s\n", ok ? "ok" : "mask mismatch");
  return ok ? 0 : 1;
}
