/*
 * Checks that the computed text widths leave room for the whole text, both for TextWidth::of and
 * for a FadingLabel resized to its own size hint. Names of different lengths, some with accented
 * letters, are tried in each combination of six pixel sizes and four weights.
 */
#include "look/TextWidth.h"
#include "look/Typography.h"
#include "views/common/FadingLabel.h"

#include <QFontMetrics>

#include <gtest/gtest.h>

// A label sized to its text shows the whole text: eliding compares the
// text's fractional width with the room, so the room must be rounded up.
TEST(TextWidth, ALabelAsWideAsItsTextShowsItWhole)
{
    const QStringList texts{QStringLiteral("Shop PROD"), QStringLiteral("Local dev"),
                            QStringLiteral("Disconnected"), QStringLiteral("Shop Production"),
                            QStringLiteral("Local database"), QStringLiteral("shop"),
                            QStringLiteral("Query 1"), QStringLiteral("root@127.0.0.1"),
                            QStringLiteral("ïnk · ünïcode"), QStringLiteral("W")};
    for (const int pixels : {10, 11, 12, 13, 14, 15}) {
        for (const QFont::Weight weight : {QFont::Normal, QFont::Medium, QFont::DemiBold, QFont::Bold}) {
            const QFont font = Typography::systemFont(pixels, weight);
            const QFontMetrics metrics(font);
            for (const QString &text : texts) {
                SCOPED_TRACE(QStringLiteral("%1 px, weight %2: %3").arg(pixels).arg(int(weight)).arg(text).toStdString());
                // elidedText returns its input unchanged only if it fits; otherwise it cuts the
                // end and adds an ellipsis, so equality proves the width sufficient.
                EXPECT_EQ(metrics.elidedText(text, Qt::ElideRight, TextWidth::of(font, text)), text);
                FadingLabel label;
                label.setFont(font);
                label.setText(text, false);
                label.resize(label.sizeHint());
                // Measured with the label's own metrics, since its font may resolve differently
                // from the one passed in.
                EXPECT_EQ(label.fontMetrics().elidedText(text, Qt::ElideRight, label.width()), text);
            }
        }
    }
}
