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
#include "tests/support/message_recorder.h"
#include "tests/support/program/program_start.h"
#include "tests/support/window/window_hooks.h"
#include "presentation/model.h"
#include "presentation/reader.h"
#include "shell/tavolux.h"

namespace {

using Clock = std::chrono::steady_clock;

std::function<void()> pendingScenario;

void RunScenario() {
  auto scenario = std::move(pendingScenario);
  pendingScenario = nullptr;
  scenario();
  WinPostMsg(ClientOfFrameForTesting(frameWindow), WM_QUIT, 0, 0);
}

// Waits for start-up to reach its message loop. The scenario itself runs as
// a posted call, not inside a timer's callback: Qt delivers no timer while
// one runs, and the window's update requests come on a timer.
void RunScenarioWhenWindowExists() {
  if (frameWindow == NULLHANDLE) {
    QTimer::singleShot(0, RunScenarioWhenWindowExists);
    return;
  }
  QMetaObject::invokeMethod(QCoreApplication::instance(), RunScenario, Qt::QueuedConnection);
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
  ResetToProgramStart();
  pendingScenario = std::move(scenario);
  RunTavolux();
}

// Lets Qt and the program handle events until the client has been painted
// more often than `paints`; false when no paint came within five seconds.
bool PumpUntilPainted(HWND client, int paints) {
  const auto give_up = Clock::now() + std::chrono::seconds(5);
  while (PaintCountForTesting(client) <= paints) {
    if (Clock::now() > give_up) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    ProcessQueueForTesting();
  }
  return true;
}

void BM_StartUpToFirstPaintedSplash(benchmark::State& state) {
  SilenceMessageBoxes();
  for (auto _ : state) {
    const auto start = Clock::now();
    double seconds = 0;
    RunProgramWith([&] {
      if (!PumpUntilPainted(ClientOfFrameForTesting(frameWindow), 0))
        state.SkipWithError("the splash was not painted");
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
    // A resize to the size the client already has brings no paint to wait for.
    if (widget->size() != QSize(640, 480)) {
      widget->resize(640, 480);
      PumpUntilPainted(client, PaintCountForTesting(client));
    }
    const int paintsBefore = PaintCountForTesting(client);
    for (auto _ : state) widget->repaint();
    if (PaintCountForTesting(client) - paintsBefore < static_cast<int>(state.iterations()))
      state.SkipWithError("a repaint did not reach the window procedure");
    state.counters["width"] = widget->width();
    state.counters["height"] = widget->height();
  });
}
BENCHMARK(BM_PaintWholeClient)->Unit(benchmark::kMicrosecond);

// A press and a release of a mouse button over the middle of the client, as
// Qt delivers them to the window.
void Click(QWidget& widget, Qt::MouseButton button) {
  const QPointF at(widget.width() / 2.0, widget.height() / 2.0);
  const QPointF global = widget.mapToGlobal(at);
  QMouseEvent press(QEvent::MouseButtonPress, at, global, button, button, Qt::NoModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, at, global, button, Qt::NoButton,
                      Qt::NoModifier);
  QCoreApplication::sendEvent(&widget, &press);
  QCoreApplication::sendEvent(&widget, &release);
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
      Click(*widget, forward ? Qt::LeftButton : Qt::RightButton);
      if (!PumpUntilPainted(client, paints)) {
        state.SkipWithError("the next sheet was not painted");
        break;
      }
      forward = !forward;
    }
  });
}
BENCHMARK(BM_ButtonReleaseToNextSheetOnScreen)->Unit(benchmark::kMicrosecond);

}  // namespace
