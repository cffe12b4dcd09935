// SPDX-License-Identifier: MIT
// The real program on Qt offscreen: start-up to the first painted splash,
// one paint of the whole client area, and a button release to the next
// sheet's pels on the screen. Each benchmark runs the program's own start-up
// and acts from inside its message loop.
#include <benchmark/benchmark.h>

#include <QAccessible>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>

#include "bench/bench_support.h"
#include "tests/support/program/program_start.h"
#include "tests/support/window/window_hooks.h"
#include "presentation/model.h"
#include "presentation/reader.h"
#include "shell/command_line.h"
#include "shell/readout.h"
#include "shell/tavolux.h"

namespace {

using Clock = std::chrono::steady_clock;

std::function<void()> pendingScenario;

void RunScenario() {
  auto scenario = std::move(pendingScenario);
  pendingScenario = nullptr;
  scenario();
  WinPostMsg(ClientOfFrameForTesting(programState.frameWindow), WM_QUIT, 0, 0);
}

// Waits for start-up to reach its message loop. The scenario itself runs as
// a posted call, not inside a timer's callback: Qt delivers no timer while
// one runs, and the window's update requests come on a timer.
void RunScenarioWhenWindowExists() {
  if (programState.frameWindow == NULLHANDLE) {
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
void RunProgramWith(std::function<void()> scenario, const StartOptions& options = {}) {
  static const bool registered = [] {
    // TAVOLUX_BENCH_PLATFORM=xcb runs them on an X server (the overlays
    // are drawn into the client's own window there).
    qputenv("QT_QPA_PLATFORM", qEnvironmentVariableIsSet("TAVOLUX_BENCH_PLATFORM")
                                   ? qgetenv("TAVOLUX_BENCH_PLATFORM")
                                   : QByteArray("offscreen"));
    qAddPreRoutine(ScheduleScenario);
    return true;
  }();
  (void)registered;
  // Every run starts from program start: a fresh canvas needs fresh fonts.
  ResetToProgramStart();
  pendingScenario = std::move(scenario);
  RunTavolux(options, std::cerr);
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
  for (auto _ : state) {
    const auto start = Clock::now();
    double seconds = 0;
    RunProgramWith([&] {
      if (!PumpUntilPainted(ClientOfFrameForTesting(programState.frameWindow), 0))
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
    const HWND client = ClientOfFrameForTesting(programState.frameWindow);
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
  QMouseEvent release(QEvent::MouseButtonRelease, at, global, button, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&widget, &press);
  QCoreApplication::sendEvent(&widget, &release);
}

void BM_ButtonReleaseToNextSheetOnScreen(benchmark::State& state) {
  RunProgramWith([&] {
    const HWND client = ClientOfFrameForTesting(programState.frameWindow);
    QWidget* widget = ClientWidgetForTesting(client);
    widget->resize(640, 480);
    std::filesystem::current_path(bench::ExamplesDir());
    if (!bench::Load("tour.tvx") || !presentation.sheets) {
      state.SkipWithError("tour.tvx did not load");
      return;
    }
    programState.currentSheet = presentation.sheets;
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

// Presenting mode on a client of the given size: the tour's first sheet at
// the largest whole scale (2 at 1920 by 1080, 4 at 3840 by 2160), centred
// on black.
bool PresentTour(benchmark::State& state, QSize size, HWND& client, QWidget*& widget) {
  client = ClientOfFrameForTesting(programState.frameWindow);
  widget = ClientWidgetForTesting(client);
  FrameWidgetForTesting(programState.frameWindow)->resize(size);
  std::filesystem::current_path(bench::ExamplesDir());
  if (!bench::Load("tour.tvx") || !presentation.sheets) {
    state.SkipWithError("tour.tvx did not load");
    return false;
  }
  programState.currentSheet = presentation.sheets;
  WinPostMsg(client, WM_USER, 0, 0);
  PumpUntilPainted(client, PaintCountForTesting(client));
  if (widget->size() != size) {
    state.SkipWithError("the presenting client did not take the asked size");
    return false;
  }
  return true;
}

StartOptions Presenting() {
  StartOptions options;
  options.present = true;
  return options;
}

// The client's size from the benchmark's two arguments.
QSize ClientSizeOf(const benchmark::State& state) {
  return QSize(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
}

void BM_PresentingPaint(benchmark::State& state) {
  RunProgramWith(
      [&] {
        HWND client = NULLHANDLE;
        QWidget* widget = nullptr;
        if (!PresentTour(state, ClientSizeOf(state), client, widget)) return;
        const int paintsBefore = PaintCountForTesting(client);
        for (auto _ : state) widget->repaint();
        if (PaintCountForTesting(client) - paintsBefore < static_cast<int>(state.iterations()))
          state.SkipWithError("a repaint did not reach the window procedure");
      },
      Presenting());
}
BENCHMARK(BM_PresentingPaint)->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMicrosecond);

// A press and a release of a key, as Qt delivers them to the client.
void PressKey(QWidget& widget, int key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
  QCoreApplication::sendEvent(&widget, &press);
  QCoreApplication::sendEvent(&widget, &release);
}

void BM_PresentingKeyToNextSheetOnScreen(benchmark::State& state) {
  RunProgramWith(
      [&] {
        HWND client = NULLHANDLE;
        QWidget* widget = nullptr;
        if (!PresentTour(state, ClientSizeOf(state), client, widget)) return;
        bool forward = true;
        for (auto _ : state) {
          const int paints = PaintCountForTesting(client);
          PressKey(*widget, forward ? Qt::Key_PageDown : Qt::Key_PageUp);
          if (!PumpUntilPainted(client, paints)) {
            state.SkipWithError("the next sheet was not painted");
            break;
          }
          forward = !forward;
        }
      },
      Presenting());
}
BENCHMARK(BM_PresentingKeyToNextSheetOnScreen)
    ->Args({1920, 1080})
    ->Args({3840, 2160})
    ->Unit(benchmark::kMicrosecond);

// What each sheet shown costs for screen readers when none is on the bus:
// the tour's sheets in turn made into the client's accessible text and
// handed to the window services, which keep it and tell nothing. Set
// beside the key-to-screen time above.
void BM_AccessibleTextWithoutAReader(benchmark::State& state) {
  RunProgramWith([&] {
    const HWND client = ClientOfFrameForTesting(programState.frameWindow);
    std::filesystem::current_path(bench::ExamplesDir());
    if (!bench::Load("tour.tvx") || !presentation.sheets) {
      state.SkipWithError("tour.tvx did not load");
      return;
    }
    if (QAccessible::isActive()) {
      state.SkipWithError("accessibility is active: this measures the program without it");
      return;
    }
    Sheet* sheet = presentation.sheets;
    for (auto _ : state) {
      WinSetAccessibleText(client, ReadoutOfSheet(sheet));
      sheet = sheet->next != nullptr ? sheet->next : presentation.sheets;
    }
  });
}
BENCHMARK(BM_AccessibleTextWithoutAReader)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

// Lets Qt and the program handle what is pending.
void Pump() {
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  ProcessQueueForTesting();
}

// A key that types a letter.
void TypeKey(QWidget& widget, int key, const char* letter) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString::fromLatin1(letter));
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString::fromLatin1(letter));
  QCoreApplication::sendEvent(&widget, &press);
  QCoreApplication::sendEvent(&widget, &release);
  Pump();
}

void MoveMouse(QWidget& widget, QPoint at) {
  QMouseEvent move(QEvent::MouseMove, QPointF(at), widget.mapToGlobal(QPointF(at)), Qt::NoButton,
                   Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&widget, &move);
}

void Button1(QWidget& widget, QPoint at, bool down) {
  QMouseEvent event(down ? QEvent::MouseButtonPress : QEvent::MouseButtonRelease, QPointF(at),
                    widget.mapToGlobal(QPointF(at)), Qt::LeftButton,
                    down ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&widget, &event);
}

// A motion of the mouse to the laser's dot on the screen: the motion's
// message draws the dot over the shown frame and sends its rectangles
// before it returns. Compare with BM_PresentingKeyToNextSheetOnScreen.
void BM_PresentingMotionToLaserDotOnScreen(benchmark::State& state) {
  RunProgramWith(
      [&] {
        HWND client = NULLHANDLE;
        QWidget* widget = nullptr;
        if (!PresentTour(state, ClientSizeOf(state), client, widget)) return;
        TypeKey(*widget, Qt::Key_L, "l");
        Pump();
        TakeShownRectsForTesting(client);
        int step = 0;
        for (auto _ : state) {
          MoveMouse(*widget, QPoint(300 + (step % 600), 200 + (step % 400)));
          step += 7;
        }
        if (static_cast<benchmark::IterationCount>(TakeShownRectsForTesting(client).size()) <
            state.iterations())
          state.SkipWithError("a motion did not put the dot on the screen");
      },
      Presenting());
}
BENCHMARK(BM_PresentingMotionToLaserDotOnScreen)
    ->Args({1920, 1080})
    ->Args({3840, 2160})
    ->Unit(benchmark::kMicrosecond);

// The same for the spotlight and the lens, which write larger squares.
void BM_PresentingMotionToToolOnScreen(benchmark::State& state) {
  RunProgramWith(
      [&] {
        HWND client = NULLHANDLE;
        QWidget* widget = nullptr;
        if (!PresentTour(state, ClientSizeOf(state), client, widget)) return;
        if (state.range(2) == 0)
          TypeKey(*widget, Qt::Key_H, "h");
        else
          TypeKey(*widget, Qt::Key_M, "m");
        Pump();
        TakeShownRectsForTesting(client);
        int step = 0;
        for (auto _ : state) {
          MoveMouse(*widget, QPoint(600 + (step % 600), 400 + (step % 400)));
          step += 7;
        }
        if (static_cast<benchmark::IterationCount>(TakeShownRectsForTesting(client).size()) <
            state.iterations())
          state.SkipWithError("a motion did not put the tool on the screen");
      },
      Presenting());
}
BENCHMARK(BM_PresentingMotionToToolOnScreen)
    ->Args({1920, 1080, 0})
    ->Args({1920, 1080, 1})
    ->Args({3840, 2160, 0})
    ->Args({3840, 2160, 1})
    ->Unit(benchmark::kMicrosecond);

// A pen stroke of 200 motions on a 4K screen, each drawn into the canvas
// and shown by the posted paint the queue gives it, until the stroke is on
// the screen; per_motion is the program's time per motion.
void BM_PenStrokeOf200Motions(benchmark::State& state) {
  RunProgramWith(
      [&] {
        HWND client = NULLHANDLE;
        QWidget* widget = nullptr;
        if (!PresentTour(state, ClientSizeOf(state), client, widget)) return;
        TypeKey(*widget, Qt::Key_D, "d");
        Pump();
        int row = 0;
        for (auto _ : state) {
          const int y = 300 + (row++ % 60) * 20;
          Button1(*widget, QPoint(700, y), true);
          Pump();
          for (int i = 1; i <= 200; ++i) {
            MoveMouse(*widget, QPoint(700 + i * 9, y + (i % 20)));
            Pump();
          }
          Button1(*widget, QPoint(700 + 200 * 9, y), false);
          Pump();
        }
        state.counters["per_motion"] =
            benchmark::Counter(static_cast<double>(state.iterations()) * 200,
                               benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
        std::size_t points = 0;
        for (const auto& [number, strokes] : programState.ink.sheets)
          for (const InkStroke& stroke : strokes) points += stroke.points.size();
        if (static_cast<benchmark::IterationCount>(points) < state.iterations() * 200)
          state.SkipWithError("the pen drew fewer points");
        // Starts every round from the sheet without ink.
        PressKey(*widget, Qt::Key_Delete);
      },
      Presenting());
}
BENCHMARK(BM_PenStrokeOf200Motions)->Args({3840, 2160})->Unit(benchmark::kMillisecond);

}  // namespace
