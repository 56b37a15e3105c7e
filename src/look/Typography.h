#pragma once

#include <QFont>

// The text styles of the program, in pixel sizes so that layouts measured in
// points keep their proportions on any screen density setting.
class Typography {
public:
    enum class Style { title3, headline, body, callout, subheadline, caption, caption2 };

    static QFont font(Style style, QFont::Weight weight = QFont::Normal);
    static QFont systemFont(int pixelSize, QFont::Weight weight = QFont::Normal);
    static QFont monospacedFont(int pixelSize, QFont::Weight weight = QFont::Normal);
};
