#include "storage/CommaLocale.h"

#include "support/ChildProcess.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace Testing {

CommaLocale::CommaLocale() {
    constexpr const char* kName = "de_DE.ISO-8859-1";
    ChildProcess compiler({"localedef", "-i", "de_DE", "-f", "ISO-8859-1", (mFolder / kName).string()});
    EXPECT_EQ(compiler.Wait(), 0) << compiler.Output();

    setenv("LOCPATH", mFolder.Path().c_str(), 1);
    std::locale::global(std::locale(kName));
    EXPECT_EQ(std::to_string(0.5), "0,500000");
}

CommaLocale::~CommaLocale() {
    std::locale::global(mPrevious);
    unsetenv("LOCPATH");
}

} // namespace Testing
