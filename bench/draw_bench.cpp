// DrawPassword against the kernel's raw getrandom throughput R, measured in the same run.
// The entropy bound for an alphabet with N + 1 draw values is R * 8 / log2(N + 1) characters
// per second; "of_bound" is the share of it that the draw reaches.
#include <benchmark/benchmark.h>
#include <sys/random.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "core/char_sets.h"
#include "core/password_drawer.h"
#include "core/password_drawing.h"
#include "core/random_block.h"
#include "core/random_source.h"
#include "core/secret_text.h"

namespace {

using k3yz::CharSetContent;

constexpr std::size_t kBlockBytes = 64 * 1024;

std::u16string Sets(std::initializer_list<int> indices) {
  std::u16string alphabet;
  for (const int i : indices) {
    alphabet += CharSetContent(i);
  }
  return alphabet;
}

const std::u16string& Alphabet(int which) {
  static const std::u16string kAlphabets[] = {Sets({7}), Sets({1, 2, 3}),
                                              Sets({1, 2, 3, 4, 5, 6, 7, 8})};
  return kAlphabets[which];
}

// Bytes per second of getrandom in 64 KiB calls, over a third of a second, measured again
// right after every benchmark that reports against it: the kernel's speed drifts with the
// machine's load, and a bound from another minute would not be the same run's.
double RawThroughput() {
  std::vector<unsigned char> block(kBlockBytes);
  const auto start = std::chrono::steady_clock::now();
  std::size_t bytes = 0;
  std::chrono::duration<double> elapsed{};
  do {
    if (getrandom(block.data(), block.size(), 0) != static_cast<ssize_t>(block.size())) {
      std::abort();
    }
    bytes += block.size();
    elapsed = std::chrono::steady_clock::now() - start;
  } while (elapsed.count() < 0.33);
  return static_cast<double>(bytes) / elapsed.count();
}

void ReportRate(benchmark::State& state, std::size_t range, std::int64_t length) {
  const auto chars = static_cast<double>(state.iterations()) * static_cast<double>(length);
  const double raw = RawThroughput();
  state.counters["R_MBps"] = raw / 1e6;
  state.counters["chars_per_s"] = benchmark::Counter(chars, benchmark::Counter::kIsRate);
  state.counters["bound_chars_per_s"] = raw * 8 / std::log2(static_cast<double>(range));
  state.counters["of_bound"] =
      benchmark::Counter(chars / state.counters["bound_chars_per_s"], benchmark::Counter::kIsRate);
}

void BM_RawGetrandom(benchmark::State& state) {
  std::vector<unsigned char> block(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    if (getrandom(block.data(), block.size(), 0) != static_cast<ssize_t>(block.size())) {
      state.SkipWithError("getrandom failed");
    }
    benchmark::DoNotOptimize(block.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_RawGetrandom)->Arg(16)->Arg(4096)->Arg(kBlockBytes);

void BM_DrawPassword(benchmark::State& state) {
  const std::u16string& alphabet = Alphabet(static_cast<int>(state.range(0)));
  const auto length = static_cast<std::int32_t>(state.range(1));
  k3yz::SystemRandomSource source;
  for (auto _ : state) {
    k3yz::SecretText password;
    k3yz::DrawPassword(alphabet, length, password, source);
    benchmark::DoNotOptimize(password.data());
  }
  ReportRate(state, alphabet.size() + 1, length);
  state.SetLabel("N+1=" + std::to_string(alphabet.size() + 1));
}
BENCHMARK(BM_DrawPassword)->ArgsProduct({{0, 1, 2}, {10, 1000000}});

// DrawPassword's steps with the drawer's portable path only, so that the vector kernel's gain is
// read in the same run: the secret text made, one drawer, a block of at most 64 KiB asking only
// for the words it needs.
void DrawPortably(const std::u16string& alphabet, std::size_t length, k3yz::SecretText& password,
                  k3yz::RandomSource& source) {
  password = k3yz::SecretText::OfLength(length);
  const k3yz::PasswordDrawer drawer(alphabet, length, k3yz::PasswordDrawer::Kernel::kPortable);
  std::vector<std::uint64_t> storage(
      std::min(drawer.WordsWithoutRejection(length), kBlockBytes / sizeof(std::uint64_t)));
  k3yz::RandomBlock block(source, storage, k3yz::RandomBlock::Refill::kAsked);
  drawer.Draw(std::span<char16_t>(password.data(), length), block);
}

void BM_DrawPasswordPortable(benchmark::State& state) {
  const std::u16string& alphabet = Alphabet(static_cast<int>(state.range(0)));
  const auto length = static_cast<std::size_t>(state.range(1));
  k3yz::SystemRandomSource source;
  for (auto _ : state) {
    k3yz::SecretText password;
    DrawPortably(alphabet, length, password, source);
    benchmark::DoNotOptimize(password.data());
  }
  ReportRate(state, alphabet.size() + 1, state.range(1));
  state.SetLabel("N+1=" + std::to_string(alphabet.size() + 1));
}
BENCHMARK(BM_DrawPasswordPortable)->ArgsProduct({{0, 1, 2}, {1000000}});

// Many short passwords as the command line is to draw them: one drawer set up for the alphabet
// and one 64 KiB block of the kernel's words shared by all, wiped word by word as used.
// 10^6 passwords of 10 characters an iteration; BM_DrawPassword/A/10 is one at a time.
void BM_ManyShortPasswords(benchmark::State& state) {
  const std::u16string& alphabet = Alphabet(static_cast<int>(state.range(0)));
  constexpr std::int64_t kPasswords = 1000000;
  constexpr std::size_t kLength = 10;
  const k3yz::PasswordDrawer drawer(alphabet, kPasswords * kLength);
  k3yz::SystemRandomSource source;
  std::vector<std::uint64_t> storage(kBlockBytes / sizeof(std::uint64_t));
  k3yz::RandomBlock block(source, storage, k3yz::RandomBlock::Refill::kWhole);
  std::u16string password(kLength, u'\0');
  for (auto _ : state) {
    for (std::int64_t n = 0; n < kPasswords; ++n) {
      drawer.Draw(password, block);
      benchmark::DoNotOptimize(password.data());
    }
  }
  state.counters["passwords_per_s"] = benchmark::Counter(
      static_cast<double>(state.iterations() * kPasswords), benchmark::Counter::kIsRate);
  ReportRate(state, alphabet.size() + 1, kPasswords * static_cast<std::int64_t>(kLength));
  state.SetLabel("N+1=" + std::to_string(alphabet.size() + 1));
}
BENCHMARK(BM_ManyShortPasswords)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The same passwords as the command line draws them now: laid out in rounds of 744 in one
// buffer (each followed by a unit left for its line end), four drawn side by side
// (PasswordDrawer::DrawEach).
void BM_ManyShortPasswordsSideBySide(benchmark::State& state) {
  const std::u16string& alphabet = Alphabet(static_cast<int>(state.range(0)));
  constexpr std::int64_t kPasswords = 1000000;
  constexpr std::size_t kLength = 10;
  constexpr std::size_t kRound = 8192 / (kLength + 1);
  const k3yz::PasswordDrawer drawer(alphabet, kPasswords * kLength);
  k3yz::SystemRandomSource source;
  std::vector<std::uint64_t> storage(kBlockBytes / sizeof(std::uint64_t));
  k3yz::RandomBlock block(source, storage, k3yz::RandomBlock::Refill::kWhole);
  std::u16string passwords(kRound * (kLength + 1), u'\n');
  for (auto _ : state) {
    for (std::int64_t left = kPasswords; left > 0;) {
      const auto round = static_cast<std::size_t>(std::min<std::int64_t>(left, kRound));
      std::size_t done = 0;
      drawer.DrawEach(std::span(passwords).first(round * (kLength + 1)), kLength, kLength + 1,
                      block, done);
      benchmark::DoNotOptimize(passwords.data());
      left -= static_cast<std::int64_t>(round);
    }
  }
  state.counters["passwords_per_s"] = benchmark::Counter(
      static_cast<double>(state.iterations() * kPasswords), benchmark::Counter::kIsRate);
  ReportRate(state, alphabet.size() + 1, kPasswords * static_cast<std::int64_t>(kLength));
  state.SetLabel("N+1=" + std::to_string(alphabet.size() + 1));
}
BENCHMARK(BM_ManyShortPasswordsSideBySide)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The draw's own work: DrawPassword on words copied from a pool drawn once, so that the
// kernel's time is left out. Its time per character plus the kernel's (R and the words the
// draw takes) is what BM_DrawPassword costs.
class PoolSource final : public k3yz::RandomSource {
 public:
  PoolSource() : pool_(1 << 20) { k3yz::SystemRandomSource().Fill(pool_); }
  void Fill(std::span<std::uint64_t> words) override {
    for (std::size_t done = 0; done < words.size();) {
      const std::size_t count = std::min(words.size() - done, pool_.size() - next_);
      std::copy_n(pool_.data() + next_, count, words.data() + done);
      done += count;
      next_ = (next_ + count) % pool_.size();
    }
  }

 private:
  std::vector<std::uint64_t> pool_;
  std::size_t next_ = 0;
};

void BM_DrawFromMemory(benchmark::State& state) {
  const std::u16string& alphabet = Alphabet(static_cast<int>(state.range(0)));
  const auto length = static_cast<std::int32_t>(state.range(1));
  PoolSource source;
  for (auto _ : state) {
    k3yz::SecretText password;
    k3yz::DrawPassword(alphabet, length, password, source);
    benchmark::DoNotOptimize(password.data());
  }
  ReportRate(state, alphabet.size() + 1, length);
  state.SetLabel("N+1=" + std::to_string(alphabet.size() + 1));
}
BENCHMARK(BM_DrawFromMemory)->ArgsProduct({{0, 1, 2}, {10, 1000000}});

void BM_DrawFromMemoryPortable(benchmark::State& state) {
  const std::u16string& alphabet = Alphabet(static_cast<int>(state.range(0)));
  const auto length = static_cast<std::size_t>(state.range(1));
  PoolSource source;
  for (auto _ : state) {
    k3yz::SecretText password;
    DrawPortably(alphabet, length, password, source);
    benchmark::DoNotOptimize(password.data());
  }
  ReportRate(state, alphabet.size() + 1, state.range(1));
  state.SetLabel("N+1=" + std::to_string(alphabet.size() + 1));
}
BENCHMARK(BM_DrawFromMemoryPortable)->ArgsProduct({{0, 1, 2}, {1000000}});

// What the look-ups alone cost, the floor under the draw's own work: a password of about 10^6
// characters written from a table of `chunk` characters an entry (8, 4 or 2 bytes) like the
// drawer's, by values already drawn (4096 of them, over and over), a value, an entry and a store
// at a time as the vector kernel does.
template <class Entry, int kChunk>
void LookUpsAlone(benchmark::State& state, const std::u16string& alphabet) {
  constexpr int chunk = kChunk;
  std::u16string singles(1, alphabet.front());
  singles += alphabet;
  const std::size_t range = singles.size();
  std::size_t entries = 1;
  for (int i = 0; i < chunk; ++i) {
    entries *= range;
  }
  std::vector<Entry> table(entries);
  for (std::size_t value = 0; value < entries; ++value) {
    std::uint64_t entry = 0;
    for (std::size_t rest = value, i = 0; i < static_cast<std::size_t>(chunk); ++i, rest /= range) {
      entry = entry << 16 | singles[rest % range];
    }
    table[value] = static_cast<Entry>(entry);
  }
  std::vector<std::uint64_t> random(2048);
  k3yz::SystemRandomSource().Fill(random);
  std::vector<std::uint32_t> values;
  for (const std::uint64_t word : random) {
    values.push_back(static_cast<std::uint32_t>(word % entries));
    values.push_back(static_cast<std::uint32_t>((word >> 32) % entries));
  }
  const std::size_t per_pass = values.size() * static_cast<std::size_t>(chunk);
  const std::size_t passes = 1000000 / per_pass;
  std::u16string password(passes * per_pass + 4, u'\0');
  for (auto _ : state) {
    char16_t* out = password.data();
    for (std::size_t pass = 0; pass < passes; ++pass) {
      for (const std::uint32_t value : values) {
        std::memcpy(out, &table[value], sizeof(Entry));
        out += chunk;
      }
    }
    benchmark::DoNotOptimize(password.data());
  }
  ReportRate(state, range, static_cast<std::int64_t>(passes * per_pass));
  state.SetLabel("N+1=" + std::to_string(range) + ", " + std::to_string(chunk) + " a look-up");
}

void BM_LookUpsAlone(benchmark::State& state) {
  const std::u16string& alphabet = Alphabet(static_cast<int>(state.range(0)));
  const auto chunk = static_cast<int>(state.range(1));
  if (chunk == 3) {
    LookUpsAlone<std::uint64_t, 3>(state, alphabet);
  } else if (chunk == 2) {
    LookUpsAlone<std::uint32_t, 2>(state, alphabet);
  } else {
    LookUpsAlone<char16_t, 1>(state, alphabet);
  }
}
// The vector kernel's tables (three characters for 11, two for 129 and 274), and single
// characters for 274.
BENCHMARK(BM_LookUpsAlone)->Args({0, 3})->Args({1, 2})->Args({2, 2})->Args({2, 1});

// Setting a drawer up for a password of 10^6 characters: its tables, for the vector kernel (0)
// or the portable path (1).
void BM_DrawerSetUp(benchmark::State& state) {
  const std::u16string& alphabet = Alphabet(static_cast<int>(state.range(0)));
  const auto kernel = state.range(1) == 0 ? k3yz::PasswordDrawer::Kernel::kFastest
                                          : k3yz::PasswordDrawer::Kernel::kPortable;
  for (auto _ : state) {
    const k3yz::PasswordDrawer drawer(alphabet, 1000000, kernel);
    benchmark::DoNotOptimize(&drawer);
  }
  state.SetLabel("N+1=" + std::to_string(alphabet.size() + 1));
}
BENCHMARK(BM_DrawerSetUp)->ArgsProduct({{0, 1, 2}, {0, 1}})->Unit(benchmark::kMicrosecond);

// Peer: one 32-bit word per character (Lemire's draw without batching), blocks of 64 KiB.
void BM_OneWordPerCharacter(benchmark::State& state) {
  const std::u16string& alphabet = Alphabet(static_cast<int>(state.range(0)));
  const auto length = static_cast<std::size_t>(state.range(1));
  const auto range = static_cast<std::uint32_t>(alphabet.size() + 1);
  const std::uint32_t threshold = static_cast<std::uint32_t>(0u - range) % range;
  std::vector<std::uint32_t> block(kBlockBytes / 4);
  for (auto _ : state) {
    std::u16string password(length, u'\0');
    std::size_t done = 0;
    std::size_t used = block.size();
    while (done < length) {
      if (used == block.size()) {
        // Refill only what is still needed, at the end of the block.
        const std::size_t want = std::min(block.size(), length - done);
        used = block.size() - want;
        if (getrandom(block.data() + used, want * 4, 0) != static_cast<ssize_t>(want * 4)) {
          state.SkipWithError("getrandom failed");
          return;
        }
      }
      const std::uint64_t m = std::uint64_t{block[used++]} * range;
      if (static_cast<std::uint32_t>(m) < threshold) {
        continue;
      }
      const auto k = static_cast<std::size_t>(m >> 32);
      password[done++] = alphabet[k == 0 ? 0 : k - 1];
    }
    benchmark::DoNotOptimize(password.data());
  }
  ReportRate(state, range, state.range(1));
}
BENCHMARK(BM_OneWordPerCharacter)->ArgsProduct({{0, 1, 2}, {10, 1000000}});

}  // namespace

BENCHMARK_MAIN();
