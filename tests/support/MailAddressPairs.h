#pragma once

#include <initializer_list>
#include <utility>

#include "mail/model/MailAddressPair.h"

// Address pairs from (name, address) texts in UTF-8, for the tests' lists and templates.
TMailAddressPairDynArray Pairs(std::initializer_list<std::pair<const char*, const char*>> pairs);
