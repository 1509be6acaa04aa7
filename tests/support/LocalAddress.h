#pragma once

#include <QString>

// An IPv4 address of this machine that is not a loopback address (the first interface that is up),
// for reaching a test server as a remote one; empty when the machine has none.
QString NonLoopbackAddress();
