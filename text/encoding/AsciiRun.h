#pragma once

#include <QtGlobal>
#include <algorithm>
#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The decoders' fast path: at an ASCII byte, widens the ASCII run from p on (at most `left` bytes,
// `left` >= 1) to UTF-16 at o and returns its length. Writes up to sixteen units at o even where
// the run is shorter, so o must have room for min(left, 16) of them: decoders whose output never
// runs ahead of their input always have it.
inline qsizetype WidenAsciiRun(const uchar* p, qsizetype left, char16_t* o) {
#if defined(__SSE2__)
    if (left >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i zero = _mm_setzero_si128();
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm_unpacklo_epi8(v, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 8), _mm_unpackhi_epi8(v, zero));
        const int high = _mm_movemask_epi8(v);
        return high == 0 ? 16 : std::countr_zero(unsigned(high));
    }
#endif
    *o = p[0];
    return 1;
}

// The decoders' loop head: at an ASCII byte p[i], widens its run to o and moves both on; false
// at any other byte. Needs room at o as WidenAsciiRun does.
inline bool TakeAsciiRun(const uchar* p, qsizetype n, qsizetype& i, char16_t*& o) {
    if (p[i] >= 0x80)
        return false;
    const qsizetype run = WidenAsciiRun(p + i, n - i, o);
    i += run;
    o += run;
    return true;
}

// What a decoder noted of the units its non-ASCII sequences gave: whether one lies above U+00FF,
// and the least of them (a C1 control or less can mean something to a reader of the text).
struct TDecodedUnits {
    char16_t Seen = 0;  // every unit ORed
    char16_t Least = 0xFFFF;

    void Add(char16_t c) {
        Seen |= c;
        Least = std::min(Least, c);
    }
};
