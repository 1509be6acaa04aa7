#pragma once

#include "mail/mime/IdMessage.h"

// A UTF-8 text message in 8 bits from from@example.jp to to@example.jp with a Bcc to
// bcc@example.jp, whose body starts with a dot.
TIdMessage SimpleMessage();
