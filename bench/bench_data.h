// Shared inputs of the benchmarks: reproducible random data (fixed seeds), so that both
// sides of every comparison see the same numbers.
#ifndef REZARIZEDE_BENCH_DATA_H
#define REZARIZEDE_BENCH_DATA_H

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <random>

namespace benchdata {

// Operations per timed batch for the small cases: large enough that the timer's own cost
// disappears, small enough that inputs and outputs stay in the second-level cache.
constexpr std::size_t kBatch = 4096;
// Points and rays of the "1M" cases.
constexpr std::size_t kMillion = 1000000;

class Random {
 public:
  explicit Random(std::uint64_t seed) : engine_(seed) {}
  double uniform(double lo, double hi) {
    return std::uniform_real_distribution<double>(lo, hi)(engine_);
  }
  // A unit vector, uniform on the sphere.
  void unitVector(double& x, double& y, double& z) {
    double len = 0.0;
    do {
      x = uniform(-1.0, 1.0);
      y = uniform(-1.0, 1.0);
      z = uniform(-1.0, 1.0);
      len = std::sqrt(x * x + y * y + z * z);
    } while (len < 0.1 || len > 1.0);
    x /= len;
    y /= len;
    z /= len;
  }
  // A unit quaternion (w, x, y, z), uniform on the 3-sphere.
  void unitQuaternion(double q[4]) {
    double len = 0.0;
    do {
      for (int k = 0; k < 4; ++k) {
        q[k] = uniform(-1.0, 1.0);
      }
      len = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
    } while (len < 0.1 || len > 1.0);
    for (int k = 0; k < 4; ++k) {
      q[k] /= len;
    }
  }

 private:
  std::mt19937_64 engine_;
};

// Reports a batch-sized step per iteration, so that items_per_second is operations per
// second and its inverse the time per operation.
inline void countItems(benchmark::State& state, std::size_t perIteration) {
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(perIteration));
}

}  // namespace benchdata

#endif  // REZARIZEDE_BENCH_DATA_H
