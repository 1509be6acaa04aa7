/*
 * Looks up switches with TArgsParser: the first argument made of "-" or "/" and the asked name, in
 * any case, supplies the value.
 */
#include <gtest/gtest.h>

#include "support/QtPrinters.h"
#include "text/strings/ArgsParser.h"

namespace {

TEST(ArgsParser, GetTakesTheFirstArgumentWithTheSwitchAsPrefix) {
    struct Case {
        QStringList args;
        QString switchName;
        QString value;
        bool has;
    };
    // One colon after the name is dropped, so "-name::x" gives ":x". A name matches as a mere
    // prefix: "s" finds "-size:10" and gives "ize:10".
    const Case cases[] = {
        {{"-charset:128", "/CHARSET:1"}, "charset", "128", true},
        {{"/CHARSET:1", "-charset:128"}, "charset", "1", true},
        {{"-Name:Arial Black"}, "NAME", "Arial Black", true},
        {{"-size12"}, "size", "12", true},
        {{"-size"}, "size", "", true},
        {{"-color"}, "color", "", true},
        {{"-size:10"}, "s", "ize:10", true},
        {{"-name::x"}, "name", ":x", true},
        {{"name:Arial", "--name:x"}, "name", "", false},
        {{"-name:Arial"}, "", "", false},
        {{}, "name", "", false},
    };
    for (const auto& c : cases) {
        TArgsParser parser;
        for (const auto& arg : c.args) {
            parser.Add(arg);
        }
        EXPECT_EQ(parser.Get(c.switchName), c.value)
            << qPrintable(c.args.join(' ')) << " / " << qPrintable(c.switchName);
        // Get returns an empty string both for a bare "-size" and for no match; only Has tells
        // them apart.
        EXPECT_EQ(parser.Has(c.switchName), c.has) << qPrintable(c.args.join(' '));
    }
}

}  // namespace
