#pragma once

#include <QString>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

// Readable failure output for Qt text in GoogleTest.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

// A short ASCII label of a text for parameterised test names: letters and
// digits kept, everything else "_", at most 32 characters.
inline std::string testLabel(const QString &text)
{
    std::string label;
    for (const QChar c : text.left(32)) {
        const char16_t u = c.unicode();
        const bool plain = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9');
        label += plain ? char(u) : '_';
    }
    return label;
}

// Names a parameterised test's cases by their number and a label of what
// PrintTo shows of them (so the case type needs a PrintTo): readable, unique,
// and the same on every run.
struct PrintedCaseName {
    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<Case> &info) const
    {
        return std::to_string(info.index) + '_' + testLabel(QString::fromStdString(::testing::PrintToString(info.param)));
    }
};
