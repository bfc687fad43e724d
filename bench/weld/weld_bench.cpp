// Welding speed: the spatial index against meshoptimizer's exact-duplicate remap on
// 2,000,000 vertices, against the one-by-one comparison on 10,000 to 40,000, and on
// inputs built to be slow for a grid index against random input of the same size.
// Prints the median, min and max of several runs of each; also checks that the
// numberings agree.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include <meshoptimizer.h>

#include "bench/support/timing.h"
#include "glm/internal.h"
#include "tests/support/fixed_cell_hash.h"

namespace {

using varnel_bench::timeRuns;
using varnel_bench::Timing;

// n distinct random positions, each twice, in shuffled order; 1-based like the library.
std::vector<float> duplicatedPositions(size_t distinct, uint32_t seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::vector<float> points(3 * distinct);
    for (float& f : points) f = unit(rng);
    std::vector<uint32_t> order(2 * distinct);
    for (size_t i = 0; i < order.size(); ++i) order[i] = uint32_t(i / 2);
    std::shuffle(order.begin(), order.end(), rng);
    std::vector<float> vectors(3 * (order.size() + 1), 0.0f);
    for (size_t i = 0; i < order.size(); ++i)
        std::memcpy(&vectors[3 * (i + 1)], &points[3 * order[i]], 3 * sizeof(float));
    return vectors;
}

// n random positions in [-1, 1], shuffled as they come.
std::vector<float> randomPositions(size_t n, uint32_t seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::vector<float> vectors(3 * (n + 1), 0.0f);
    for (size_t i = 3; i < vectors.size(); ++i) vectors[i] = unit(rng);
    return vectors;
}

// n positions at the centres of distinct cells that the fixed cell hash sends to a
// handful of buckets (the table holds 2n buckets or more), in shuffled order: every
// lookup walks a bucket of thousands of vectors none of which is near.
std::vector<float> collidingPositions(size_t n, float epsilon) {
    uint64_t buckets = 16;
    while (buckets < 2 * n) buckets *= 2;
    const uint64_t mask = buckets - 1;
    const uint64_t targets = 32;  // buckets 0 .. targets-1
    std::vector<float> points;
    for (int64_t cx = 0; points.size() < 3 * n; ++cx)
        for (int64_t cy = 0; cy < 1024 && points.size() < 3 * n; ++cy)
            for (int64_t cz = 0; cz < 1024 && points.size() < 3 * n; ++cz)
                if (fixture::fixedCellBucket(cx, cy, cz, mask) < targets)
                    for (int64_t c : {cx, cy, cz})
                        points.push_back(float((double(c) + 0.5) * 8.0 * double(epsilon)));
    std::vector<uint32_t> order(n);
    for (size_t i = 0; i < n; ++i) order[i] = uint32_t(i);
    std::shuffle(order.begin(), order.end(), std::mt19937(7));
    std::vector<float> vectors(3 * (n + 1), 0.0f);
    for (size_t i = 0; i < n; ++i)
        std::memcpy(&vectors[3 * (i + 1)], &points[3 * order[i]], 3 * sizeof(float));
    return vectors;
}

// n points of a cubic lattice whose spacing is just over epsilon, in shuffled order:
// nothing merges, and every neighbourhood holds as many kept vectors as it can.
std::vector<float> latticePositions(size_t n, float epsilon) {
    size_t side = 1;
    while (side * side * side < n) ++side;
    const double spacing = 1.0001 * double(epsilon);
    std::vector<uint32_t> order(n);
    for (size_t i = 0; i < n; ++i) order[i] = uint32_t(i);
    std::shuffle(order.begin(), order.end(), std::mt19937(8));
    std::vector<float> vectors(3 * (n + 1), 0.0f);
    for (size_t i = 0; i < n; ++i) {
        size_t k = order[i];
        vectors[3 * (i + 1)] = float(double(k % side) * spacing);
        vectors[3 * (i + 1) + 1] = float(double(k / side % side) * spacing);
        vectors[3 * (i + 1) + 2] = float(double(k / side / side) * spacing);
    }
    return vectors;
}

// The welding as first stated: each vector against every kept one.
uint32_t quadraticWeld(const float* vectors, uint32_t count, float epsilon, uint32_t* numbers,
                       float* kept) {
    uint32_t m = 0;
    for (uint32_t i = 1; i <= count; ++i) {
        const float* v = &vectors[3 * size_t(i)];
        uint32_t number = 0;
        for (uint32_t j = 1; j <= m && number == 0; ++j)
            if (glm_detail::_glmEqualWithin(v, &kept[3 * size_t(j)], epsilon)) number = j;
        if (number == 0) {
            number = ++m;
            std::memcpy(&kept[3 * size_t(m)], v, 3 * sizeof(float));
        }
        numbers[i] = number;
    }
    return m;
}

// Runs _glmMergeVectors on a fresh copy each time, the copy outside the clock; returns
// the numbering of the last run (from the x components).
Timing timeMergeVectors(const std::vector<float>& input, float epsilon, int runs,
                        std::vector<uint32_t>* numbers, uint32_t* keptcount) {
    uint32_t count = uint32_t(input.size() / 3 - 1);
    std::vector<float> work;
    std::vector<double> samples;
    for (int r = 0; r < runs; ++r) {
        work = input;
        uint32_t n = count;
        const varnel_bench::Clock::time_point start = varnel_bench::Clock::now();
        float* kept = glm_detail::_glmMergeVectors(work.data(), &n, epsilon);
        samples.push_back(varnel_bench::elapsedMs(start));
        std::free(kept);
        *keptcount = n;
    }
    numbers->assign(count, 0);
    for (uint32_t i = 1; i <= count; ++i) (*numbers)[i - 1] = uint32_t(work[3 * size_t(i)]);
    return varnel_bench::summarize(std::move(samples));
}

// "median (min-max)" in milliseconds, in a column of the given width.
void printMs(const Timing& t, int width, int decimals) {
    char text[96];
    std::snprintf(text, sizeof text, "%.*f (%.*f-%.*f)", decimals, t.median, decimals, t.min,
                  decimals, t.max);
    std::printf(" %*s", width, text);
}

}  // namespace

int main() {
    const float epsilon = 1e-6f;
    const int runs = 5;
    const int column = 26;

    std::printf("welding, epsilon %g, median (min-max) of %d runs\n\n", double(epsilon), runs);
    std::printf("%-44s %12s %*s\n", "case", "vertices", column, "ms");

    {
        std::vector<float> input = duplicatedPositions(1000000, 1);
        size_t count = input.size() / 3 - 1;
        std::vector<unsigned int> remap(count);
        size_t unique = 0;
        // Run by run side by side, so that a busy spell of the machine falls on both; the
        // ratio is also taken run by run. Eleven runs: this is the row the goal is read from.
        const int pairs = 11;
        std::vector<double> meshoptMs, oursMs, ratios;
        std::vector<uint32_t> numbers;
        uint32_t kept = 0;
        for (int r = 0; r < pairs; ++r) {
            const varnel_bench::Clock::time_point start = varnel_bench::Clock::now();
            unique = meshopt_generateVertexRemap(remap.data(), nullptr, count, &input[3], count,
                                                 3 * sizeof(float));
            meshoptMs.push_back(varnel_bench::elapsedMs(start));
            oursMs.push_back(timeMergeVectors(input, epsilon, 1, &numbers, &kept).median);
            ratios.push_back(oursMs.back() / meshoptMs.back());
        }
        const Timing meshopt = varnel_bench::summarize(meshoptMs);
        const Timing ours = varnel_bench::summarize(oursMs);
        const double ratio = varnel_bench::summarize(ratios).median;
        bool same = unique == kept;
        for (size_t i = 0; i < count && same; ++i) same = numbers[i] == remap[i] + 1;
        std::printf("%-44s %12zu", "meshopt_generateVertexRemap (exact duplicates)", count);
        printMs(meshopt, column, 1);
        std::printf("\n%-44s %12zu", "_glmMergeVectors (spatial index)", count);
        printMs(ours, column, 1);
        std::printf(
            "\n  same numbering: %s; %d runs each, ratio of medians %.2f, run by run %.2f\n",
            same ? "yes" : "NO", pairs, ours.median / meshopt.median, ratio);
        std::printf("goal: within 1.0x meshopt_generateVertexRemap on exact duplicates: %s\n\n",
                    ratio <= 1.0 ? "met" : "NOT MET");
        if (!same) return 1;
    }

    std::printf("growth, exact duplicates:\n%-44s %12s %*s %*s\n", "", "vertices", column,
                "meshopt ms", column, "ours ms");
    for (size_t distinct : {125000, 250000, 500000, 1000000}) {
        std::vector<float> input = duplicatedPositions(distinct, 2);
        size_t count = 2 * distinct;
        std::vector<unsigned int> remap(count);
        Timing meshopt = timeRuns(runs, [&] {
            meshopt_generateVertexRemap(remap.data(), nullptr, count, &input[3], count,
                                        3 * sizeof(float));
        });
        std::vector<uint32_t> numbers;
        uint32_t kept = 0;
        Timing ours = timeMergeVectors(input, epsilon, runs, &numbers, &kept);
        std::printf("%-44s %12zu", "", count);
        printMs(meshopt, column, 1);
        printMs(ours, column, 1);
        std::printf("  (%.0f ns per vertex, ratio %.2f)\n", ours.median * 1e6 / count,
                    ours.median / meshopt.median);
    }
    std::printf("\n");

    {
        // Near duplicates: every other vertex moved by up to a tenth of epsilon per axis.
        const float near = 1e-3f;
        std::vector<float> input = duplicatedPositions(1000000, 4);
        std::mt19937 rng(5);
        std::uniform_real_distribution<float> jitter(-0.1f * near, 0.1f * near);
        size_t count = input.size() / 3 - 1;
        std::vector<uint32_t> numbers;
        uint32_t kept = 0;
        for (size_t i = 1; i <= count; ++i)
            if (i % 2 == 0)
                for (int a = 0; a < 3; ++a) input[3 * i + a] += jitter(rng);
        Timing ours = timeMergeVectors(input, near, runs, &numbers, &kept);
        std::printf("%-44s %12zu", "_glmMergeVectors, near duplicates", count);
        printMs(ours, column, 1);
        std::printf("  (epsilon %g, %u kept)\n\n", double(near), kept);
    }

    {
        const size_t n = 100000;
        std::printf("built to be slow for a grid index, against random input:\n");
        std::vector<uint32_t> numbers;
        uint32_t kept = 0;
        Timing random = timeMergeVectors(randomPositions(n, 9), epsilon, runs, &numbers, &kept);
        std::printf("%-44s %12zu", "random positions", n);
        printMs(random, column, 1);
        std::printf("\n");
        struct Crafted {
            const char* what;
            std::vector<float> input;
        };
        const Crafted crafted[] = {
            {"cells colliding in a fixed bucket hash", collidingPositions(n, epsilon)},
            {"lattice just over epsilon apart", latticePositions(n, epsilon)},
        };
        for (const Crafted& c : crafted) {
            Timing t = timeMergeVectors(c.input, epsilon, runs, &numbers, &kept);
            std::printf("%-44s %12zu", c.what, n);
            printMs(t, column, 1);
            std::printf("  (%u kept, %.1f times random%s)\n", kept, t.median / random.median,
                        t.median <= 3 * random.median ? "" : "; goal of 3 NOT MET");
        }
        std::printf("\n");
    }

    for (size_t distinct : {5000, 10000, 20000}) {
        std::vector<float> input = duplicatedPositions(distinct, 3);
        uint32_t count = uint32_t(2 * distinct);
        std::vector<uint32_t> reference(count + 1);
        std::vector<float> kept(input.size());
        uint32_t referencekept = 0;
        // Slow enough that one run is a measurement.
        Timing quadratic = timeRuns(1, [&] {
            referencekept =
                quadraticWeld(input.data(), count, epsilon, reference.data(), kept.data());
        });
        std::vector<uint32_t> numbers;
        uint32_t oursKept = 0;
        Timing ours = timeMergeVectors(input, epsilon, runs, &numbers, &oursKept);
        bool same = oursKept == referencekept &&
                    std::equal(numbers.begin(), numbers.end(), reference.begin() + 1);
        std::printf("%-44s %12u", "one-by-one comparison", count);
        printMs(quadratic, column, 1);
        std::printf("\n%-44s %12u", "_glmMergeVectors (spatial index)", count);
        printMs(ours, column, 3);
        std::printf("  same numbering: %s\n", same ? "yes" : "NO");
        if (!same) return 1;
    }
    return 0;
}
