#pragma once

#include <QString>

// A small customer list with a title line: readings in hiragana, full- and half-width katakana,
// addresses of two domains, a cell with an '&' and one with a line break.
inline QString ExtractionTestCsv() {
    return QStringLiteral(
        "氏名,カナ,メール,年齢,備考\r\n"
        "山田 太郎,ヤマダ タロウ,yamada@example.jp,34,至急&確認\r\n"
        "さとう 花子,サトウ ハナコ,sato@example.jp,28,\r\n"
        "鈴木 一郎,ｽｽﾞｷ ｲﾁﾛｳ,suzuki@example.co.jp,45,\"1行目\r\n2行目\"\r\n"
        "田中 次郎,スズキ ジロウ,tanaka@example.co.jp,52,\r\n");
}
