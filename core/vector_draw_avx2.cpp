// The vector kernels for x86-64 processors with AVX2, chosen at run time: the rest of the
// program is built for any x86-64 and this file's functions run only where the processor has
// AVX2 (FindVectorDrawKernel asks it).
#include "core/vector_draw.h"

#include <immintrin.h>

#include <cstring>
#include <limits>

#include "core/secure_wipe.h"

namespace k3yz {
namespace {

using Word = std::uint64_t;

// Groups in flight: the fractions of group i + 2 are split while group i's characters are
// looked up, so that the look-ups read products stored two groups earlier instead of waiting
// for the stores just made.
constexpr std::size_t kDepth = 3;
// Products of one group: at most 8 fractions of at most 9 steps.
constexpr std::size_t kMaxProducts = 72;

#define K3YZ_AVX2 __attribute__((target("avx2")))

// One step of a fraction: its product by `multiplier`, stored; the lower half goes on.
K3YZ_AVX2 inline void Step(__m256i& fraction, __m256i multiplier, __m256i*& out) {
  fraction = _mm256_mul_epu32(fraction, multiplier);
  _mm256_store_si256(out++, fraction);
}

// A kernel for look-ups of G characters, fractions of S look-ups of G and T single ones (S * G
// + T digits), F fractions a batch, the last of L digits.
template <int G, int S, int T, int F, int L>
struct Kernel {
  static constexpr int kLastChunks = L / G;
  static constexpr int kLastSingles = L % G;
  static constexpr std::size_t kProducts =
      static_cast<std::size_t>((F - 1) * (S + T) + kLastChunks + kLastSingles);
  static_assert(kProducts <= kMaxProducts);

  // The split of one group of four pairs, a fraction at a time, so that it can be spread among
  // another group's look-ups (the processor then works at both at once).
  struct Splitter {
    __m256i x3, x2, x1, x0;  // the limbs of X, each in the lower half of its lane
    __m256i* out;

    // Starts on four pairs; the products go to `products`.
    K3YZ_AVX2 void Begin(const Word* words, __m256i* products) {
      const __m256i first = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(words));
      const __m256i second = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(words + 4));
      const __m256i high = _mm256_unpacklo_epi64(first, second);  // highs of pairs 0, 2, 1, 3
      const __m256i low = _mm256_unpackhi_epi64(first, second);
      x3 = _mm256_srli_epi64(high, 32);
      x2 = high;
      x1 = _mm256_srli_epi64(low, 32);
      x0 = low;
      out = products;
    }

    // Splits off fraction i and stores its steps' products (the look-up's value in the upper
    // half of each lane).
    K3YZ_AVX2 void Fraction(int i, const VectorDrawShape& shape) {
      const __m256i chunk = _mm256_set1_epi64x(static_cast<long long>(shape.chunk_multiplier));
      const __m256i range = _mm256_set1_epi64x(static_cast<long long>(shape.range));
      const __m256i m = _mm256_set1_epi64x(
          static_cast<long long>(shape.multipliers[static_cast<std::size_t>(i)]));
      const __m256i p0 = _mm256_mul_epu32(x0, m);
      const __m256i p1 = _mm256_mul_epu32(x1, m);
      const __m256i p2 = _mm256_mul_epu32(x2, m);
      const __m256i p3 = _mm256_mul_epu32(x3, m);
      // s_k carries the product up: X * m = (s3 << 96) + (lower halves of s2, s1, p0).
      const __m256i s1 = _mm256_add_epi64(p1, _mm256_srli_epi64(p0, 32));
      const __m256i s2 = _mm256_add_epi64(p2, _mm256_srli_epi64(s1, 32));
      const __m256i s3 = _mm256_add_epi64(p3, _mm256_srli_epi64(s2, 32));
      if (i + 1 == F && (L == 1 || L == G)) {
        // A last fraction of one look-up: its value is floor(X * m / 2^128), the upper half of
        // s3, with no fraction to expand.
        _mm256_store_si256(out++, s3);
        x3 = s3;
        x2 = s2;
        x1 = s1;
        x0 = p0;
        return;
      }
      // g = x3 + c: the carry is the upper half of s3 less that of p3.
      __m256i fraction = _mm256_sub_epi64(_mm256_add_epi64(x3, _mm256_srli_epi64(s3, 32)),
                                          _mm256_srli_epi64(p3, 32));
      x3 = s3;
      x2 = s2;
      x1 = s1;
      x0 = p0;
      if (i + 1 < F) {
        for (int s = 0; s < S; ++s) {
          Step(fraction, chunk, out);
        }
        for (int s = 0; s < T; ++s) {
          Step(fraction, range, out);
        }
      } else {
        for (int s = 0; s < kLastChunks; ++s) {
          Step(fraction, chunk, out);
        }
        for (int s = 0; s < kLastSingles; ++s) {
          Step(fraction, range, out);
        }
      }
    }

    // After the last fraction: the acceptance of the four pairs as bits 0 to 3 (pairs 0, 2, 1,
    // 3: the lanes' order), X * M mod 2^128 >= threshold as signed comparisons of the halves
    // with the top bit flipped. The upper half decides all but about one pair in 2^64.
    K3YZ_AVX2 int Accepted(const VectorDrawShape& shape) const {
      const __m256i lower32 = _mm256_set1_epi64x(0xFFFFFFFF);
      const __m256i flip = _mm256_set1_epi64x(std::numeric_limits<long long>::min());
      const __m256i upper = _mm256_xor_si256(
          _mm256_or_si256(_mm256_slli_epi64(x3, 32), _mm256_and_si256(x2, lower32)), flip);
      const __m256i upper_threshold =
          _mm256_xor_si256(_mm256_set1_epi64x(static_cast<long long>(shape.threshold_high)), flip);
      int accepted =
          _mm256_movemask_pd(_mm256_castsi256_pd(_mm256_cmpgt_epi64(upper, upper_threshold)));
      if (accepted != 0xF) {
        const __m256i lower = _mm256_xor_si256(
            _mm256_or_si256(_mm256_slli_epi64(x1, 32), _mm256_and_si256(x0, lower32)), flip);
        const __m256i lower_threshold =
            _mm256_xor_si256(_mm256_set1_epi64x(static_cast<long long>(shape.threshold_low)), flip);
        const __m256i lower_below = _mm256_cmpgt_epi64(lower_threshold, lower);
        const __m256i equal_upper = _mm256_cmpeq_epi64(upper, upper_threshold);
        accepted |=
            _mm256_movemask_pd(_mm256_castsi256_pd(_mm256_andnot_si256(lower_below, equal_upper)));
      }
      return accepted;
    }
  };

  // Writes the batch of lane `lane` of a group (0 to 3: pairs 0, 2, 1, 3) from the group's
  // products. A look-up of three characters stores four, the fourth overwritten by the next
  // look-up; the last fraction's are stored exactly, so nothing beyond the batch is written.
  static void LookUp(const __m256i* products, char16_t* out, const VectorDrawShape& shape,
                     std::size_t lane) {
    const auto* values = reinterpret_cast<const std::uint32_t*>(products);
    const auto batch = static_cast<std::size_t>(shape.batch);
    const auto digits = static_cast<std::size_t>(shape.fraction_digits);
    const char16_t* const singles = shape.singles;
    const std::uint32_t* const pairs = shape.pairs;
    const std::uint64_t* const triples = shape.triples;
    constexpr std::size_t kBatchOfLane[4] = {0, 2, 1, 3};
    const auto put = [&](char16_t* at, std::uint32_t value, int characters) {
      if (G == 3) {
        const std::uint64_t entry = triples[value];
        std::memcpy(at, &entry, static_cast<std::size_t>(characters) * sizeof(char16_t));
      } else if (G == 2) {
        const std::uint32_t entry = pairs[value];
        std::memcpy(at, &entry, sizeof entry);
      } else {
        *at = singles[value];
      }
    };
    char16_t* p = out + kBatchOfLane[lane] * batch;
    // The value of lane `lane` in product k is 32-bit word 8 * k + 2 * lane + 1.
    const std::uint32_t* v = values + 2 * lane + 1;
#pragma GCC unroll 8
    for (int i = 0; i + 1 < F; ++i, p += digits) {
      int s = 0;
      if constexpr (G == 2) {
        // Two pairs in one store.
#pragma GCC unroll 8
        for (; s + 1 < S; s += 2, v += 16) {
          const std::uint64_t entries = pairs[v[0]] | std::uint64_t{pairs[v[8]]} << 32;
          std::memcpy(p + 2 * s, &entries, sizeof entries);
        }
      }
#pragma GCC unroll 8
      for (; s < S; ++s, v += 8) {
        put(p + G * s, *v, G == 3 ? 4 : G);
      }
#pragma GCC unroll 8
      for (int t = 0; t < T; ++t, v += 8) {
        p[G * S + t] = singles[*v];
      }
    }
#pragma GCC unroll 8
    for (int s = 0; s < kLastChunks; ++s, v += 8) {
      put(p + G * s, *v, G);
    }
#pragma GCC unroll 8
    for (int s = 0; s < kLastSingles; ++s, v += 8) {
      p[G * kLastChunks + s] = singles[*v];
    }
  }

  // The kernel itself (see VectorDrawKernel).
  K3YZ_AVX2 static std::size_t Draw(const Word* words, std::size_t groups, char16_t* out,
                                    const VectorDrawShape& shape) {
    alignas(32) __m256i products[kDepth][kProducts];
    int accepted[kDepth];
    const std::size_t group_characters = 4 * static_cast<std::size_t>(shape.batch);
    Splitter splitter;
    for (std::size_t g = 0; g < kDepth - 1 && g < groups; ++g) {
      splitter.Begin(words + 8 * g, products[g]);
      for (int i = 0; i < F; ++i) {
        splitter.Fraction(i, shape);
      }
      accepted[g] = splitter.Accepted(shape);
    }
    std::size_t drawn = 0;  // groups looked up
    for (; drawn < groups; ++drawn) {
      // Group drawn + kDepth - 1 is split among group drawn's look-ups.
      const std::size_t next = drawn + kDepth - 1;
      const bool split = next < groups;
      if (accepted[drawn % kDepth] != 0xF) {
        break;
      }
      const __m256i* looked = products[drawn % kDepth];
      char16_t* const batches = out + drawn * group_characters;
      if (split) {
        splitter.Begin(words + 8 * next, products[next % kDepth]);
      }
#pragma GCC unroll 8
      for (int i = 0; i < (F > 4 ? F : 4); ++i) {
        if (i < 4) {
          LookUp(looked, batches, shape, static_cast<std::size_t>(i));
        }
        if (split && i < F) {
          splitter.Fraction(i, shape);
        }
      }
      if (split) {
        accepted[next % kDepth] = splitter.Accepted(shape);
      }
    }
    SecureWipe(products, sizeof products);
    return drawn;
  }
};

struct Covered {
  int chunk, steps, singles, fractions, last;
  VectorDrawKernel kernel;
};

template <int G, int S, int T, int F, int L>
constexpr Covered Cover() {
  return {G, S, T, F, L, &Kernel<G, S, T, F, L>::Draw};
}

// The shapes of the window's alphabets (every choice of the eight sets, N + 1 from 11 to 274)
// with the look-ups PasswordDrawer chooses for long passwords.
constexpr Covered kCovered[] = {
    Cover<3, 3, 0, 5, 1>(),  // 11: 37 = 4 x 9 + 1
    Cover<2, 3, 0, 5, 2>(),  // 27
    Cover<2, 3, 0, 5, 1>(),  // 32
    Cover<2, 3, 0, 4, 6>(),  // 33
    Cover<2, 3, 0, 4, 5>(),  // 37
    Cover<2, 2, 1, 5, 2>(),  // 42
    Cover<2, 2, 1, 5, 3>(),  // 43
    Cover<2, 2, 1, 5, 1>(),  // 53 to 64
    Cover<2, 2, 1, 4, 5>(),  // 63 to 74
    Cover<2, 2, 1, 4, 4>(),  // 75 to 84
    Cover<2, 2, 0, 5, 3>(),  // 85 to 97
    Cover<2, 2, 0, 5, 2>(),  // 100 to 138
    Cover<2, 2, 0, 5, 1>(),  // 120 to 170: 129, 17 = 4 x 4 + 1
    Cover<2, 2, 0, 4, 4>(),  // 159 to 217
    Cover<2, 2, 0, 4, 3>(),  // 222 to 248
    Cover<2, 1, 1, 5, 3>(),  // 264, 274: 15 = 5 x 3
};

}  // namespace

VectorDrawKernel FindVectorDrawKernel(const VectorDrawShape& shape) {
  if (!__builtin_cpu_supports("avx2")) {
    return nullptr;
  }
  const int steps = shape.fraction_digits / shape.chunk;
  const int singles = shape.fraction_digits % shape.chunk;
  for (const Covered& covered : kCovered) {
    if (covered.chunk == shape.chunk && covered.steps == steps && covered.singles == singles &&
        covered.fractions == shape.fractions && covered.last == shape.last_digits) {
      return covered.kernel;
    }
  }
  return nullptr;
}

}  // namespace k3yz
