/*
 * Checks a QIODevice over memory that the caller owns, with a fixed size it cannot grow beyond.
 * Write throws EStreamError where the inherited write returns -1.
 */
#include "text/encoding/PointerStream.h"

#include <gtest/gtest.h>

#include "platform/Exception.h"
#include "support/QtPrinters.h"

namespace {

TEST(PointerStream, WritesIntoTheCallersMemory) {
    char buffer[6] = "-----";
    // The stream covers five of the six bytes, so the terminator survives and the buffer can be
    // compared as a string.
    TPointerStream stream(buffer, 5);
    ASSERT_TRUE(stream.open(QIODevice::ReadWrite));
    EXPECT_EQ(stream.Write("abc", 3), 3);
    EXPECT_EQ(stream.pos(), 3);
    EXPECT_EQ(stream.Write("x", 0), 0);
    EXPECT_EQ(stream.Write("x", -1), 0);
    // Two bytes are left and three are asked for. Nothing is written and the position stays, so
    // the two-byte write below still fits.
    EXPECT_THROW(stream.Write("xyz", 3), EStreamError);
    EXPECT_EQ(QByteArray(buffer), QByteArray("abc--")) << "a refused write changes nothing";
    EXPECT_EQ(stream.Write("de", 2), 2);
    EXPECT_EQ(QByteArray(buffer), QByteArray("abcde"));
    EXPECT_EQ(stream.write("f", 1), -1);
    stream.seek(1);
    EXPECT_EQ(stream.read(10), QByteArray("bcde"));
}

TEST(PointerStream, ConstMemoryIsReadOnly) {
    const char text[] = "hello";
    TPointerStream stream(static_cast<const void*>(text), 5);
    EXPECT_FALSE(stream.open(QIODevice::ReadWrite));
    ASSERT_TRUE(stream.open(QIODevice::ReadOnly));
    EXPECT_EQ(stream.size(), 5);
    EXPECT_EQ(stream.readAll(), QByteArray("hello"));
    EXPECT_THROW(stream.Write("x", 1), EStreamError);
}

}  // namespace
