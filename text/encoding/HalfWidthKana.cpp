/*
 * Maps half-width katakana to full-width, composing a kana with the sound mark after it. At
 * compile time the list of replacement strings is folded into an array indexed by character, so
 * that FullWidthKana needs only a lookup or two and no search. The caller walks the text and
 * advances by the count it gets back.
 */
#include "text/encoding/HalfWidthKana.h"

#include <array>
#include <utility>

namespace {

// Voiced pairs come first so that they win over their single characters.
constexpr std::array<std::pair<const char16_t*, const char16_t*>, 89> KatakanaTable{{
    {u"ｶﾞ", u"ガ"},         {u"ｷﾞ", u"ギ"},         {u"ｸﾞ", u"グ"},         {u"ｹﾞ", u"ゲ"},
    {u"ｺﾞ", u"ゴ"},         {u"ｻﾞ", u"ザ"},         {u"ｼﾞ", u"ジ"},         {u"ｽﾞ", u"ズ"},
    {u"ｾﾞ", u"ゼ"},         {u"ｿﾞ", u"ゾ"},         {u"ﾀﾞ", u"ダ"},         {u"ﾁﾞ", u"ヂ"},
    {u"ﾂﾞ", u"ヅ"},         {u"ﾃﾞ", u"デ"},         {u"ﾄﾞ", u"ド"},         {u"ﾊﾞ", u"バ"},
    {u"ﾊﾟ", u"パ"},         {u"ﾋﾞ", u"ビ"},         {u"ﾋﾟ", u"ピ"},         {u"ﾌﾞ", u"ブ"},
    {u"ﾌﾟ", u"プ"},         {u"ﾍﾞ", u"ベ"},         {u"ﾍﾟ", u"ペ"},         {u"ﾎﾞ", u"ボ"},
    {u"ﾎﾟ", u"ポ"},         {u"ｳﾞ", u"ヴ"},         {u"ｧ", u"ァ"},          {u"ｱ", u"ア"},
    {u"ｨ", u"ィ"},          {u"ｲ", u"イ"},          {u"ｩ", u"ゥ"},          {u"ｳ", u"ウ"},
    {u"ｪ", u"ェ"},          {u"ｴ", u"エ"},          {u"ｫ", u"ォ"},          {u"ｵ", u"オ"},
    {u"ｶ", u"カ"},          {u"ｷ", u"キ"},          {u"ｸ", u"ク"},          {u"ｹ", u"ケ"},
    {u"ｺ", u"コ"},          {u"ｻ", u"サ"},          {u"ｼ", u"シ"},          {u"ｽ", u"ス"},
    {u"ｾ", u"セ"},          {u"ｿ", u"ソ"},          {u"ﾀ", u"タ"},          {u"ﾁ", u"チ"},
    {u"ｯ", u"ッ"},          {u"ﾂ", u"ツ"},          {u"ﾃ", u"テ"},          {u"ﾄ", u"ト"},
    {u"ﾅ", u"ナ"},          {u"ﾆ", u"ニ"},          {u"ﾇ", u"ヌ"},          {u"ﾈ", u"ネ"},
    {u"ﾉ", u"ノ"},          {u"ﾊ", u"ハ"},          {u"ﾋ", u"ヒ"},          {u"ﾌ", u"フ"},
    {u"ﾍ", u"ヘ"},          {u"ﾎ", u"ホ"},          {u"ﾏ", u"マ"},          {u"ﾐ", u"ミ"},
    {u"ﾑ", u"ム"},          {u"ﾒ", u"メ"},          {u"ﾓ", u"モ"},          {u"ｬ", u"ャ"},
    {u"ﾔ", u"ヤ"},          {u"ｭ", u"ュ"},          {u"ﾕ", u"ユ"},          {u"ｮ", u"ョ"},
    {u"ﾖ", u"ヨ"},          {u"ﾗ", u"ラ"},          {u"ﾘ", u"リ"},          {u"ﾙ", u"ル"},
    {u"ﾚ", u"レ"},          {u"ﾛ", u"ロ"},          {u"ﾜ", u"ワ"},          {u"ｦ", u"ヲ"},
    {u"ﾝ", u"ン"},          {u"\uFF61", u"\u3002"}, {u"\uFF62", u"\u300C"}, {u"\uFF63", u"\u300D"},
    {u"\uFF64", u"\u3001"}, {u"\uFF65", u"\u30FB"}, {u"\uFF70", u"\u30FC"}, {u"\uFF9E", u"\u309B"},
    {u"\uFF9F", u"\u309C"},
}};

constexpr char16_t VoicedMark = 0xFF9E;
constexpr char16_t SemiVoicedMark = 0xFF9F;

// The full-width forms of one half-width character: alone, and with a voiced or semi-voiced mark
// after it (0 where the table has no such pair).
struct TKanaForms {
    // Never 0 once the table is built, which the static_assert below ensures; the other two use 0
    // for "no such pair".
    char16_t Plain = 0;
    char16_t Voiced = 0;
    char16_t SemiVoiced = 0;
};

using TKanaFormTable = std::array<TKanaForms, LastHalfWidthKana - FirstHalfWidthKana + 1>;

// Drawn from the replacement table so that the two cannot drift apart.
constexpr TKanaFormTable MakeKanaForms() {
    TKanaFormTable forms{};
    for (const auto& [from, to] : KatakanaTable) {
        // An entry starting outside the block would index past the array and so fail to compile.
        TKanaForms& entry = forms[from[0] - FirstHalfWidthKana];
        // A one-character string has its terminator at index 1. Each kind of entry writes a field
        // of its own, so the order of the list has no effect here.
        if (from[1] == 0) {
            entry.Plain = to[0];
        } else if (from[1] == VoicedMark) {
            entry.Voiced = to[0];
        } else {
            // Taken for any second character other than the voiced mark, so a new kind of pair in
            // the list would need its own branch.
            entry.SemiVoiced = to[0];
        }
    }
    return forms;
}

constexpr TKanaFormTable KanaForms = MakeKanaForms();

// A gap would make FullWidthKana return U+0000 as if it were a character.
constexpr bool EveryKanaHasPlainForm() {
    for (const TKanaForms& entry : KanaForms) {
        if (entry.Plain == 0) {
            return false;
        }
    }
    return true;
}
static_assert(EveryKanaHasPlainForm(), "each half-width character of the block has a full-width form");

// No range check: c must lie in U+FF61 to U+FF9F. For ｶ (U+FF76) the index is 21.
const TKanaForms& FormsOf(char16_t c) {
    return KanaForms[c - FirstHalfWidthKana];
}

// The composed form of c and the mark after it, 0 when the pair has none.
char16_t Composed(char16_t c, char16_t mark) {
    if (mark == VoicedMark)
        return FormsOf(c).Voiced;
    // Any other following character gives 0, so the caller may pass whatever comes next in the
    // text.
    return mark == SemiVoicedMark ? FormsOf(c).SemiVoiced : 0;
}

}  // namespace

// Needs text before end, since text[0] is read without a check. ｶﾞ gives ガ with taken 2. ﾜﾞ has no
// composed form, so it gives ワ with taken 1, and the next call, starting at the mark, gives ゛.
char16_t FullWidthKana(const char16_t* text, const char16_t* end, qsizetype& taken) {
    // On the last character there is no text[1] to read.
    if (text + 1 != end) {
        if (const char16_t composed = Composed(text[0], text[1])) {
            taken = 2;
            return composed;
        }
    }
    taken = 1;
    return FormsOf(text[0]).Plain;
}
