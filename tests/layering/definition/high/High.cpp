// The higher folder defines what the lower one declares: every include is allowed, and only the
// link would show that the lower library needs the higher one.
#include "low/Low.h"

int TLow::Value() {
    return 1;
}
