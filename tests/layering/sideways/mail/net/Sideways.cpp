// A sender that builds its own mails: mail/merge stands beside mail/net, and text/ini reaches
// mail/net only through mail/model, which mail/net names.
#include "mail/merge/CsvMailMaker.h"
#include "text/ini/IniFile.h"
