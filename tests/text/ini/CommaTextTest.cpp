#include "text/ini/CommaText.h"

#include <gtest/gtest.h>

#include "support/QtPrinters.h"

namespace {

struct RoundTrip {
    QStringList items;
    QString text;
};

TEST(CommaText, JoinAndSplitAreInverse) {
    const RoundTrip cases[] = {
        {{}, ""},
        {{""}, "\"\""},
        {{"a", "b", "c"}, "a,b,c"},
        {{"a b"}, "\"a b\""},
        {{"say \"hi\""}, "\"say \"\"hi\"\"\""},
        {{"a,b", "c"}, "\"a,b\",c"},
        {{"a", "", "b"}, "a,,b"},
        {{"", "x"}, ",x"},
        {{"x", ""}, "x,"},
        {{"", ""}, ","},
        {{"tab\there", "cr\r\nlf"}, "\"tab\there\",\"cr\r\nlf\""},
        {{"\"", " "}, "\"\"\"\",\" \""},
        {{"件名", "本文 二行目"}, "件名,\"本文 二行目\""},
    };
    for (const RoundTrip& c : cases) {
        EXPECT_EQ(CommaText::Join(c.items), c.text);
        EXPECT_EQ(CommaText::Split(c.text), c.items) << c.text.toStdString();
    }
}

TEST(CommaText, SplitReadsLooseText) {
    const RoundTrip cases[] = {
        {{"a", "b"}, "  a , b  "},
        {{"a", "b"}, "a b"},                   // a blank outside quotes separates too
        {{"a"}, "a, "},                        // only a comma at the very end adds an empty item
        {{"a", "b"}, "\"a\"b"},                // text after the closing quote starts the next item
        {{"open, \"end"}, "\"open, \"\"end"},  // an unclosed quote takes the rest
        {{}, " \t\r\n"},
        {{"", "a"}, " ,a"},
    };
    for (const RoundTrip& c : cases)
        EXPECT_EQ(CommaText::Split(c.text), c.items) << c.text.toStdString();
}

}  // namespace
