// Writes what an unattended run of the benchmark reads: the settings file (no confirmation, no start
// delay, one batch, CSV send logs as asked, the logs in the work folder) under $XDG_CONFIG_HOME, and a
// project whose template is the [MailData] section of a template file, whose server is the sink on PORT and
// which checks every row of its CSV file on load.
// Usage: unattended_setup PROJECT_FILE TEMPLATE_INI CSV_FILE PORT LOG_DIR CSV_LOGS(0|1)
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "mail/project/ConfigFile.h"
#include "mail/project/Project.h"
#include "text/ini/IniFile.h"

int main(int argc, char** argv) {
    if (argc != 7) {
        std::fprintf(stderr, "usage: %s PROJECT_FILE TEMPLATE_INI CSV_FILE PORT LOG_DIR CSV_LOGS\n", argv[0]);
        return 2;
    }
    const auto arg = [&](int i) { return QString::fromLocal8Bit(argv[i]); };
    TConfigFile settings;
    settings.SetSendMailConfirmDialog(false);
    settings.SetSendCancelSecond(0);
    settings.SetSendMailIntervalCount(0);  // one batch
    settings.SetSendMailIntervalSecond(0);
    settings.SetLogAutoSaveDir(arg(5) + u'/');
    settings.SetIsLogCsv(std::atoi(argv[6]) != 0);
    settings.SaveToFile(TConfigFile::GetConfigFileName());

    TProject project;
    TMemIniFile ini;
    ini.LoadFromFile(arg(2));
    project.GetMailData()->LoadFromIni(ini, QStringLiteral("MailData"));
    auto server = std::make_unique<TNamedMailServerConfig>(QStringLiteral("sink"));
    server->SetSmtpServer(QStringLiteral("127.0.0.1"));
    server->SetSmtpServerPort(std::atoi(argv[4]));
    project.GetNamedMailServerConfigList().Add(std::move(server));
    project.GetNamedMailServerConfigList().SetItemIndex(0);
    project.SetCsvFileName(arg(3));
    project.SetAutoSelectRowAll(true);
    project.SaveToFile(arg(1));
    return 0;
}
