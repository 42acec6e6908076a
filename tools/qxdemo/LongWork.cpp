#include "LongWork.h"

#include "HostControls.h"
#include "Mykpsmall.h"
#include "rtl/Exception.h"
#include "rtl/MessageBox.h"

namespace QxDemo {

namespace {

// Often enough to look alive, seldom enough to cost nothing.
constexpr std::chrono::milliseconds kShowEvery{100};

}  // namespace

TLongWork::TLongWork(THostLabel& status, THostButton& stopButton) : FStatus(status), FStopButton(stopButton) {
  FStopButton.OnClick = [this](Rtl::TObject*) { Stop(); };
  ShowBusy(false);
}

void TLongWork::Run(TKind kind, std::function<void()> job, std::function<void()> onStop) {
  if (FRunning) {
    // Asked from inside the running piece's yield: it must return first.
    FWaiting = TPiece{kind, std::move(job), std::move(onStop)};
    if (kind == TKind::Listing || FRunning == TKind::Showing) {
      FStopAsked = true;
      if (FOnStop) FOnStop();
    }
    return;
  }
  std::optional<TPiece> next = TPiece{kind, std::move(job), std::move(onStop)};
  while (next) {
    TPiece piece = std::move(*next);
    next.reset();
    FRunning = piece.Kind;
    FOnStop = piece.OnStop;
    FStopAsked = false;
    ShowBusy(true);
    struct TDone {
      TLongWork& Work;
      ~TDone() {
        Work.FStatus.SetCaption(Work.FIdleText);
        Work.FRunning.reset();
        Work.FOnStop = nullptr;
        Work.ShowBusy(false);
      }
    } done{*this};
    try {
      piece.Job();
    } catch (const TWorkStopped&) {
      // The job has put its controls in order; the next one may start.
      if (!FWaiting) SetStatus(u"Stopped: " + FStatus.Caption());
    } catch (const Rtl::Exception& e) {
      // An exception must not cross the window system's event loop.
      SetStatus(e.Message());
      Rtl::MessageBox(e.Message(), u"QX corpus browser", Rtl::TMsgButtons::mbOK, Rtl::TMsgIcon::Warning);
    }
    next = std::move(FWaiting);
    FWaiting.reset();
  }
}

void TLongWork::Stop() {
  FWaiting.reset();
  if (!FRunning || FStopAsked) return;
  FStopAsked = true;
  if (FOnStop) FOnStop();
}

void TLongWork::Report(const Rtl::String& text, bool yield) {
  const auto now = std::chrono::steady_clock::now();
  if (now - FLastShown >= kShowEvery) {
    FLastShown = now;
    FStatus.SetCaption(text);
    if (yield) Mykpsmall::MyYieldProcess();
  }
  if (FStopAsked && !FOnStop) throw TWorkStopped{};
}

void TLongWork::SetStatus(const Rtl::String& text) {
  FIdleText = text;
  FStatus.SetCaption(text);
}

void TLongWork::ShowBusy(bool busy) { FStopButton.SetEnabled(busy); }

}  // namespace QxDemo
