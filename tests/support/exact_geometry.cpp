/*
 * Computes which texel each window pixel falls in with integers times powers of two, so that no
 * rounding takes part after the trig. exact_view turns the float scale and the MPFR cosine and
 * sine into Dyadic values, combines them with times and plus, and lets axis_index floor each
 * offset into a column or a row. texels_of puts a method's positions from reference_positions into
 * the same row-major numbering, and misses compares the two lists entry by entry.
 */
#include "exact_geometry.h"

#include <gmpxx.h>
#include <mpfr.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <stdexcept>

#include "common/buffers.h"

namespace {

constexpr int N = VIEW_SIZE;
constexpr mpfr_prec_t TRIG_BITS = 512;

// A number held exactly: m * 2^e.
struct Dyadic {
    mpz_class m;
    long e = 0;
};

Dyadic from_float(float value)
{
    // A float carries at most 24 significant bits, so fraction * 2^24 is a whole number and the
    // cast loses nothing: 0.75 becomes 12582912 * 2^-24. The value must be finite, which
    // exact_view checks first.
    int e = 0;
    const float fraction = std::frexp(value, &e); // value = fraction * 2^e, |fraction| in [0.5, 1)
    return {mpz_class(static_cast<long>(std::ldexp(fraction, 24))), e - 24};
}

Dyadic from_mpfr(const mpfr_t x)
{
    Dyadic d;
    // The sine at angle 0 comes through here. Zero is kept as 0 * 2^0, so that plus does not have
    // to align the other term to whatever exponent a zero would report.
    if (mpfr_zero_p(x))
        return d;
    d.e = mpfr_get_z_2exp(d.m.get_mpz_t(), x);
    return d;
}

Dyadic times(const Dyadic &a, long k) { return {a.m * k, a.e}; }
Dyadic times(const Dyadic &a, const Dyadic &b) { return {a.m * b.m, a.e + b.e}; }

Dyadic plus(const Dyadic &a, const Dyadic &b)
{
    // With the smaller exponent as the common one, both shifts are to the left and drop no bits: 3
    // * 2^1 plus 1 * 2^-1 becomes 12 + 1 = 13 at 2^-1, which is 6.5.
    const long e = std::min(a.e, b.e);
    mpz_class am = a.m, bm = b.m;
    mpz_mul_2exp(am.get_mpz_t(), am.get_mpz_t(), static_cast<mp_bitcnt_t>(a.e - e));
    mpz_mul_2exp(bm.get_mpz_t(), bm.get_mpz_t(), static_cast<mp_bitcnt_t>(b.e - e));
    return {am + bm, e};
}

// The texel index an offset from the centre falls in, -1 off the texture,
// and its distance from the nearest texel edge.
int axis_index(const Dyadic &t, double &distance)
{
    mpz_class floor, rest;
    if (t.e >= 0) {
        mpz_mul_2exp(floor.get_mpz_t(), t.m.get_mpz_t(), static_cast<mp_bitcnt_t>(t.e));
        distance = 0;
    } else {
        const mp_bitcnt_t bits = static_cast<mp_bitcnt_t>(-t.e);
        // The fdiv calls round towards minus infinity and leave a remainder that is not negative,
        // as texel indices need: -3 * 2^-1 gives floor -2 and rest 1, hence index 126 and distance
        // 0.5.
        mpz_fdiv_q_2exp(floor.get_mpz_t(), t.m.get_mpz_t(), bits);
        mpz_fdiv_r_2exp(rest.get_mpz_t(), t.m.get_mpz_t(), bits);
        long exponent = 0;
        const double leading = mpz_get_d_2exp(&exponent, rest.get_mpz_t()); // rest = leading * 2^exponent
        // Only this distance is rounded to a double; the index is not. The bound of -2000 keeps
        // the exponent within an int, and ldexp gives 0 that far down anyway.
        const double fraction =
            std::ldexp(leading, static_cast<int>(std::max<long>(exponent - static_cast<long>(bits), -2000)));
        distance = std::min(fraction, 1 - fraction);
    }
    // Tested on the big integer before get_si, so a huge offset cannot wrap into range. -128
    // becomes index 0 and 127 becomes 255.
    if (floor < -128 || floor > 127)
        return -1;
    return static_cast<int>(floor.get_si()) + 128;
}

} // namespace

ExactView exact_view(float scale, float angle)
{
    if (!std::isfinite(scale) || !std::isfinite(angle))
        throw std::invalid_argument("exact_view: the geometry of a finite scale and angle");
    mpfr_t a, c, s;
    // The argument list is variadic, so its end must be a null of pointer type, here and in
    // mpfr_clears.
    mpfr_inits2(TRIG_BITS, a, c, s, static_cast<mpfr_ptr>(nullptr));
    mpfr_set_flt(a, angle, MPFR_RNDN);
    mpfr_cos(c, a, MPFR_RNDN);
    mpfr_sin(s, a, MPFR_RNDN);
    const Dyadic cos_a = from_mpfr(c), sin_a = from_mpfr(s);
    mpfr_clears(a, c, s, static_cast<mpfr_ptr>(nullptr));
    const Dyadic sc = from_float(scale);
    const bool trig_exact = angle == 0;

    ExactView view{std::vector<int32_t>(N * N), std::numeric_limits<double>::infinity()};
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            const long dx = x - 100, dy = y - 100;
            const Dyadic tu = times(sc, plus(times(cos_a, dx), times(sin_a, -dy)));
            const Dyadic tv = times(sc, plus(times(sin_a, dx), times(cos_a, dy)));
            double du = 0, dv = 0;
            const int iu = axis_index(tu, du), iv = axis_index(tv, dv);
            view.texels[y * N + x] = iu < 0 || iv < 0 ? NO_TEXEL : iv * TEXTURE_SIZE + iu;
            // The offsets left out here are exact already, and an offset of 0 lies on an edge, so
            // counting it would pin nearest_edge to 0. Pixels off the texture do count.
            if (!trig_exact && scale != 0 && (dx != 0 || dy != 0))
                view.nearest_edge = std::min({view.nearest_edge, du, dv});
        }
    return view;
}

std::vector<int32_t> texels_of(const Positions &positions)
{
    std::vector<int32_t> texels;
    for (const Pos &p : positions) {
        // Positions run from 0 to 256 here, not from -128 to 128 as in axis_index. The test comes
        // before the casts, and a NaN fails it and becomes NO_TEXEL.
        const bool inside = p.u >= 0 && p.u < 256 && p.v >= 0 && p.v < 256;
        texels.push_back(inside ? static_cast<int32_t>(std::floor(p.v)) * TEXTURE_SIZE +
                                      static_cast<int32_t>(std::floor(p.u))
                                : NO_TEXEL);
    }
    return texels;
}

// exact must be at least as long as method, in the same pixel order.
Misses misses(const std::vector<int32_t> &method, const std::vector<int32_t> &exact)
{
    Misses m;
    for (size_t i = 0; i < method.size(); ++i) {
        uint8_t mark = 0;
        if (method[i] != exact[i]) {
            ++m.off;
            // Exactly one of the two is NO_TEXEL here, as equal entries were passed over. It has
            // no row or column, so it leaves farthest alone.
            if (method[i] == NO_TEXEL || exact[i] == NO_TEXEL) {
                ++m.across;
                mark = 2;
            } else {
                // For 515 (row 2, column 3) against 260 (row 1, column 4) both distances are 1, so
                // farthest becomes at least 1.
                m.farthest = std::max({m.farthest, std::abs(method[i] % 256 - exact[i] % 256),
                                       std::abs(method[i] / 256 - exact[i] / 256)});
                mark = 1;
            }
        }
        m.marks.push_back(mark);
    }
    return m;
}

Positions reference_positions(char method, float scale, float angle)
{
    switch (method) {
    case 'I': return fixed_reference(scale, angle);
    case 'F': return float_reference(scale, angle);
    case 'M': return mathematical_reference(scale, angle);
    default: throw std::invalid_argument("reference_positions: I, F or M");
    }
}
