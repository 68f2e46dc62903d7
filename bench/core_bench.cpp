// What one core does of the work the table-bound filters are made of, for
// setting their times against (docs/benchmarks.md): its cycle (a chain of
// dependent additions, one a cycle), independent byte loads, and lookups in
// the blend table in chains of dependent ones, each through a table row of
// the key-Z frame's pixels, as colour bilinear looks them up, with 1 to 12
// chains side by side, the row read from memory at every lookup or held in
// a register; and, where the CPU has AVX2, the same lookups by 8-lane
// gathers. Items per second are additions, loads or lookups.
#include <benchmark/benchmark.h>

#include <immintrin.h>

#include <cstdint>
#include <string>
#include <vector>

#include "common/buffers.h"
#include "scene.h"
#include "transform/rotate_scale.h"

namespace {

constexpr int STEPS = 3072; // per chain and iteration: 12 chains' take fewer than the 39204 rows

// The table rows of the key-Z frame's inside pixels, in scan order.
const std::vector<const unsigned char *> &frame_rows()
{
    static const std::vector<const unsigned char *> rows = [] {
        prepare_scene();
        FixedRotateScale(key_z().view.scale, key_z().view.angle);
        std::vector<const unsigned char *> all;
        for (int row = 1; row < VIEW_SIZE - 1; ++row)
            for (int column = VIEW_LEFT + 1; column < VIEW_LEFT + VIEW_SIZE - 1; ++column)
                all.push_back(palette_matrix + 256 * composite[row * SCREEN_WIDTH + column]);
        return all;
    }();
    return rows;
}

// Eight dependent additions a turn: the loop's own count runs beside them.
void cycle(benchmark::State &state)
{
    uint64_t x = 0;
    for (auto _ : state)
        for (int i = 0; i < STEPS; i += 8)
            asm volatile("add $1, %0\n\tadd $1, %0\n\tadd $1, %0\n\tadd $1, %0\n\t"
                         "add $1, %0\n\tadd $1, %0\n\tadd $1, %0\n\tadd $1, %0"
                         : "+r"(x));
    state.SetItemsProcessed(state.iterations() * STEPS);
}

// Byte after byte of 4 KiB, which stay in L1, sixteen loads a turn, each
// into a register of its own.
void byte_loads(benchmark::State &state)
{
    static unsigned char bytes[4096];
    for (auto _ : state)
        for (int i = 0; i < 4096; i += 16) {
            const unsigned char *at = bytes + i;
            asm volatile("" ::"r"(at[0]), "r"(at[1]), "r"(at[2]), "r"(at[3]), "r"(at[4]), "r"(at[5]), "r"(at[6]),
                         "r"(at[7]));
            asm volatile("" ::"r"(at[8]), "r"(at[9]), "r"(at[10]), "r"(at[11]), "r"(at[12]), "r"(at[13]),
                         "r"(at[14]), "r"(at[15]));
        }
    state.SetItemsProcessed(state.iterations() * 4096);
}

// CHAINS chains of dependent lookups, t = row[t], chain k taking the
// frame's rows from k * STEPS on, each read from memory at its lookup; or,
// IN_REGISTERS, always the frame's row k, held in a register, as colour
// bilinear keeps its rows' results: one load a lookup.
template <int CHAINS, bool IN_REGISTERS>
void lookup_chains(benchmark::State &state)
{
    const std::vector<const unsigned char *> &rows = frame_rows();
    for (auto _ : state) {
        std::size_t t[CHAINS] = {}, sum = 0;
        for (int i = 0; i < STEPS; ++i)
            for (int k = 0; k < CHAINS; ++k)
                t[k] = rows[IN_REGISTERS ? k : k * STEPS + i][t[k]];
        for (const std::size_t last : t)
            sum += last;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * STEPS * CHAINS);
}

// Eight chains of 8-lane gathers of 32-bit words at byte offsets (the
// table's byte and the three after it, the byte kept): 64 lookups a step.
__attribute__((target("avx2"))) void gather_chains(benchmark::State &state)
{
    const std::vector<const unsigned char *> &rows = frame_rows();
    std::vector<int32_t> offsets(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        offsets[i] = static_cast<int32_t>(rows[i] - palette_matrix);
    // The last rows' words reach three bytes past the table: a copy with room.
    static unsigned char table[MATRIX_BYTES + 3];
    std::copy(palette_matrix, palette_matrix + MATRIX_BYTES, table);
    const __m256i low_byte = _mm256_set1_epi32(0xFF);
    for (auto _ : state) {
        __m256i t[8] = {}, sum = {};
        for (int i = 0; i < STEPS; i += 8)
            for (int k = 0; k < 8; ++k) {
                const __m256i row = _mm256_loadu_si256(
                    reinterpret_cast<const __m256i *>(offsets.data() + k * STEPS + i));
                const __m256i word = _mm256_i32gather_epi32(reinterpret_cast<const int *>(table),
                                                            _mm256_add_epi32(row, t[k]), 1);
                t[k] = _mm256_and_si256(word, low_byte);
            }
        for (const __m256i last : t)
            sum = _mm256_add_epi32(sum, last);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * STEPS * 8);
}

const bool registered = [] {
    benchmark::RegisterBenchmark("core/cycle", cycle);
    benchmark::RegisterBenchmark("core/byte_loads", byte_loads);
    benchmark::RegisterBenchmark("core/lookup_chains/1", lookup_chains<1, false>);
    benchmark::RegisterBenchmark("core/lookup_chains/4", lookup_chains<4, false>);
    benchmark::RegisterBenchmark("core/lookup_chains/8", lookup_chains<8, false>);
    benchmark::RegisterBenchmark("core/lookup_chains/12", lookup_chains<12, false>);
    benchmark::RegisterBenchmark("core/lookup_chains_in_registers/1", lookup_chains<1, true>);
    benchmark::RegisterBenchmark("core/lookup_chains_in_registers/4", lookup_chains<4, true>);
    benchmark::RegisterBenchmark("core/lookup_chains_in_registers/8", lookup_chains<8, true>);
    if (__builtin_cpu_supports("avx2"))
        benchmark::RegisterBenchmark("core/gather_chains/8", gather_chains);
    return true;
}();

} // namespace
