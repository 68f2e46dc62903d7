// The three methods sixteen pixels to a vector, for machines with AVX-512
// (F, BW, VL) and VBMI. The window is drawn in blocks of 16 x 16 pixels,
// each block as vectors of sixteen pixels that run along its rows or down
// its columns, whichever the call's plan says, in groups of up to four.
// Where a group's texels lie within a small patch of texture (near the
// axes, and at small scales at any angle), the patch is loaded as up to
// eight spans of its rows, 128 bytes, and one VBMI byte permute fetches the
// group's texels from it. Elsewhere a vector's texels are gathered.
//
// The positions are the plain loop's (see rotate_scale_lanes.h, whose range
// tests and codes these are):
// - Fixed: pixel (x, y) lies at row_u + y sin_u + x cos_u (and its v),
//   modulo 2^32, as the plain loop's sums are, in whichever order added.
// - Float: lane k works row y + k, repeating that row's own chain of float
//   additions; a block's positions are turned from columns into rows where
//   the plan reads rows.
// - Mathematical: each pixel's double operations in the plain order, the
//   exact product of an offset and a factor fused with the sum after it;
//   where every sum is exact (exact_sums), the sum of 128 too.
//
// Why a group's four corner pixels decide for all its pixels: if the
// corners lie inside the texture and their rows and columns within one
// patch, so does every pixel of the group, a rectangle of pixels (i along
// its vectors, j across). On each axis the position is monotonic in i and
// in j, each in one direction for the whole call, so that its least and
// greatest values over the rectangle lie at corners, and so do those of the
// texel row or column (truncation keeps the order), and the range test is
// an interval:
// - Fixed: positions are p + i a + j b with signed 32-bit steps a, b. The
//   plan has groups only where fifteen steps along and three across span
//   at most 64 texels, so a group's offsets from its first pixel stay below
//   2^22 in size; where its lowest and highest corners lie inside the
//   texture (below 2^24), neither is a wrapped value, and nothing between
//   them wraps. Which corners those are is known per call.
// - Float: x -> fl(x + s) is monotonic, and moves x the way s does; each
//   row is that step repeated from its start, the starts follow one another
//   in the same way down the window.
// - Mathematical: the position is the exact affine value rounded three
//   times, each rounding monotonic.
#include "transform/rotate_scale.h"

#if defined(__x86_64__)
#include "common/avx512_intrinsics.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "common/buffers.h"
#include "transform/view_window.h"
#include "transform/walk_setup.h"

#pragma GCC push_options
#pragma GCC target("avx2,fma,avx512f,avx512bw,avx512vl,avx512vbmi")

#include "transform/rotate_scale_lanes.h"

namespace {

struct Avx512 {
    static constexpr int N = 16;
    using Int = int32_t __attribute__((vector_size(64)));
    using Unsigned = uint32_t __attribute__((vector_size(64)));
    using Float = float __attribute__((vector_size(64)));
    using HalfDouble = double __attribute__((vector_size(64)));
    static Int truncate(Float f) { return (Int)_mm512_cvttps_epi32((__m512)f); }
};
using Int = Avx512::Int;
using Unsigned = Avx512::Unsigned;
using Float = Avx512::Float;
using HalfDouble = Avx512::HalfDouble;

// The helpers take and give vectors: inlined, they keep them in registers.
#define INLINE inline __attribute__((always_inline))

constexpr int B = 16; // a block's side, and a vector's pixels
constexpr int BLOCKS = (VIEW_SIZE + B - 1) / B;
constexpr int TABLE_BYTES = 128; // what one two-source byte permute reads
constexpr int MOST_GROUP = 4;    // vectors, 64 texels: one permute's output

// How a call draws its blocks: vectors down window columns or along rows;
// groups of `group` vectors (0: none, every vector gathered) read a patch
// of 128 / width texture rows of `width` bytes each.
struct Plan {
    bool columns = false;
    int group = 0;
    int width = 0;
};

// The texel rows or columns a group touches at most along one texture
// axis, for steps of `along` a pixel along its vectors and `across` between
// them: a span of s texels touches at most floor(s) + 2. A NaN or infinite
// step touches more than any patch holds.
double reach(double along, double across, int group)
{
    return std::floor(15 * std::fabs(along) + (group - 1) * std::fabs(across)) + 2;
}

// The plan whose groups are largest, then whose patch has the fewest rows,
// then which keeps the method's own direction (`columns_first`), among
// those whose texels a patch surely holds. Steps are in texels per pixel.
// A plan with groups bounds their offsets from their first pixels (below
// 64 texels on each axis), which the fixed method's corners rely on;
// beyond that only the speed depends on it, every group's corners being
// checked against its patch.
Plan choose_plan(double du_x, double dv_x, double du_y, double dv_y, bool columns_first)
{
    Plan best;
    int best_rows = 0;
    for (const bool columns : {columns_first, !columns_first})
        for (int group = MOST_GROUP; group >= 1; --group)
            for (int width = 64; width >= 16; width /= 2) {
                const int rows = TABLE_BYTES / width;
                const double cols_needed = reach(columns ? du_y : du_x, columns ? du_x : du_y, group);
                const double rows_needed = reach(columns ? dv_y : dv_x, columns ? dv_x : dv_y, group);
                if (!(cols_needed <= width && rows_needed <= rows))
                    continue;
                if (group > best.group || (group == best.group && rows < best_rows)) {
                    best = {columns, group, width};
                    best_rows = rows;
                }
            }
    return best;
}

// The texels of one vector of codes, gathered: a texel is the low byte of
// the 32 bits from its address. The last three would read past texture, so
// they are read from 65532 and shifted down. Outside lanes gather nothing
// and give 0.
INLINE __m128i gathered(const unsigned char *src, Int code)
{
    const __m512i c = (__m512i)code;
    const __mmask16 inside = _mm512_cmpge_epi32_mask(c, _mm512_setzero_si512());
    const __m512i from = _mm512_min_epu32(c, _mm512_set1_epi32(TEXTURE_BYTES - 4));
    const __m512i shift = _mm512_slli_epi32(_mm512_sub_epi32(c, from), 3);
    const __m512i words = _mm512_mask_i32gather_epi32(_mm512_setzero_si512(), inside, from, src, 1);
    return _mm512_cvtepi32_epi8(_mm512_srlv_epi32(words, shift));
}

// The 128 bytes of a patch: WIDTH bytes from each of 128 / WIDTH texture
// rows, starting at `at`.
template <int WIDTH>
INLINE void load_patch(const unsigned char *at, __m512i &low, __m512i &high)
{
    if constexpr (WIDTH == 64) {
        low = _mm512_loadu_si512(at);
        high = _mm512_loadu_si512(at + TEXTURE_SIZE);
    } else if constexpr (WIDTH == 32) {
        auto span = [at](int row) { return _mm256_loadu_si256(reinterpret_cast<const __m256i *>(at + row * TEXTURE_SIZE)); };
        low = _mm512_inserti64x4(_mm512_castsi256_si512(span(0)), span(1), 1);
        high = _mm512_inserti64x4(_mm512_castsi256_si512(span(2)), span(3), 1);
    } else {
        auto span = [at](int row) { return _mm_loadu_si128(reinterpret_cast<const __m128i *>(at + row * TEXTURE_SIZE)); };
        auto four = [&](int row) {
            const __m256i a = _mm256_inserti128_si256(_mm256_castsi128_si256(span(row)), span(row + 1), 1);
            const __m256i b = _mm256_inserti128_si256(_mm256_castsi128_si256(span(row + 2)), span(row + 3), 1);
            return _mm512_inserti64x4(_mm512_castsi256_si512(a), b, 1);
        };
        low = four(0);
        high = four(4);
    }
}

// A group's vectors, as the method has them: the fixed method's 16.16
// positions, or the float positions of the others (codes by float_codes).
// For each kind, its codes, the bounds of its texels' rows and columns and
// whether all lie inside, and a vector's indices in a patch: (row << shift)
// + column - base, of which the byte permute reads the low seven bits.
struct Bounds {
    int low_row, high_row, low_col, high_col;
    bool inside;
};

// The lanes of a group's corners that are lowest and highest in v, then in
// u, for steps along its vectors and across them: lane k of the first
// vector is lane k, of the last one 16 + k.
inline Int corner_lanes(double along_u, double along_v, double across_u, double across_v)
{
    auto lane = [](double along, double across, bool high) {
        return ((along < 0) != high ? B - 1 : 0) + ((across < 0) != high ? B : 0);
    };
    Int lanes = {};
    lanes[0] = lane(along_v, across_v, false);
    lanes[1] = lane(along_v, across_v, true);
    lanes[2] = lane(along_u, across_u, false);
    lanes[3] = lane(along_u, across_u, true);
    return lanes;
}

INLINE __m512i patch_index(__m512i row, __m512i col, int shift, int base)
{
    return _mm512_sub_epi32(_mm512_add_epi32(_mm512_slli_epi32(row, shift), col), _mm512_set1_epi32(base));
}

// The fixed method's positions, with the lowest and highest of the
// group's corners on each axis (the offsets of those corners from the
// first pixel are known per call).
template <int G>
struct FixedGroup {
    Unsigned u[G], v[G];
    uint32_t low_u, high_u, low_v, high_v;

    INLINE Int codes(int i) const { return fixed_codes<Avx512>(u[i], v[i]); }
    // Inside, a corner is below 2^24 on both axes.
    INLINE Bounds bounds() const
    {
        return {static_cast<int>(low_v >> 16), static_cast<int>(high_v >> 16), static_cast<int>(low_u >> 16),
                static_cast<int>(high_u >> 16), ((low_u | high_u | low_v | high_v) >> 24) == 0};
    }
    INLINE __m512i index(int i, int shift, int base) const
    {
        return patch_index(_mm512_srli_epi32((__m512i)v[i], 16), _mm512_srli_epi32((__m512i)u[i], 16), shift, base);
    }
};

// The floating-point methods' groups as float positions: their codes, with
// the range test, only where the group is gathered; a patch's indices from
// the positions' truncations alone, the extreme corners having shown that
// all lie inside. The corners are lanes 0 and 15 of the first and the last
// vector, and which of them are the lowest and highest on each axis is
// known per call (corner_lanes).
template <int G>
struct PositionGroup {
    Float u[G], v[G];
    Int extremes; // lanes 0 to 3: which corners are lowest and highest in v, then in u

    INLINE Int codes(int i) const { return float_codes<Avx512>(u[i], v[i]); }
    INLINE Bounds bounds() const
    {
        const __m512i lanes = (__m512i)extremes;
        const __m512 corners =
            _mm512_mask_blend_ps(0b1100, _mm512_permutex2var_ps((__m512)v[0], lanes, (__m512)v[G - 1]),
                                 _mm512_permutex2var_ps((__m512)u[0], lanes, (__m512)u[G - 1]));
        const __m128 four = _mm512_castps512_ps128(corners);
        // Ordered compares: a NaN is outside.
        const int inside = _mm_movemask_ps(_mm_and_ps(_mm_cmpge_ps(four, _mm_setzero_ps()),
                                                      _mm_cmplt_ps(four, _mm_set1_ps(TEXTURE_SIZE))));
        if (inside != 0xF)
            return {0, 0, 0, 0, false};
        const __m128i t = _mm_cvttps_epi32(four);
        return {_mm_cvtsi128_si32(t), _mm_extract_epi32(t, 1), _mm_extract_epi32(t, 2), _mm_extract_epi32(t, 3), true};
    }
    INLINE __m512i index(int i, int shift, int base) const
    {
        return patch_index(_mm512_cvttps_epi32((__m512)v[i]), _mm512_cvttps_epi32((__m512)u[i]), shift, base);
    }
};

// The texels of G vectors (1 to 4), 16 bytes each, side by side: from a
// patch WIDTH bytes wide where the group's four corner pixels lie inside
// and within one patch, else gathered. The corners decide for every lane
// (see the top of this file).
template <int WIDTH, int G, class Group>
INLINE __m512i group_texels(const unsigned char *src, const Group &group)
{
    if constexpr (WIDTH > 0) {
        constexpr int ROWS = TABLE_BYTES / WIDTH;
        const Bounds b = group.bounds();
        if (b.inside && b.high_row - b.low_row < ROWS && b.high_col - b.low_col < WIDTH) {
            // Moved back where the patch would pass the texture's last row or column.
            const int row0 = std::min(b.low_row, TEXTURE_SIZE - ROWS), col0 = std::min(b.low_col, TEXTURE_SIZE - WIDTH);
            constexpr int SHIFT = __builtin_ctz(WIDTH);
            const int base = (row0 << SHIFT) + col0;
            __m512i index[MOST_GROUP];
            for (int i = 0; i < MOST_GROUP; ++i)
                index[i] = group.index(std::min(i, G - 1), SHIFT, base);
            __m512i low, high;
            load_patch<WIDTH>(src + row0 * TEXTURE_SIZE + col0, low, high);
            // The low byte of every lane: two vectors into each half.
            alignas(64) static constexpr unsigned char LOW_BYTES[64] = {
                0,  4,  8,  12, 16, 20, 24, 28, 32,  36,  40,  44,  48,  52,  56,  60,
                64, 68, 72, 76, 80, 84, 88, 92, 96,  100, 104, 108, 112, 116, 120, 124,
                0,  4,  8,  12, 16, 20, 24, 28, 32,  36,  40,  44,  48,  52,  56,  60,
                64, 68, 72, 76, 80, 84, 88, 92, 96,  100, 104, 108, 112, 116, 120, 124};
            const __m512i low_bytes = _mm512_load_si512(LOW_BYTES);
            const __m512i first_two = _mm512_permutex2var_epi8(index[0], low_bytes, index[1]);
            const __m512i last_two = _mm512_permutex2var_epi8(index[2], low_bytes, index[3]);
            const __m512i bytes = _mm512_inserti64x4(first_two, _mm512_castsi512_si256(last_two), 1);
            return _mm512_permutex2var_epi8(low, bytes, high);
        }
    }
    __m512i texels = _mm512_castsi128_si512(gathered(src, group.codes(0)));
    if constexpr (G > 1)
        texels = _mm512_inserti32x4(texels, gathered(src, group.codes(1)), 1);
    if constexpr (G > 2)
        texels = _mm512_inserti32x4(texels, gathered(src, group.codes(2)), 2);
    if constexpr (G > 3)
        texels = _mm512_inserti32x4(texels, gathered(src, group.codes(3)), 3);
    return texels;
}

// Sixteen bytes to the window, or the first `width` of them.
INLINE void store_row(unsigned char *dst, __m128i bytes, int width)
{
    if (width == B)
        _mm_storeu_si128(reinterpret_cast<__m128i *>(dst), bytes);
    else
        _mm_mask_storeu_epi8(dst, static_cast<__mmask16>((1u << width) - 1), bytes);
}

// A 16 x 16 block of bytes held column by column (block[q] holds columns 4q
// to 4q + 3, 16 bytes each) turned into rows (block[p] then holds rows 4p
// to 4p + 3). Row r, column j comes from byte 16 (j % 4) + r of block[j / 4],
// that is byte 16 j + r of the pair block[0], block[1] for j < 8, of the
// pair block[2], block[3] for the rest.
INLINE void transpose_bytes(__m512i (&block)[4])
{
    alignas(64) static constexpr unsigned char PICK[64] = {
        0, 16, 32, 48, 64, 80, 96, 112, 0, 16, 32, 48, 64, 80, 96, 112,
        1, 17, 33, 49, 65, 81, 97, 113, 1, 17, 33, 49, 65, 81, 97, 113,
        2, 18, 34, 50, 66, 82, 98, 114, 2, 18, 34, 50, 66, 82, 98, 114,
        3, 19, 35, 51, 67, 83, 99, 115, 3, 19, 35, 51, 67, 83, 99, 115};
    const __m512i pick = _mm512_load_si512(PICK);
    constexpr __mmask64 right_half = 0xFF00FF00FF00FF00ull; // columns 8 to 15 of each row
    __m512i rows[4];
    for (int p = 0; p < 4; ++p) {
        const __m512i at = _mm512_add_epi8(pick, _mm512_set1_epi8(static_cast<char>(4 * p)));
        rows[p] = _mm512_mask_blend_epi8(right_half, _mm512_permutex2var_epi8(block[0], at, block[1]),
                                         _mm512_permutex2var_epi8(block[2], at, block[3]));
    }
    std::memcpy(block, rows, sizeof rows);
}

// Sixteen vectors of 32-bit lanes, rows and columns swapped: unpacks of
// pairs make 4 x 4 blocks in each 128-bit lane, then the lanes are swapped.
void transpose_lanes(Int (&codes)[B])
{
    __m512i t[B], u[B];
    for (int i = 0; i < B; i += 2) {
        t[i] = _mm512_unpacklo_epi32((__m512i)codes[i], (__m512i)codes[i + 1]);
        t[i + 1] = _mm512_unpackhi_epi32((__m512i)codes[i], (__m512i)codes[i + 1]);
    }
    // u[4 i + j], 128-bit lane L: column 4 L + j of rows 4 i to 4 i + 3.
    for (int i = 0; i < B; i += 4) {
        u[i] = _mm512_unpacklo_epi64(t[i], t[i + 2]);
        u[i + 1] = _mm512_unpackhi_epi64(t[i], t[i + 2]);
        u[i + 2] = _mm512_unpacklo_epi64(t[i + 1], t[i + 3]);
        u[i + 3] = _mm512_unpackhi_epi64(t[i + 1], t[i + 3]);
    }
    for (int j = 0; j < 4; ++j) {
        const __m512i a = _mm512_shuffle_i32x4(u[j], u[4 + j], 0x44), b = _mm512_shuffle_i32x4(u[j], u[4 + j], 0xEE);
        const __m512i c = _mm512_shuffle_i32x4(u[8 + j], u[12 + j], 0x44),
                      d = _mm512_shuffle_i32x4(u[8 + j], u[12 + j], 0xEE);
        codes[j] = (Int)_mm512_shuffle_i32x4(a, c, 0x88);
        codes[4 + j] = (Int)_mm512_shuffle_i32x4(a, c, 0xDD);
        codes[8 + j] = (Int)_mm512_shuffle_i32x4(b, d, 0x88);
        codes[12 + j] = (Int)_mm512_shuffle_i32x4(b, d, 0xDD);
    }
}

// The four 16-byte lanes of a vector.
INLINE void split(__m512i v, __m128i (&lanes)[4])
{
    lanes[0] = _mm512_castsi512_si128(v);
    lanes[1] = _mm512_extracti32x4_epi32(v, 1);
    lanes[2] = _mm512_extracti32x4_epi32(v, 2);
    lanes[3] = _mm512_extracti32x4_epi32(v, 3);
}

// Sixteen floats from two vectors of eight doubles, each rounded as
// static_cast<float> does.
INLINE Float narrow(__m512d low, __m512d high)
{
    return (Float)_mm512_castpd_ps(_mm512_insertf64x4(
        _mm512_castps_pd(_mm512_castps256_ps512(_mm512_cvtpd_ps(low))),
        _mm256_castps_pd(_mm512_cvtpd_ps(high)), 1));
}

// The block whose top-left pixel is window pixel (x, y), from its vectors,
// in groups of G: vector(i) is column x + i (columns) or row y + i, lane k
// its pixel k on from the block's edge; i runs past the block to fill the
// last group. Pixels past the window are not stored.
template <int WIDTH, int G, bool COLUMNS, class Method>
void store_block(int x, int y, const unsigned char *src, const Method &method)
{
    const int width = std::min(B, VIEW_SIZE - x), height = std::min(B, VIEW_SIZE - y);
    const int count = COLUMNS ? width : height;
    __m128i lanes[4];
    auto texels = [&](int first) __attribute__((always_inline)) {
        return group_texels<WIDTH, G>(src, method.template group<COLUMNS, G>(first));
    };
    if constexpr (!COLUMNS) {
        for (int first = 0; first < count; first += G) {
            split(texels(first), lanes);
            for (int i = 0; i < G && first + i < count; ++i)
                store_row(view_row(y + first + i) + x, lanes[i], width);
        }
        return;
    }
    alignas(64) unsigned char bytes[B * B + (MOST_GROUP - 1) * B];
    for (int first = 0; first < count; first += G)
        _mm512_storeu_si512(bytes + B * first, texels(first));
    __m512i block[4];
    for (int q = 0; q < 4; ++q)
        block[q] = _mm512_load_si512(bytes + 64 * q);
    transpose_bytes(block);
    for (int p = 0; p < 4; ++p) {
        split(block[p], lanes);
        for (int i = 0; i < 4 && 4 * p + i < height; ++i)
            store_row(view_row(y + 4 * p + i) + x, lanes[i], width);
    }
}

// Every block of the window with the plan's groups and patches. Method
// has begin(x, y), which readies the block at (x, y), and vector(i).
template <int WIDTH, int G, bool COLUMNS, class Method>
void draw_blocks(Method &method)
{
    const unsigned char *const src = texture;
    for (int y = 0; y < VIEW_SIZE; y += B)
        for (int x = 0; x < VIEW_SIZE; x += B) {
            method.begin(x, y);
            store_block<WIDTH, G, COLUMNS>(x, y, src, method);
        }
}

template <int WIDTH, bool COLUMNS, class Method>
void draw_grouped(const Plan &plan, Method &method)
{
    switch (plan.group) {
    case 4: draw_blocks<WIDTH, 4, COLUMNS>(method); break;
    case 3: draw_blocks<WIDTH, 3, COLUMNS>(method); break;
    case 2: draw_blocks<WIDTH, 2, COLUMNS>(method); break;
    default: draw_blocks<WIDTH, 1, COLUMNS>(method); break;
    }
}

template <int WIDTH, class Method>
void draw_oriented(const Plan &plan, Method &method)
{
    if (plan.columns)
        draw_grouped<WIDTH, true>(plan, method);
    else
        draw_grouped<WIDTH, false>(plan, method);
}

template <class Method>
void draw_planned(const Plan &plan, Method &method)
{
    switch (plan.group ? plan.width : 0) {
    case 64: draw_oriented<64>(plan, method); break;
    case 32: draw_oriented<32>(plan, method); break;
    case 16: draw_oriented<16>(plan, method); break;
    default: draw_blocks<0, MOST_GROUP, false>(method); break;
    }
}

// Steps in texels from a 16.16 step.
double texels(uint32_t step) { return static_cast<int32_t>(step) / 65536.0; }

// The fixed method's groups: pixel (x, y) at row_u + y sin_u + x cos_u,
// each vector a step across from the one before it.
struct FixedMethod {
    FixedWalk walk;
    Unsigned lane_u, lane_v;
    uint32_t across_u, across_v;
    // The offsets from a group's first pixel of its lowest and highest
    // corners on each axis, by the number of vectors in the group.
    uint32_t low_u[MOST_GROUP + 1], high_u[MOST_GROUP + 1], low_v[MOST_GROUP + 1], high_v[MOST_GROUP + 1];
    int x = 0, y = 0;

    FixedMethod(const FixedWalk &w, bool columns) : walk(w)
    {
        Unsigned k;
        number_lanes(k);
        const uint32_t along_u = columns ? walk.sin_u : walk.cos_u, along_v = columns ? walk.cos_u : -walk.sin_u;
        across_u = columns ? walk.cos_u : walk.sin_u;
        across_v = columns ? -walk.sin_u : walk.cos_u;
        lane_u = k * along_u;
        lane_v = k * along_v;
        // Signed, the offsets of a group that has a patch are below 2^22.
        auto low = [](uint32_t a, uint32_t b) {
            return uint32_t(std::min(0, int32_t(a))) + uint32_t(std::min(0, int32_t(b)));
        };
        auto high = [](uint32_t a, uint32_t b) {
            return uint32_t(std::max(0, int32_t(a))) + uint32_t(std::max(0, int32_t(b)));
        };
        for (int g = 1; g <= MOST_GROUP; ++g) {
            const uint32_t a_u = (B - 1) * along_u, b_u = (g - 1) * across_u;
            const uint32_t a_v = (B - 1) * along_v, b_v = (g - 1) * across_v;
            low_u[g] = low(a_u, b_u);
            high_u[g] = high(a_u, b_u);
            low_v[g] = low(a_v, b_v);
            high_v[g] = high(a_v, b_v);
        }
    }
    void begin(int block_x, int block_y)
    {
        x = block_x;
        y = block_y;
    }
    template <bool COLUMNS, int G>
    INLINE FixedGroup<G> group(int first) const
    {
        const uint32_t px = x + (COLUMNS ? first : 0), py = y + (COLUMNS ? 0 : first);
        const uint32_t u = walk.row_u + py * walk.sin_u + px * walk.cos_u;
        const uint32_t v = walk.row_v + py * walk.cos_u - px * walk.sin_u;
        FixedGroup<G> g;
        g.u[0] = u + lane_u;
        g.v[0] = v + lane_v;
        for (int i = 1; i < G; ++i) {
            g.u[i] = g.u[i - 1] + across_u;
            g.v[i] = g.v[i - 1] + across_v;
        }
        g.low_u = u + low_u[G];
        g.high_u = u + high_u[G];
        g.low_v = v + low_v[G];
        g.high_v = v + high_v[G];
        return g;
    }
};

void fixed_blocks(float scale, float angle)
{
    const FixedWalk walk = fixed_walk(scale, angle);
    // Along x, u moves by cos_u and v by -sin_u; along y by sin_u and cos_u.
    const Plan plan = choose_plan(texels(walk.cos_u), -texels(walk.sin_u), texels(walk.sin_u),
                                  texels(walk.cos_u), true);
    FixedMethod method(walk, plan.columns);
    draw_planned(plan, method);
}

// The float method's vectors: lane k of a block works row y + k, repeating
// that row's chain of additions from the block to its left; the sixteen
// columns' positions turned into rows where the plan reads rows.
struct FloatMethod {
    FloatWalk walk;
    bool columns;
    float starts_u[BLOCKS * B], starts_v[BLOCKS * B];
    Float u, v;
    // The block's positions, a vector a column or (turned) a row; as Int,
    // the floats' bits, to share the transposition.
    Int block_u[B], block_v[B];

    Int extremes;

    FloatMethod(const FloatWalk &w, bool by_columns) : walk(w), columns(by_columns)
    {
        // Along x, u moves by cos_step and v by -sin_step; along y by sin_step and cos_step.
        extremes = columns ? corner_lanes(walk.sin_step, walk.cos_step, walk.cos_step, -walk.sin_step)
                           : corner_lanes(walk.cos_step, -walk.sin_step, walk.sin_step, walk.cos_step);
        // The starts of all rows, and of the rows past the window that the
        // last blocks' lanes work: the plain loop's chain down the window.
        starts_u[0] = walk.row_u;
        starts_v[0] = walk.row_v;
        for (int y = 1; y < BLOCKS * B; ++y) {
            starts_u[y] = starts_u[y - 1] + walk.sin_step;
            starts_v[y] = starts_v[y - 1] + walk.cos_step;
        }
    }
    void begin(int x, int y)
    {
        if (x == 0) {
            std::memcpy(&u, starts_u + y, sizeof u);
            std::memcpy(&v, starts_v + y, sizeof v);
        }
        for (int column = 0; column < B; ++column) {
            block_u[column] = (Int)u;
            block_v[column] = (Int)v;
            u = u + walk.cos_step;
            v = v - walk.sin_step;
        }
        if (!columns) {
            transpose_lanes(block_u);
            transpose_lanes(block_v);
        }
    }
    // Past the block, the last vector again: the group's corners then
    // bound what it stores.
    template <bool COLUMNS, int G>
    INLINE PositionGroup<G> group(int first) const
    {
        PositionGroup<G> g;
        for (int i = 0; i < G; ++i) {
            g.u[i] = (Float)block_u[std::min(first + i, B - 1)];
            g.v[i] = (Float)block_v[std::min(first + i, B - 1)];
        }
        g.extremes = extremes;
        return g;
    }
};

void float_blocks(float scale, float angle)
{
    const FloatWalk walk = float_walk(scale, angle);
    const Plan plan = choose_plan(walk.cos_step, -walk.sin_step, walk.sin_step, walk.cos_step, true);
    FloatMethod method(walk, plan.columns);
    draw_planned(plan, method);
}

// The mathematical method's vectors: u = dx cos - dy sin + 128 and v = dx
// sin + dy cos + 128 for sixteen offsets along the vector and one across
// it; every product is exact.
struct MathematicalMethod {
    double cos_scale, sin_scale;
    // Where every sum is exact (exact_sums), 128 joins the sum in the fused
    // multiply-add: the same value, one operation fewer.
    bool exact;
    __m512d first, second;
    int x = 0, y = 0;

    Int extremes_by_rows, extremes_by_columns;

    explicit MathematicalMethod(const MathematicalFactors &factors)
        : cos_scale(factors.cos_scale), sin_scale(factors.sin_scale),
          exact(exact_sums(factors.cos_scale, factors.sin_scale))
    {
        // Along x, u moves by cos_scale and v by sin_scale; along y by -sin_scale and cos_scale.
        extremes_by_rows = corner_lanes(cos_scale, sin_scale, -sin_scale, cos_scale);
        extremes_by_columns = corner_lanes(-sin_scale, cos_scale, cos_scale, sin_scale);
        HalfDouble k;
        number_lanes(k);
        first = (__m512d)k;
        second = (__m512d)(k + 8);
    }
    void begin(int block_x, int block_y)
    {
        x = block_x;
        y = block_y;
    }
    template <bool COLUMNS>
    INLINE void vector(int i, Float &u_out, Float &v_out) const
    {
        const __m512d c = _mm512_set1_pd(cos_scale), s = _mm512_set1_pd(sin_scale), centre = _mm512_set1_pd(128.0);
        // from: the offset of lane 0 along the vector; at: the offset across it.
        const double from = (COLUMNS ? y : x) - VIEW_CENTRE, at = (COLUMNS ? x : y) + i - VIEW_CENTRE;
        const double at_cos = at * cos_scale, at_sin = at * sin_scale;
        __m512d u[2], v[2];
        for (int half = 0; half < 2; ++half) {
            const __m512d d = _mm512_add_pd(half ? second : first, _mm512_set1_pd(from));
            if (exact) {
                if constexpr (COLUMNS) {
                    u[half] = _mm512_fnmadd_pd(d, s, _mm512_set1_pd(at_cos + 128.0));
                    v[half] = _mm512_fmadd_pd(d, c, _mm512_set1_pd(at_sin + 128.0));
                } else {
                    u[half] = _mm512_fmadd_pd(d, c, _mm512_set1_pd(128.0 - at_sin));
                    v[half] = _mm512_fmadd_pd(d, s, _mm512_set1_pd(at_cos + 128.0));
                }
            } else if constexpr (COLUMNS) { // d is dy, at is dx
                u[half] = _mm512_add_pd(_mm512_fnmadd_pd(d, s, _mm512_set1_pd(at_cos)), centre);
                v[half] = _mm512_add_pd(_mm512_fmadd_pd(d, c, _mm512_set1_pd(at_sin)), centre);
            } else { // d is dx, at is dy
                u[half] = _mm512_add_pd(_mm512_fmadd_pd(d, c, _mm512_set1_pd(-at_sin)), centre);
                v[half] = _mm512_add_pd(_mm512_fmadd_pd(d, s, _mm512_set1_pd(at_cos)), centre);
            }
        }
        u_out = narrow(u[0], u[1]);
        v_out = narrow(v[0], v[1]);
    }
    template <bool COLUMNS, int G>
    INLINE PositionGroup<G> group(int first) const
    {
        PositionGroup<G> g;
        for (int i = 0; i < G; ++i)
            vector<COLUMNS>(first + i, g.u[i], g.v[i]);
        g.extremes = COLUMNS ? extremes_by_columns : extremes_by_rows;
        return g;
    }
};

void mathematical_blocks(float scale, float angle)
{
    const MathematicalFactors factors = mathematical_factors(scale, angle);
    // Along x, u moves by cos_scale and v by sin_scale; along y by
    // -sin_scale and cos_scale.
    const Plan plan =
        choose_plan(factors.cos_scale, factors.sin_scale, -factors.sin_scale, factors.cos_scale, false);
    MathematicalMethod method(factors);
    draw_planned(plan, method);
}

} // namespace

void fixed_rotate_scale_avx512(float scale, float angle) { fixed_blocks(scale, angle); }
void float_rotate_scale_avx512(float scale, float angle) { float_blocks(scale, angle); }
void mathematical_rotate_scale_avx512(float scale, float angle) { mathematical_blocks(scale, angle); }

#pragma GCC pop_options
#endif
