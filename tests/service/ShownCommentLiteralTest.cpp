/*
 * Feeds SHOW CREATE texts to commentWrittenWithoutBackslashEscapes and compares the whole returned
 * statement, so text around the comment has to come back unchanged. In the first row the clause
 * 'a\\b\\' becomes 'a\b\', while the body's 'C:\' stays as it is.
 */
#include "service/ShownCommentLiteral.h"

#include <gtest/gtest.h>

namespace {

// SHOW CREATE of a NO_BACKSLASH_ESCAPES object, its comment escaped the
// server's way, and the text that reads under that mode as the stored
// comment.
struct ShownCommentCase {
    const char *name;
    const char *statement;
    // The comment's real text, which picks the literal to rewrite: where the clause spells 'other'
    // and this is a\b, nothing matches and the statement returns untouched. Empty when the object
    // has no comment.
    const char *comment;
    const char *expected;
};

class ShownCommentCases : public ::testing::TestWithParam<ShownCommentCase> {};

TEST_P(ShownCommentCases, WritesTheCommentForTheObjectsMode)
{
    const ShownCommentCase &c = GetParam();
    EXPECT_EQ(commentWrittenWithoutBackslashEscapes(QString::fromUtf8(c.statement), QString::fromUtf8(c.comment))
                  .toStdString(),
              c.expected);
}

// Googletest builds each test's name from the row's name, so names must be unique and hold just
// letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShownCommentCases,
    ::testing::Values(
        ShownCommentCase{"Backslashes", "CREATE PROCEDURE p()\n    COMMENT 'a\\\\b\\\\'\nSELECT 'C:\\'", "a\\b\\",
                         "CREATE PROCEDURE p()\n    COMMENT 'a\\b\\'\nSELECT 'C:\\'"},
        ShownCommentCase{"LineBreaksAndQuotes", "CREATE EVENT e ON SCHEDULE EVERY 1 DAY COMMENT 'it''s\\n\\r' DO SELECT 1",
                         "it's\n\r", "CREATE EVENT e ON SCHEDULE EVERY 1 DAY COMMENT 'it''s\n\r' DO SELECT 1"},
        // The body's own COMMENT literal is the object's text already.
        ShownCommentCase{"OnlyTheLiteralThatSpellsTheComment",
                         "CREATE PROCEDURE p() COMMENT 'x\\\\y' ALTER TABLE t COMMENT 'x\\y'", "x\\y",
                         "CREATE PROCEDURE p() COMMENT 'x\\y' ALTER TABLE t COMMENT 'x\\y'"},
        ShownCommentCase{"NoCommentClause", "CREATE PROCEDURE p() SELECT 'a\\\\b'", "", "CREATE PROCEDURE p() SELECT 'a\\\\b'"},
        ShownCommentCase{"CommentNotFound", "CREATE PROCEDURE p() COMMENT 'other' SELECT 1", "a\\b",
                         "CREATE PROCEDURE p() COMMENT 'other' SELECT 1"}),
    [](const auto &info) { return std::string(info.param.name); });

}
