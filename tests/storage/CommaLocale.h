#pragma once

#include "support/TemporaryFolder.h"

#include <locale>

namespace Testing {

/// Compiles a German locale, which writes 1234.5 as "1.234,5", and makes it the process's for as long as it lives.
class CommaLocale {
public:
    CommaLocale();
    CommaLocale(const CommaLocale&) = delete;
    ~CommaLocale();

private:
    TemporaryFolder mFolder;
    std::locale mPrevious;
};

} // namespace Testing
