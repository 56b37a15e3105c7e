#include "model/Preferences.h"
#include "support/TempPreferences.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include <functional>

#include <gtest/gtest.h>

namespace {

struct TypedValue {
    const char *key;
    QVariant value;
};

QList<TypedValue> valuesOfEveryKind()
{
    return {
        {"bool", true},
        {"boolFalse", false},
        {"int", 42},
        {"longLong", QVariant::fromValue<qint64>(Q_INT64_C(9000000000))},
        {"double", 2.5},
        {"string", QStringLiteral("text")},
        {"emptyString", QString()},
        {"stringList", QStringList{QStringLiteral("a"), QStringLiteral("b")}},
        {"oneItemList", QStringList{QStringLiteral("only")}},
        {"data", QByteArray("\x00\x01json", 6)},
        {"dictionary", QVariantMap{{QStringLiteral("4B1E..."), QStringList{QStringLiteral("shop")}},
                                   {QStringLiteral("other"), QStringList{}}}},
        {"list", QVariantList{1, QStringLiteral("two"), false}},
        {"preferences.tablePageSize", 100},
    };
}

QByteArray fileContents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &contents)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(contents);
}

void expectSameTypedValues(const Preferences &preferences)
{
    for (const TypedValue &expected : valuesOfEveryKind()) {
        const QVariant read = preferences.value(QString::fromLatin1(expected.key));
        EXPECT_EQ(read.typeId(), expected.value.typeId()) << expected.key;
        EXPECT_EQ(read, expected.value) << expected.key;
    }
}

}

TEST(Preferences, EveryValueKeepsItsTypeAcrossARestart)
{
    TempPreferences temp;
    for (const TypedValue &entry : valuesOfEveryKind())
        temp.preferences().setValue(QString::fromLatin1(entry.key), entry.value);

    expectSameTypedValues(temp.reopen());

    // A file never opened in this process cannot come from an in-memory cache.
    const QString copy = QDir(temp.folderPath()).filePath(QStringLiteral("copy.prefs"));
    ASSERT_TRUE(QFile::copy(temp.filePath(), copy));
    expectSameTypedValues(Preferences(copy));
}

TEST(Preferences, AbsentKeyReadsAsInvalid)
{
    TempPreferences temp;
    EXPECT_FALSE(temp.preferences().value(QStringLiteral("missing")).isValid());
    EXPECT_FALSE(temp.preferences().contains(QStringLiteral("missing")));
}

TEST(Preferences, RemoveDropsTheKeyAcrossARestart)
{
    TempPreferences temp;
    temp.preferences().setValue(QStringLiteral("a"), 1);
    temp.preferences().setValue(QStringLiteral("b"), 2);
    temp.preferences().remove(QStringLiteral("a"));

    Preferences &reopened = temp.reopen();
    EXPECT_FALSE(reopened.contains(QStringLiteral("a")));
    EXPECT_EQ(reopened.value(QStringLiteral("b")), QVariant(2));
}

TEST(Preferences, AnnouncesEachRealChangeOnce)
{
    TempPreferences temp;
    Preferences &preferences = temp.preferences();
    QSignalSpy spy(&preferences, &Preferences::changed);
    const QString key = QStringLiteral("preferences.showSystemDatabases");

    struct Step {
        std::function<void()> action;
        bool announced;
    };
    const QList<Step> steps = {
        {[&] { preferences.setValue(key, true); }, true},
        {[&] { preferences.setValue(key, true); }, false},
        {[&] { preferences.setValue(key, false); }, true},
        {[&] { preferences.setValue(key, 0); }, true}, // same number, other type
        {[&] { preferences.setValue(key, 0); }, false},
        {[&] { preferences.remove(key); }, true},
        {[&] { preferences.remove(key); }, false},
        {[&] { preferences.setValue(key, QStringList{QStringLiteral("x")}); }, true},
        {[&] { preferences.setValue(key, QStringList{QStringLiteral("x")}); }, false},
        {[&] { preferences.setValue(key, QVariant()); }, true}, // an invalid value removes
    };
    for (qsizetype i = 0; i < steps.size(); ++i) {
        spy.clear();
        steps[i].action();
        ASSERT_EQ(spy.size(), steps[i].announced ? 1 : 0) << "step " << i;
        if (steps[i].announced) {
            EXPECT_EQ(spy.at(0).at(0).toString(), key) << "step " << i;
        }
    }
}

TEST(Preferences, EveryWriteReachesTheFileAtOnce)
{
    TempPreferences temp;
    temp.preferences().setValue(QStringLiteral("flag"), true);

    // Read by a second object while the first one is still alive.
    Preferences other(temp.filePath());
    EXPECT_EQ(other.value(QStringLiteral("flag")), QVariant(true));
}

TEST(Preferences, UnreadableFileIsKeptBeforeTheFirstWrite)
{
    const QList<QByteArray> unreadable = {
        QByteArray("[General]\nflag=true\n"),
        QByteArray("SQLVEXEL-PREFERENCES"),                 // header only
        QByteArray("SQLVEXEL-PREFERENCES\x00\x00\x00\x01\xff\xff", 26), // truncated map
    };
    for (const QByteArray &contents : unreadable) {
        TempPreferences temp;
        writeFile(temp.filePath(), contents);
        Preferences &preferences = temp.reopen();

        EXPECT_FALSE(preferences.contains(QStringLiteral("flag")));
        preferences.setValue(QStringLiteral("flag"), false);

        ASSERT_FALSE(preferences.unreadableCopyPath().isEmpty());
        EXPECT_EQ(fileContents(preferences.unreadableCopyPath()), contents);
        EXPECT_EQ(temp.reopen().value(QStringLiteral("flag")), QVariant(false));
    }
}

TEST(Preferences, ReadableFileIsNotCopiedAside)
{
    TempPreferences temp;
    temp.preferences().setValue(QStringLiteral("flag"), true);
    EXPECT_TRUE(temp.reopen().unreadableCopyPath().isEmpty());
    EXPECT_EQ(QDir(temp.folderPath()).entryList({QStringLiteral("*.unreadable-*")}).size(), 0);
}
