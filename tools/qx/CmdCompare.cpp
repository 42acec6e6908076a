// qx compare A B [--exact]: percentage of matching contents and the flags.
#include <cmath>
#include <cstdio>
#include <memory>

#include "CommandLine.h"
#include "Console.h"
#include "file_comparer.h"
#include "rtl/Files.h"

namespace Qx {

namespace {

// Two decimals rounded down, and never "100.00" for files that differ: the
// comparer gives 100 to a file that merely begins with the other.
std::string PercentText(float percent, bool equal) {
  // Rounding down keeps a near match from looking better than it is: 66.667 becomes 6666.7, then
  // 6666, and shows as 66.66.
  double shown = std::floor(static_cast<double>(percent) * 100.0) / 100.0;
  if (!equal && shown > 99.99) shown = 99.99;
  char text[32];
  std::snprintf(text, sizeof text, "%.2f%%", shown);
  return text;
}

const char* ContentsText(const file_comparer::TFileComparer& cmp) {
  // This must be asked first: ContentsMatch also holds when one file merely begins with the other,
  // and only BothEndedTogether tells that they finished at the same point.
  if (cmp.BothEndedTogether()) return "match";
  return cmp.ContentsMatch() ? "differ (one file goes on after the other ends)" : "differ";
}

}  // namespace

CommandAction SetupCompare(CommandLine& commandLine) {
  struct Options {
    std::string a, b;
    bool exact = false;
  };
  auto o = std::make_shared<Options>();
  Subcommand sub = commandLine.AddSubcommand(
      "compare",
      "Compare two files; exit 0 when they hold the same bytes (by default also when they differ only in line "
      "breaks: CR, LF and NUL bytes), 1 when not, 2 on trouble");
  sub.AddOption("A", o->a, "First file").Required();
  sub.AddOption("B", o->b, "Second file").Required();
  sub.AddFlag("--exact", o->exact, "Byte for byte only: no second, line-break-blind pass");
  return [o]() {
    // B is looked up only once A has been found.
    std::optional<Rtl::String> a = ExistingFile(o->a), b = a ? ExistingFile(o->b) : std::nullopt;
    if (!a || !b) return 2;
    file_comparer::TFileComparer cmp(nullptr);
    cmp.SetFile1(*a);
    cmp.SetFile2(*b);
    cmp.SetSilentComparison(true);
    SetStopAction([&cmp] { cmp.Stop(); });
    Progress progress("comparing");
    cmp.OnCheckProgress = [&](int32_t p) { progress.Percent(p); };
    // True allows the second pass that ignores line breaks, so --exact passes false.
    const float percent = cmp.PercentMatching(!o->exact);
    progress.Done();
    // The stop action refers to the local cmp, so it is cleared once the comparison is over.
    SetStopAction(nullptr);
    // Checked before any result is printed, since a stopped comparison has not seen all of the
    // contents.
    if (cmp.Stopped()) {
      ReportError("stopped");
      return 130;
    }
    // The exit status rests on this and not on the percentage, which can be 100 for files that
    // differ.
    const bool equal = cmp.BothEndedTogether();
    std::printf("%s matching\n", PercentText(percent, equal).c_str());
    // Files of different sizes can be equal only through ignored line breaks, so that case gets
    // the note even when CRLFs_were_ignored is not set.
    std::printf("attributes %s, dates %s, sizes %s, contents %s%s\n", cmp.AttributesMatch() ? "match" : "differ",
                cmp.DatesMatch() ? "match" : "differ", cmp.SizesMatch() ? "match" : "differ", ContentsText(cmp),
                cmp.CRLFs_were_ignored || (equal && !cmp.SizesMatch()) ? " (line breaks ignored)" : "");
    return equal ? 0 : 1;
  };
}

}  // namespace Qx
