#pragma once
// The program's standard locale texts, made once for every test that needs them.
#include "base/localetexts.h"

namespace dorv::test {

inline const LocaleTexts& standardTexts() {
    static const LocaleTexts texts = [] {
        LocaleTexts t;
        t.installStandard();
        return t;
    }();
    return texts;
}

} // namespace dorv::test
