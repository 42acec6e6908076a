// qx compare A B [--exact]: percentage of matching contents and the flags.
#include <cstdio>
#include <memory>

#include "Commands.h"
#include "Console.h"
#include "file_comparer.h"
#include "rtl/Files.h"

namespace Qx {

CommandAction SetupCompare(CLI::App& app) {
  struct Options {
    std::string a, b;
    bool exact = false;
  };
  auto o = std::make_shared<Options>();
  CLI::App* sub = app.add_subcommand("compare", "Compare two files; exit 0 when the contents match, 1 when not, 2 on trouble");
  sub->add_option("A", o->a, "First file")->required();
  sub->add_option("B", o->b, "Second file")->required();
  sub->add_flag("--exact", o->exact, "Byte for byte only: no second, line-break-blind pass");
  return [o]() {
    std::optional<Rtl::String> a = ExistingFile(o->a), b = a ? ExistingFile(o->b) : std::nullopt;
    if (!a || !b) return 2;
    file_comparer::TFileComparer cmp(nullptr);
    cmp.SetFile1(*a);
    cmp.SetFile2(*b);
    cmp.SetSilentComparison(true);
    Progress progress("comparing");
    cmp.OnCheckProgress = [&](int32_t p) { progress.Percent(p); };
    float percent = cmp.PercentMatching(!o->exact);
    progress.Done();
    std::printf("%.2f%% matching\n", static_cast<double>(percent));
    std::printf("attributes %s, dates %s, sizes %s, contents %s%s\n", cmp.AttributesMatch() ? "match" : "differ",
                cmp.DatesMatch() ? "match" : "differ", cmp.SizesMatch() ? "match" : "differ",
                cmp.ContentsMatch() ? "match" : "differ", cmp.CRLFs_were_ignored ? " (line breaks ignored)" : "");
    return cmp.ContentsMatch() ? 0 : 1;
  };
}

}  // namespace Qx
