#pragma once
// Documents shown as the lines of their file, so that a failed comparison reads.
#include <ostream>

#include "base/cp1251.h"
#include "exchange/clientbank.h"

namespace dorv {

inline void PrintTo(const ExchangeDocument& d, std::ostream* out) {
    ExchangeFile one;
    one.documents = {d};
    *out << "\n" << toUtf8(writeExchange(one));
}

} // namespace dorv
