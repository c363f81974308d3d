// The reason Brondel gives for a repository file another program holds: the system's own text
// inside brackets, without the full stop that ends it in every language Windows speaks, so the
// sentence ends once.

#include "dtmrepo/open_failure_reason.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(OpenFailureReason, HeldFileQuotesTheSystemsTextWithoutItsFullStop) {
    const struct {
        std::string systemText;
        std::string reason;
    } rows[] = {
        {"Sharing violation.",
         "The file is in use by another program (Sharing violation, error 32)."},
        // A Japanese Windows ends it with an ideographic full stop.
        {"\u5171\u6709\u9055\u53CD\u3067\u3059\u3002",
         "The file is in use by another program (\u5171\u6709\u9055\u53CD\u3067\u3059, error 32)."},
        // A text without a stop stays whole.
        {"Sharing violation",
         "The file is in use by another program (Sharing violation, error 32)."},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(dtmrepo::openFailureReason({32, false, true, row.systemText}), row.reason)
            << row.systemText;
    }
}

}  // namespace
