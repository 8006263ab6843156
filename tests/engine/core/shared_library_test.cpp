/*
 * Checks that functions looked up by name in a shared library are either usable or reported with
 * an error that names what is missing. One test opens libraries by soname, with libm as the one
 * that is present; the other fills an OpenedLibrary by hand and so depends on no installed
 * library.
 */
#include "engine/core/shared_library.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace engine {
namespace {

TEST(SharedLibrary, AMissingLibraryOrFunctionIsNamedInTheError) {
    struct Case {
        const char* what;
        const char* soname;
        const char* function;
        const char* error;  // a fragment of error(); empty when none is expected
    } cases[] = {
        {"present", "libm.so.6", "cos", ""},
        {"no such library", "libvolleytone-absent.so.1", "cos",
         "libvolleytone-absent.so.1 cannot be opened ("},
        {"no such function", "libm.so.6", "volleytone_absent", "libm.so.6 has no function volleytone_absent"},
    };
    for (const Case& c : cases) {
        SharedLibrary library(c.soname, "libvolleytone-test");
        double (*function)(double) = nullptr;
        // Called even when the library did not open: the pointer must stay null and the error must
        // still be the one from opening.
        library.Resolve(function, c.function);
        if (*c.error == 0) {
            EXPECT_TRUE(library.ok()) << c.what << ": " << library.error();
            ASSERT_NE(function, nullptr) << c.what;
            // cos(0) is 1, so the pointer is shown to lead to the real function and not just to be
            // non-null.
            EXPECT_EQ(function(0.0), 1.0) << c.what;
            continue;
        }
        EXPECT_FALSE(library.ok()) << c.what;
        EXPECT_EQ(function, nullptr) << c.what;
        EXPECT_NE(library.error().find(c.error), std::string::npos) << c.what << ": " << library.error();
    }
    // The second argument is the package that the error suggests installing.
    SharedLibrary absent("libvolleytone-absent.so.1", "libvolleytone-test");
    EXPECT_NE(absent.error().find("Debian's libvolleytone-test provides it"), std::string::npos)
        << absent.error();
}

TEST(SharedLibrary, ALibraryThatCannotBeUsedIsSaidInFullOnceThenShortly) {
    struct Functions {
        int (*f)() = nullptr;
    };
    OpenedLibrary<Functions> missing;
    missing.error = "libx.so.1 cannot be opened (no such file)";
    missing.again = "libx.so.1 could not be opened";
    std::string first, second;
    EXPECT_EQ(missing.Get(first), nullptr);
    EXPECT_EQ(missing.Get(second), nullptr);
    EXPECT_EQ(first, missing.error);
    EXPECT_EQ(second, missing.again);
    // With no error set, Get hands out the functions and leaves the caller's string untouched.
    OpenedLibrary<Functions> present;
    std::string none;
    EXPECT_EQ(present.Get(none), &present.functions);
    EXPECT_TRUE(none.empty());
}

}  // namespace
}  // namespace engine
