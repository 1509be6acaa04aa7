#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

// One association request as the association tool reads it from its parameter file.
struct TParamFile {
    TParamFile() = default;
    TParamFile(const QString& ext, const QString& command, const QString& fileType, const QString& iconFile,
               int iconIndex, int taskCommand, int taskClose, bool userAll);

    QString Ext;  // with its leading "."
    QString Command;
    QString FileType;
    QString IconFile;
    int IconIndex = 0;
    int TaskCommand = 0;  // 1 register, 2 remove
    int TaskClose = 0;    // 1: the tool closes itself after a successful task
    bool UserAll = false;
};

// The association request between the two programs: the main program writes it into a parameter
// file and starts the association tool on it; the tool reads it back.
class TTavolex {
public:
    // The tool's program file, looked for in the folder of the running program.
    static const QString ProgramName;
    static constexpr int CommandLink = 1;
    static constexpr int CommandUnlink = 2;

    // Writer half. Each request lives in a temporary file for exactly as long as the tool runs.
    static void RequestLink(const QString& program, const QString& ext, const QString& fileType,
                            const QString& iconFile, int iconIndex, bool allUsers);
    static void RequestUnlink(const QString& ext, bool allUsers);
    // Raise EInOutError when the file cannot be written.
    static void WriteLinkParamFile(const QString& fileName, const QString& program, const QString& ext,
                                   const QString& fileType, const QString& iconFile, int iconIndex,
                                   bool allUsers);
    static void WriteUnlinkParamFile(const QString& fileName, const QString& ext, bool allUsers);
    // Starts the tool from the running program's folder and waits for it; a failed start is silent.
    static void RunAssociationTool(const QString& fileName, bool allUsers);
    // The program and arguments that start the tool of toolFolder on fileName: for all users through
    // pkexec unless already root, passing on the display variables that pkexec would clear.
    static QStringList AssociationToolCommand(const QString& toolFolder, const QString& fileName,
                                              bool allUsers, bool isRoot);

    // Reader half. A missing file or key leaves the field at its default.
    static TParamFile LoadParamFile(const QString& fileName);
    // "" stays ""; a leading "." is kept; otherwise "." goes in front.
    static QString NormalizeExt(const QString& ext);
    static QString GetTargetUserText(const TParamFile& paramFile);
    // "." followed by 1 to 32 of A-Z a-z 0-9 _ + -: the extensions a request may name.
    static bool IsValidExt(const QString& ext);
};
