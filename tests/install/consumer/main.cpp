// A host outside the project: uses the installed headers and libraries.
#include <cstdio>

#include "Mykpsmall.h"
#include "file_comparer.h"
#include "rtl/Masks.h"
#include "rtl/String.h"

int main() {
  Mykpsmall::MyYieldProcess();
  const bool maskOk = Rtl::MatchesMask(u"Corpus.TXT", u"*.txt");
  file_comparer::TFileComparer comparer(nullptr);
  comparer.SetFile1(u"/nonexistent/a");
  const bool comparerOk = comparer.File1() == u"/nonexistent/a";
  std::printf("consumer: %s\n", maskOk && comparerOk ? "ok" : "unexpected result");
  return maskOk && comparerOk ? 0 : 1;
}
