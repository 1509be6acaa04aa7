/*
 * Reads 2500 bytes through TBigFileReader, first one at a time, then as a block.
 */
#include "text/strings/BigFileReader.h"

#include <gtest/gtest.h>

#include <QBuffer>

#include "platform/Exception.h"
#include "support/QtPrinters.h"

TEST(BigFileReader, ReadsBytesAcrossBufferRefillsAndBlocksAtPositions) {
    QByteArray data(2500, '\0');
    for (int i = 0; i < data.size(); ++i)
        data[i] = char(i % 251);
    QBuffer buffer(&data);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    // The device starts at 100, yet the reader must deliver the data from byte 0.
    buffer.seek(100);
    TBigFileReader reader(buffer, 1);
    QByteArray read;
    char byte = 0;
    while (reader.Read(byte))
        read += byte;
    EXPECT_EQ(read, data);

    QByteArray block;
    reader.Read(2000, 500, block);
    EXPECT_EQ(block, data.mid(2000));
    // 2001 + 500 is one byte past the end, which raises instead of giving a short block.
    EXPECT_THROW(reader.Read(2001, 500, block), EStreamError);
}
