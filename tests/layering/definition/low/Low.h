/*
 * Declares a static function that high/High.cpp, in another folder, defines.
 */
#pragma once

class TLow {
public:
    static int Value();
};
