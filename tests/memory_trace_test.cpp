// No trace of a replaced password in the window's memory. A child process runs the window as the
// program does (core dumps off), draws a password of 20000 characters from all eight sets, shows
// it, scrolls it, copies it and has the copy converted as a paste into another program would;
// then a second press draws 12 characters and copies them. The child then writes every readable
// mapping of its memory, as /proc/self/mem gives it, to a file, and this process, which draws the
// first password again from the same seed, looks for it there.
//
// A trace is any 12 consecutive characters of the first password, as UTF-16LE, UTF-8 or UTF-32LE,
// at any byte offset. Under AddressSanitizer, whose quarantine keeps freed blocks as they were, the
// test is stricter still. Two controls show that the search would see a fault: a child that stops
// before the second press, and one that, just before it, frees a plain copy of the password
// without wiping it (as the field used to free its old text).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTest>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "core/core_dumps.h"
#include "core/password_drawing.h"
#include "tests/alphabet_of.h"
#include "tests/memory_map.h"
#include "tests/memory_trace.h"
#include "tests/qt_test_support.h"
#include "tests/seeded_source.h"
#include "ui/Unit1.h"
#include "ui/toolkit/application.h"

namespace k3yz {
namespace {

constexpr std::uint64_t kFirstSeed = 20250117;
constexpr std::uint64_t kSecondSeed = 20250118;
constexpr int kFirstLength = 20000;
constexpr std::size_t kWindow = 12;

// The dump of the child that a test of this process started (the child's parent is this process).
std::string DumpPath(pid_t parent) {
  return "/tmp/k3yz_memory_trace_" + std::to_string(parent) + ".bin";
}

// Writes the pages this process holds (as /proc/self/pagemap says: untouched pages read as zeros
// and are left out) of every readable mapping to `path`, and a line per mapping to `path`.txt:
// where it starts in the dump, its addresses, permissions and name. Mappings of more than 1 GiB
// are left out: the test's own hold far less, a sanitizer's shadow terabytes.
void DumpOwnMemory(const std::string& path) {
  const std::vector<testing::Mapping> mappings = testing::Mappings();
  const int memory = open("/proc/self/mem", O_RDONLY);
  const int pagemap = open("/proc/self/pagemap", O_RDONLY);
  const int out = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  FILE* index = std::fopen((path + ".txt").c_str(), "w");
  if (memory < 0 || pagemap < 0 || out < 0 || index == nullptr) {
    std::_Exit(20);
  }
  const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  static unsigned char buffer[1 << 16];
  off_t written = 0;
  for (const testing::Mapping& mapping : mappings) {
    if (!mapping.Readable() || mapping.path == "[vvar]" || mapping.path == "[vsyscall]" ||
        mapping.path == "[vvar_vclock]" ||
        mapping.end - mapping.start > (std::uintptr_t{1} << 30)) {
      continue;
    }
    std::fprintf(index, "%lld %lx-%lx %s %s\n", static_cast<long long>(written),
                 static_cast<unsigned long>(mapping.start), static_cast<unsigned long>(mapping.end),
                 mapping.permissions.c_str(), mapping.path.c_str());
    for (std::uintptr_t at = mapping.start; at < mapping.end; at += page) {
      std::uint64_t entry = 0;
      if (pread(pagemap, &entry, sizeof entry, static_cast<off_t>(at / page * sizeof entry)) !=
              static_cast<ssize_t>(sizeof entry) ||
          (entry >> 62) == 0) {  // neither present nor swapped
        continue;
      }
      const ssize_t got = pread(memory, buffer, page, static_cast<off_t>(at));
      if (got <= 0 || write(out, buffer, static_cast<std::size_t>(got)) != got) {
        continue;
      }
      written += got;
    }
  }
  std::fclose(index);
  close(out);
  close(pagemap);
  close(memory);
}

void Press() {
  QTest::mouseClick(Form1->Button1, Qt::LeftButton);
}

void CopyAll() {
  Form1->Edit2->setFocus(Qt::TabFocusReason);
  QTest::keyClick(Form1->Edit2, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(Form1->Edit2, Qt::Key_C, Qt::ControlModifier);
}

enum class Scenario { kShown, kUnwipedCopy, kSecondPress };

// The child: the window's life up to the dump; then it ends with 0.
[[noreturn]] void RunWindowAndDump(Scenario scenario) {
  DisableCoreDumps();
  testing::SeededSource first(kFirstSeed);
  testing::SeededSource second(kSecondSeed);
  SetRandomSource(&first);
  TApplication::Instance()->CreateForm(Form1);
  Form1->Show();
  if (!QTest::qWaitForWindowExposed(Form1)) {
    std::_Exit(21);
  }
  for (TCheckBox* box : {Form1->CheckBox1, Form1->CheckBox2, Form1->CheckBox3, Form1->CheckBox4,
                         Form1->CheckBox5, Form1->CheckBox6, Form1->CheckBox7, Form1->CheckBox8}) {
    QTest::mouseClick(box, Qt::LeftButton);
  }
  Form1->Edit1->setText(QStringLiteral("%1").arg(kFirstLength));
  Press();
  if (Form1->Edit2->text().size() != kFirstLength) {
    std::_Exit(22);
  }
  // Shown, scrolled to the end and back (other slices laid out), copied, and converted for a
  // paste into another program.
  Form1->Edit2->repaint();
  Form1->Edit2->setFocus(Qt::MouseFocusReason);
  QTest::keyClick(Form1->Edit2, Qt::Key_End);
  Form1->Edit2->repaint();
  QTest::keyClick(Form1->Edit2, Qt::Key_Home);
  Form1->Edit2->repaint();
  CopyAll();
  if (QGuiApplication::clipboard()->mimeData()->data(QStringLiteral("text/plain")).isEmpty()) {
    std::_Exit(23);
  }
  if (scenario != Scenario::kShown) {
    SetRandomSource(&second);
    Form1->Edit1->setText(QStringLiteral("12"));
    if (scenario == Scenario::kUnwipedCopy) {
      [[maybe_unused]] const QString copy = Form1->Edit2->text().toString();
    }
    Press();
    Form1->Edit2->repaint();
    CopyAll();
    if (Form1->Edit2->text().size() != 12) {
      std::_Exit(24);
    }
  }
  QCoreApplication::processEvents();
  DumpOwnMemory(DumpPath(getppid()));
  std::_Exit(0);
}

// The first password as the window drew it.
std::u16string FirstPassword() {
  const std::u16string alphabet = testing::AllSetsAlphabet();
  testing::SeededSource source(kFirstSeed);
  SecretText password;
  DrawPassword(alphabet, kFirstLength, password, source);
  return std::u16string(password.view());
}

// Where the child's dump holds traces: one line per mapping that has any.
std::vector<std::string> Traces(const std::string& path) {
  const testing::TraceFinder finder(FirstPassword(), kWindow);
  std::vector<std::pair<long long, std::string>> index;
  {
    std::ifstream lines(path + ".txt");
    long long offset = 0;
    for (std::string rest; lines >> offset && std::getline(lines, rest);) {
      index.emplace_back(offset, rest);
    }
  }
  std::vector<std::string> found;
  std::ifstream dump(path, std::ios::binary);
  std::vector<unsigned char> chunk;
  const std::size_t step = std::size_t{16} << 20;
  const std::size_t overlap = finder.longest();
  long long base = 0;
  std::vector<char> bytes(step + overlap);
  std::size_t carried = 0;
  std::string last_region;
  for (;;) {
    dump.read(bytes.data() + carried, static_cast<std::streamsize>(step));
    const auto got = static_cast<std::size_t>(dump.gcount());
    const std::size_t size = carried + got;
    if (size == 0) {
      break;
    }
    const bool end = got < step;
    const std::size_t starts_before = end ? size : size - (overlap - 1);
    for (const std::size_t at :
         finder.Find(reinterpret_cast<const unsigned char*>(bytes.data()), size, starts_before)) {
      const long long offset = base + static_cast<long long>(at);
      std::string region = "?";
      for (const auto& [start, name] : index) {
        if (start <= offset) {
          region = name;
        }
      }
      if (region != last_region) {
        found.push_back(region + " at dump offset " + std::to_string(offset));
        last_region = region;
      }
    }
    if (end) {
      break;
    }
    carried = size - starts_before;
    std::copy(bytes.begin() + static_cast<std::ptrdiff_t>(starts_before),
              bytes.begin() + static_cast<std::ptrdiff_t>(size), bytes.begin());
    base += static_cast<long long>(starts_before);
  }
  return found;
}

class MemoryTraceDeathTest : public ::testing::Test {
 protected:
  void TearDown() override {
    std::remove(DumpPath(getpid()).c_str());
    std::remove((DumpPath(getpid()) + ".txt").c_str());
  }
};

TEST_F(MemoryTraceDeathTest, TheSearchFindsThePasswordWhileItIsShown) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(RunWindowAndDump(Scenario::kShown), ::testing::ExitedWithCode(0), "");
  EXPECT_FALSE(Traces(DumpPath(getpid())).empty());
}

TEST_F(MemoryTraceDeathTest, TheSearchFindsACopyFreedWithoutWiping) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(RunWindowAndDump(Scenario::kUnwipedCopy), ::testing::ExitedWithCode(0), "");
  EXPECT_FALSE(Traces(DumpPath(getpid())).empty());
}

TEST_F(MemoryTraceDeathTest, NoTraceOfThePasswordAfterASecondPress) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(RunWindowAndDump(Scenario::kSecondPress), ::testing::ExitedWithCode(0), "");
  const std::vector<std::string> traces = Traces(DumpPath(getpid()));
  EXPECT_TRUE(traces.empty()) << ::testing::PrintToString(traces);
}

}  // namespace
}  // namespace k3yz
