/*
 * Builds one list entry per given pair, in the given order and with duplicates kept.
 */
#include "support/MailAddressPairs.h"

TMailAddressPairDynArray Pairs(std::initializer_list<std::pair<const char*, const char*>> pairs) {
    TMailAddressPairDynArray list;
    for (const auto& [name, address] : pairs)
        list.push_back(EMail::CreateMailAddressPair(QString::fromUtf8(name), QString::fromUtf8(address)));
    return list;
}
