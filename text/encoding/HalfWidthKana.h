#pragma once

#include <QtGlobal>

// Half-width katakana (U+FF61 to U+FF9F) and their full-width forms, as half-width to full-width
// conversion gives them: a kana with the voiced or semi-voiced sound mark after it becomes the one
// composed character where JIS X 0208 has one (ｶﾞ ガ, ﾊﾟ パ, ｳﾞ ヴ; there is none for ﾜﾞ or ｦﾞ), a
// mark with nothing to compose with the full-width spacing mark (゛, ゜).

constexpr char16_t FirstHalfWidthKana = 0xFF61;  // ｡
constexpr char16_t LastHalfWidthKana = 0xFF9F;   // ﾟ

constexpr bool IsHalfWidthKana(char16_t c) {
    return c >= FirstHalfWidthKana && c <= LastHalfWidthKana;
}

// The full-width form of the half-width character at text (which must be one), with the mark after
// it, before end, composed; taken receives the units it stands for, 1 or 2.
char16_t FullWidthKana(const char16_t* text, const char16_t* end, qsizetype& taken);
