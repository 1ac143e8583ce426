// Time from the program's start to its window shown, and the process's peak memory: our window
// (the toolkit, Unit1, the entry's start sequence) beside a bare Qt window with the same 22
// plain Qt controls, in the same run. Each iteration starts a fresh process (this executable
// with --child=...), which reports on its pipe once its window is exposed and painted, then
// quits; the time runs from before the spawn to that report, the memory is the child's
// ru_maxrss. The platform is the environment's (QT_QPA_PLATFORM=offscreen, or an X server).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/decimal_separator.h"
#include "ui/Unit1.h"
#include "ui/toolkit/application.h"

extern char** environ;

namespace {

using namespace Qt::Literals::StringLiterals;

// Tells the parent, once the first window has been exposed and its paint is done, then quits.
class ShownReporter : public QObject {
 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!reported_ && event->type() == QEvent::Expose && watched->isWindowType() &&
        static_cast<QWindow*>(watched)->isExposed()) {
      reported_ = true;
      // Queued: runs after the expose has been handled, and so after the window's paint.
      QTimer::singleShot(0, [] {
        [[maybe_unused]] const ssize_t written = write(STDOUT_FILENO, "shown\n", 6);
        QCoreApplication::quit();
      });
    }
    return false;
  }

 private:
  bool reported_ = false;
};

// The program's entry, as ui/main.cpp has it, with the reporter.
int RunOurWindow(int argc, char** argv) {
  k3yz::LoadDecimalSeparator();
  k3yz::TApplication application(argc, argv);
  ShownReporter reporter;
  application.installEventFilter(&reporter);
  application.CreateForm(k3yz::Form1);
  application.Run();
  return 0;
}

// The same 22 controls, plain Qt, at the same places, with Qt's defaults otherwise.
int RunBareWindow(int argc, char** argv) {
  QApplication application(argc, argv);
  ShownReporter reporter;
  application.installEventFilter(&reporter);
  QWidget window;
  window.setWindowTitle(u"qu1x k3yz"_s);
  window.move(327, 94);
  window.resize(193, 478);
  const auto frame = [&](QRect bounds, const QString& caption) {
    auto* box = new QGroupBox(caption, &window);
    box->setGeometry(bounds);
    return box;
  };
  const auto edit = [](QWidget* parent, QRect bounds, const QString& text) {
    (new QLineEdit(text, parent))->setGeometry(bounds);
  };
  const auto check = [](QWidget* parent, QRect bounds, const QString& caption) {
    (new QCheckBox(caption, parent))->setGeometry(bounds);
  };
  QGroupBox* alphabet = frame({8, 152, 169, 89}, u"Алфавит пароля"_s);
  check(alphabet, {14, 16, 50, 17}, u"а..я"_s);
  check(alphabet, {14, 40, 50, 17}, u"А..Я"_s);
  check(alphabet, {14, 64, 50, 17}, u"а..Я"_s);
  check(alphabet, {70, 16, 50, 17}, u"a..z"_s);
  check(alphabet, {70, 40, 50, 17}, u"A..Z"_s);
  check(alphabet, {70, 64, 50, 17}, u"a..Z"_s);
  check(alphabet, {118, 16, 43, 17}, u"0..9"_s);
  check(alphabet, {118, 40, 43, 17}, u"!..{"_s);
  edit(frame({8, 8, 169, 49}, u"Длина пароля"_s), {8, 16, 153, 21}, u"10"_s);
  (new QPushButton(u"[generate]"_s, &window))->setGeometry(8, 248, 169, 25);
  edit(frame({8, 56, 169, 49}, u"Скорость перебора"_s), {8, 16, 153, 21}, u"11"_s);
  edit(frame({8, 104, 169, 49}, u"Срок действия пароля"_s), {8, 16, 153, 21}, u"8640"_s);
  edit(frame({8, 280, 169, 49}, u"Сгенерированный пароль"_s), {8, 17, 153, 21}, QString());
  edit(frame({8, 328, 169, 49}, u"Вероятность подбора пароля"_s), {8, 16, 153, 21}, QString());
  edit(frame({8, 376, 169, 49}, u"S"_s), {8, 16, 153, 21}, QString());
  window.show();
  return QApplication::exec();
}

struct ChildRun {
  double seconds_to_shown;
  double peak_rss_mib;
};

// Starts this executable as the child `kind` and waits for its report and its end.
ChildRun RunChild(const char* kind) {
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) {
    throw std::runtime_error("pipe failed");
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
  posix_spawn_file_actions_addclose(&actions, pipe_fds[1]);
  std::string self = "/proc/self/exe";
  std::string mode = std::string("--child=") + kind;
  char* child_argv[] = {self.data(), mode.data(), nullptr};

  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, self.c_str(), &actions, nullptr, child_argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipe_fds[1]);
  if (spawned != 0) {
    close(pipe_fds[0]);
    throw std::runtime_error("posix_spawn failed");
  }
  std::string said;
  char buffer[64];
  ssize_t got = 0;
  while (said.find('\n') == std::string::npos &&
         (got = read(pipe_fds[0], buffer, sizeof buffer)) > 0) {
    said.append(buffer, static_cast<std::size_t>(got));
  }
  const auto shown = std::chrono::steady_clock::now();
  close(pipe_fds[0]);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  if (said != "shown\n" || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    throw std::runtime_error(std::string("child ") + kind + " did not show its window");
  }
  return {std::chrono::duration<double>(shown - start).count(),
          static_cast<double>(usage.ru_maxrss) / 1024.0};
}

void Measure(benchmark::State& state, const char* kind) {
  double rss = 0;
  for (auto _ : state) {
    const ChildRun run = RunChild(kind);
    state.SetIterationTime(run.seconds_to_shown);
    rss += run.peak_rss_mib;
  }
  state.counters["peak_rss_MiB"] = benchmark::Counter(rss, benchmark::Counter::kAvgIterations);
}

void BM_BareQtWindow(benchmark::State& state) {
  Measure(state, "bare");
}
void BM_OurWindow(benchmark::State& state) {
  Measure(state, "k3yz");
}

// Both in turn in every iteration, so that drift of the machine falls on both alike; the time
// reported is ours, the counters are ours over the bare window's.
void BM_OursOverBare(benchmark::State& state) {
  double ours_time = 0, bare_time = 0, ours_rss = 0, bare_rss = 0;
  for (auto _ : state) {
    const ChildRun bare = RunChild("bare");
    const ChildRun ours = RunChild("k3yz");
    state.SetIterationTime(ours.seconds_to_shown);
    ours_time += ours.seconds_to_shown;
    bare_time += bare.seconds_to_shown;
    ours_rss += ours.peak_rss_mib;
    bare_rss += bare.peak_rss_mib;
  }
  state.counters["time_ratio"] = ours_time / bare_time;
  state.counters["rss_ratio"] = ours_rss / bare_rss;
}

// A process start is noisy: medians over repetitions.
void Runs(benchmark::internal::Benchmark* b) {
  b->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(5);
  b->ReportAggregatesOnly(true);
}
BENCHMARK(BM_BareQtWindow)->Apply(Runs);
BENCHMARK(BM_OurWindow)->Apply(Runs);
BENCHMARK(BM_OursOverBare)->Apply(Runs);

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string_view(argv[1]) == "--child=k3yz") {
    argc = 1;
    return RunOurWindow(argc, argv);
  }
  if (argc == 2 && std::string_view(argv[1]) == "--child=bare") {
    argc = 1;
    return RunBareWindow(argc, argv);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
    return 1;
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
