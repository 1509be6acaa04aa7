#pragma once

#include <QString>

// Desktop folders and launcher shortcuts. On this system the shell's special folders are the
// freedesktop base folders, and a shortcut is a ".desktop" launcher file.
class TShell {
public:
    // The folder identifiers callers pass (the numbers the settings file and the start-up helpers use).
    static constexpr int CSIDL_STARTUP = 7;         // $XDG_CONFIG_HOME/autostart
    static constexpr int CSIDL_APPDATA = 26;        // $XDG_CONFIG_HOME (default ~/.config)
    static constexpr int CSIDL_LOCAL_APPDATA = 28;  // $XDG_DATA_HOME (default ~/.local/share)
    static constexpr int CSIDL_PROFILE = 40;        // $HOME

    // The folder's path without a trailing delimiter; empty for an unknown identifier or when the
    // home folder cannot be found.
    static QString GetSpecialFolderLocation(int folderId);

    // Writes a launcher for exeFileName (working folder: the program's folder) as
    // directory + shortCutFileName + ".desktop", or directory + the program's file name +
    // "へのショートカット.desktop" when shortCutFileName is empty. True when the file was saved.
    static bool CreateShortCutLink(const QString& exeFileName, const QString& directory,
                                   const QString& shortCutFileName);
    // The same in the user's autostart folder, which is created when missing.
    static bool CreateShortCutLinkToStartup(const QString& exeFileName, const QString& shortCutFileName);
    // The first "*.desktop" file directly in searchFolder (in name order) that launches target; empty
    // when none. Paths compare exactly: on this file system letter case tells files apart.
    static QString FindFileShortCutLink(const QString& target, const QString& searchFolder);
    // The program a launcher file starts (the first word of its Exec line); empty when the file is
    // no launcher.
    static QString GetLinkPathName(const QString& linkFileName);
    static bool DeleteShorCutLink(const QString& target, const QString& searchFolder);
    static bool DeleteShortCutLinkFromStartup(const QString& exeFileName);

    // The Exec value of a launcher that starts program with no arguments, and the program read back
    // from such a value (desktop-entry quoting and escaping).
    static QString QuoteExecProgram(const QString& program);
    static QString ExecProgram(const QString& execValue);
};
