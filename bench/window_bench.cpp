// The real program on Qt offscreen: start-up to the first painted splash,
// one paint of the whole client area, and a button release to the next
// sheet's pels on the screen. Each benchmark runs the program's own start-up
// and acts from inside its message loop.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "bench/bench_support.h"
#include "fonts/testing.h"
#include "platform/win/testing.h"
#include "presentation/model.h"
#include "presentation/reader.h"
#include "presentation/testing.h"
#include "shell/tavolux.h"

namespace {

using Clock = std::chrono::steady_clock;

std::function<void()> pendingScenario;

void RunScenarioWhenWindowExists() {
  if (frameWindow == NULLHANDLE) {
    QTimer::singleShot(0, RunScenarioWhenWindowExists);
    return;
  }
  auto scenario = std::move(pendingScenario);
  pendingScenario = nullptr;
  scenario();
  WinPostMsg(ClientOfFrameForTesting(frameWindow), WM_QUIT, 0, 0);
}

// Called by Qt as WinInitialize makes the application object.
void ScheduleScenario() {
  if (pendingScenario) QTimer::singleShot(0, RunScenarioWhenWindowExists);
}

// Runs the program with a scenario that acts inside its message loop; the
// program then ends as through Exit.
void RunProgramWith(std::function<void()> scenario) {
  static const bool registered = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qAddPreRoutine(ScheduleScenario);
    return true;
  }();
  (void)registered;
  // Every run starts from program start: a fresh canvas needs fresh fonts.
  ResetFontsForTesting();
  ReleasePresentationsForTesting();
  currentSheet = nullptr;
  pendingScenario = std::move(scenario);
  RunTavolux();
  frameWindow = NULLHANDLE;
}

// Lets Qt and the program handle events until the client has been painted
// more often than `paints`.
void PumpUntilPainted(HWND client, int paints) {
  while (PaintCountForTesting(client) <= paints) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    ProcessQueueForTesting();
  }
}

void BM_StartUpToFirstPaintedSplash(benchmark::State& state) {
  bench::SilenceMessageBoxes();
  for (auto _ : state) {
    const auto start = Clock::now();
    double seconds = 0;
    RunProgramWith([&] {
      PumpUntilPainted(ClientOfFrameForTesting(frameWindow), 0);
      seconds = std::chrono::duration<double>(Clock::now() - start).count();
    });
    state.SetIterationTime(seconds);
  }
}
BENCHMARK(BM_StartUpToFirstPaintedSplash)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

void BM_PaintWholeClient(benchmark::State& state) {
  RunProgramWith([&] {
    const HWND client = ClientOfFrameForTesting(frameWindow);
    QWidget* widget = ClientWidgetForTesting(client);
    widget->resize(640, 480);
    PumpUntilPainted(client, PaintCountForTesting(client));
    for (auto _ : state) widget->repaint();
    state.counters["width"] = widget->width();
    state.counters["height"] = widget->height();
  });
}
BENCHMARK(BM_PaintWholeClient)->Unit(benchmark::kMicrosecond);

void SendRelease(QWidget* widget, Qt::MouseButton button) {
  const QPointF at(widget->width() / 2.0, widget->height() / 2.0);
  QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), button, button,
                    Qt::NoModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), button,
                      Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(widget, &press);
  QCoreApplication::sendEvent(widget, &release);
}

void BM_ButtonReleaseToNextSheetOnScreen(benchmark::State& state) {
  RunProgramWith([&] {
    const HWND client = ClientOfFrameForTesting(frameWindow);
    QWidget* widget = ClientWidgetForTesting(client);
    widget->resize(640, 480);
    std::filesystem::current_path(bench::ExamplesDir());
    if (!LoadPresentation("tour.tvx") || !presentation.sheets) {
      state.SkipWithError("tour.tvx did not load");
      return;
    }
    currentSheet = presentation.sheets;
    WinPostMsg(client, WM_USER, 0, 0);
    PumpUntilPainted(client, PaintCountForTesting(client));
    bool forward = true;
    for (auto _ : state) {
      const int paints = PaintCountForTesting(client);
      SendRelease(widget, forward ? Qt::LeftButton : Qt::RightButton);
      PumpUntilPainted(client, paints);
      forward = !forward;
    }
  });
}
BENCHMARK(BM_ButtonReleaseToNextSheetOnScreen)->Unit(benchmark::kMicrosecond);

}  // namespace
