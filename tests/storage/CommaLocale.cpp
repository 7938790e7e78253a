#include "storage/CommaLocale.h"

#include "support/ChildProcess.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>

namespace Testing {
namespace {

/// For the C++ library. Making its locale from the compiled one by name would leak inside the C library.
class CommaPunctuation final : public std::numpunct<char> {
protected:
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

} // namespace

CommaLocale::CommaLocale() {
    constexpr const char* kName = "de_DE.ISO-8859-1";
    ChildProcess compiler({"localedef", "-i", "de_DE", "-f", "ISO-8859-1", (mFolder / kName).string()});
    EXPECT_EQ(compiler.Wait(), 0) << compiler.Output();

    setenv("LOCPATH", mFolder.Path().c_str(), 1);
    std::locale::global(std::locale(mPrevious, new CommaPunctuation));
    std::setlocale(LC_ALL, kName);
    EXPECT_EQ(std::to_string(0.5), "0,500000");
}

CommaLocale::~CommaLocale() {
    std::locale::global(mPrevious);
    unsetenv("LOCPATH");
}

} // namespace Testing
