/*
 * Checks how a list of three save entries is read from and written to an ini section, and how
 * lists compare and copy. The tests share no state, since each builds its own lists and in-memory
 * ini texts.
 */
#include "mail/project/SendMailSaveInfo.h"

#include <gtest/gtest.h>

#include "support/QtPrinters.h"
#include "text/ini/IniFile.h"

namespace {

TEST(SendMailSaveInfo, MissingSectionGivesDefaultsAndSavingWritesNineKeys) {
    TMemIniFile ini;
    TSendMailSaveInfoList list;
    // Slot 1 is filled first, so the checks below prove that loading from a missing section resets
    // old values instead of keeping them.
    list.SetItem(1, {true, "sent.csv", 1});
    list.LoadFromIni(ini, "SendMailSaveInfoList");
    EXPECT_EQ(list, TSendMailSaveInfoList());
    EXPECT_EQ(list.GetItem(1), TSendMailSaveInfo(false, "", 0));

    list.SaveToIni(ini, "SendMailSaveInfoList");
    EXPECT_EQ(
        ini.GetText(),
        "[SendMailSaveInfoList]\r\nEnable0=0\r\nFileName0=\r\nWritingType0=0\r\n"
        "Enable1=0\r\nFileName1=\r\nWritingType1=0\r\nEnable2=0\r\nFileName2=\r\nWritingType2=0\r\n\r\n");
}

TEST(SendMailSaveInfo, ValuesRoundTripAsStored) {
    TMemIniFile ini;
    // Section and key names differ in case from those asked for. Enable1 of 2 counts as true,
    // while the absent WritingType1 and the non-numeric x both load as 0.
    ini.SetText("[S]\r\nenable1=2\r\nFILENAME1=送信済み.csv\r\nWritingType2=5\r\nWritingType0=x\r\n");
    TSendMailSaveInfoList list;
    list.LoadFromIni(ini, "s");
    EXPECT_EQ(list.GetItem(1), TSendMailSaveInfo(true, "送信済み.csv", 0));
    EXPECT_EQ(list.GetItem(2).WritingType, 5);  // no range check
    EXPECT_EQ(list.GetItem(0).WritingType, 0);

    TMemIniFile out;
    list.SaveToIni(out, "S");
    EXPECT_EQ(out.ReadString("S", "WritingType2", ""), "5");
    TSendMailSaveInfoList again;
    again.LoadFromIni(out, "S");
    EXPECT_EQ(again, list);
}

TEST(SendMailSaveInfo, EqualityAndCopies) {
    TSendMailSaveInfoList a, b;
    a.SetItem(2, {true, "Failed.csv", 0});
    b.SetItem(2, {true, "failed.csv", 0});
    EXPECT_FALSE(a == b);  // file names compare exactly
    b.SetItem(2, a.GetItem(2));
    EXPECT_EQ(a, b);

    TSendMailSaveInfo item = a.GetItem(2);
    item.Enable = false;  // a copy, not the stored target
    EXPECT_TRUE(a.GetItem(2).Enable);
    // Indexes 3 and -1 lie outside slots 0 to 2, so both calls must leave the list unchanged.
    a.SetItem(3, item);
    a.SetItem(-1, item);
    EXPECT_EQ(a, b);
}

}  // namespace
