/*
 * Checks that the timeout message shows whole seconds, cut off and not rounded.
 */
#include "model/OperationTimeoutError.h"

#include <gtest/gtest.h>

TEST(OperationTimeoutError, DescriptionDropsTheFractionOfTheLimit)
{
    struct Case {
        double seconds;
        const char *expected;
    };
    // 2.9 must read as 2, where rounding would give 3. A limit below one second reads as 0, and
    // the plural "seconds" stays throughout.
    const Case cases[] = {
        {5, "Determine connection ID timed out after 5 seconds."},
        {2.9, "Determine connection ID timed out after 2 seconds."},
        {8.5, "Determine connection ID timed out after 8 seconds."},
        {0.4, "Determine connection ID timed out after 0 seconds."},
        {12, "Determine connection ID timed out after 12 seconds."},
    };
    for (const Case &testCase : cases) {
        const OperationTimeoutError error{QStringLiteral("Determine connection ID"), testCase.seconds};
        EXPECT_EQ(error.errorDescription(), QString::fromUtf8(testCase.expected));
    }
}
