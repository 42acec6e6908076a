// One pointer step of a splitter drag on a shown (offscreen) form with two
// panels full of aligned children: the bar's preview, which moves nothing
// until the release, against committing the position at every step, as a
// bar that resizes live would. Both turns alternate:
//   splitter_bench [--rounds=N] [benchmark options]
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdlib>
#include <memory>
#include <string>

#include "BenchArgs.h"
#include "controls/Forms.h"
#include "myElSplit3.h"

namespace {

using namespace Controls;

struct TBenchForm {
  std::unique_ptr<TForm> form = std::make_unique<TForm>(nullptr);
  myElSplit3::TmyElButtonedSplitter* bar = nullptr;

  TBenchForm() {
    form->SetBounds(0, 0, 800, 600);
    auto panel = [&](TAlign align) {
      auto* p = new TWinControl(form.get());
      p->SetParent(form.get());
      p->SetAlign(align);
      p->SetWidth(300);
      for (int i = 0; i < 20; ++i) {
        auto* row = new TWinControl(form.get());
        row->SetParent(p);
        row->SetAlign(alTop);
        row->SetHeight(25);
        row->SetColor(i % 2 ? Rtl::clWindow : Rtl::clBtnFace);
      }
      return p;
    };
    TWinControl* a = panel(alLeft);
    bar = new myElSplit3::TmyElButtonedSplitter(form.get());
    bar->SetParent(form.get());
    bar->SetShowSnapButton(true);
    TWinControl* b = panel(alClient);
    bar->SetControlTopLeft(a);
    bar->SetControlBottomRight(b);
    form->HandleNeeded();
    form->Show();
    QCoreApplication::processEvents();
  }

  void Send(uint32_t msg, int32_t x) { bar->Perform(msg, msg == WM_LBUTTONUP ? 0 : MK_LBUTTON, MakeLParam(x, 10)); }
};

// The pointer swings 40 pixels either side of where it was pressed.
int32_t Swing(int64_t step) { return 2 + static_cast<int32_t>(step % 81) - 40; }

void Preview(benchmark::State& state) {
  TBenchForm f;
  f.Send(WM_LBUTTONDOWN, 2);
  int64_t step = 0;
  for (auto _ : state) {
    f.Send(WM_MOUSEMOVE, Swing(step++));
    QCoreApplication::processEvents();
  }
  f.Send(WM_LBUTTONUP, 2);
}

void CommitEveryStep(benchmark::State& state) {
  TBenchForm f;
  int64_t step = 0;
  for (auto _ : state) {
    // Each step is a whole drag from the bar's current place.
    const int32_t delta = (step++ % 2) ? 3 : -3;
    f.Send(WM_LBUTTONDOWN, 2);
    f.Send(WM_MOUSEMOVE, 2 + delta);
    f.Send(WM_LBUTTONUP, 2 + delta);
    QCoreApplication::processEvents();
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  int rounds = 5;
  // The other arguments are the benchmark library's, read below.
  (void)QxBench::ReadArgs(argc, argv, {{"--rounds=", &rounds}});
  int qtArgc = 1;
  QApplication app(qtArgc, argv);
  for (int r = 0; r < rounds; ++r) {
    benchmark::RegisterBenchmark(("drag_step/preview/" + std::to_string(r)).c_str(), Preview)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("drag_step/commit/" + std::to_string(r)).c_str(), CommitEveryStep)
        ->Unit(benchmark::kMicrosecond);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
