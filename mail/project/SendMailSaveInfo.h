#pragma once

#include <QString>
#include <array>

class TMemIniFile;

// Where the CSV rows of one group of mails (waiting, sent, failed) are saved after a send run.
struct TSendMailSaveInfo {
    static constexpr int Overwrite = 0;
    static constexpr int Append = 1;

    bool Enable = false;
    QString FileName;
    int WritingType = Overwrite;  // stored and passed on as it is

    TSendMailSaveInfo() = default;
    TSendMailSaveInfo(bool enable, const QString& fileName, int writingType)
        : Enable(enable), FileName(fileName), WritingType(writingType) {}

    bool operator==(const TSendMailSaveInfo&) const = default;

    // The keys "Enable", "FileName" and "WritingType", each followed by index.
    void LoadFromIni(const TMemIniFile& ini, const QString& section, int index);
    void SaveToIni(TMemIniFile& ini, const QString& section, int index) const;
};

// The three save targets of a project: 0 waiting mails, 1 sent mails, 2 failed mails.
class TSendMailSaveInfoList {
public:
    static constexpr int Waiting = 0;
    static constexpr int Sent = 1;
    static constexpr int Failed = 2;

    bool operator==(const TSendMailSaveInfoList&) const = default;

    static constexpr int GetCount() { return 3; }
    // Indexes outside 0..2 read as a default target and are not written.
    TSendMailSaveInfo GetItem(int index) const;
    void SetItem(int index, const TSendMailSaveInfo& info);

    void LoadFromIni(const TMemIniFile& ini, const QString& section);
    void SaveToIni(TMemIniFile& ini, const QString& section) const;

private:
    std::array<TSendMailSaveInfo, 3> FInfos;
};
