/*
 * Checks that settings keep value and type in their file, that changes are announced and saved at
 * once, and that damaged files, foreign folders, links and a held lock are handled without losing
 * data. Many tests write through one Preferences object and read through a reopened or second one,
 * so the result has to come from the file. Others compare the raw bytes on disk or count signals
 * with a QSignalSpy.
 */
#include "model/Preferences.h"
#include "support/TempPreferences.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

struct TypedValue {
    const char *key;
    QVariant value;
};

// Includes values that are easily confused once stored: false, an empty string, a list of one item
// and bytes containing a zero. The byte array needs its explicit length of 6, or it would end at
// the leading zero.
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

// A file that cannot be opened gives the same empty array as an empty one.
QByteArray fileContents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Returns void because ASSERT_TRUE leaves the function with a plain return. A failure is recorded,
// but the caller goes on.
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
        // The type is compared on its own because QVariant can call numbers of different types
        // equal, such as 42 as int and as qint64.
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
    // An absent key must be told apart from a stored false or empty string, so the result is an
    // invalid QVariant and not a default value.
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
    // The steps build on each other: each starts from the value the one before left, so their
    // order matters. Setting 0 after false is announced because the type changes, and the same 0
    // again is not. The last step stores an invalid value over the list, which removes the key and
    // counts as one change.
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
        // Stops at the first wrong count, which also makes sure that the spy holds an entry before
        // at(0) is read below.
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
    // Nothing was closed or flushed by hand in between, so setValue itself must have written the
    // file.
    EXPECT_EQ(other.value(QStringLiteral("flag")), QVariant(true));
}

TEST(Preferences, UnreadableFileIsKeptBeforeTheFirstWrite)
{
    // The last entry is the 20-byte header, four more bytes and two bytes of a map. Its length is
    // given because the bytes include zeros.
    const QList<QByteArray> unreadable = {
        QByteArray("[General]\nflag=true\n"),
        QByteArray("SQLVEXEL-PREFERENCES"),                 // header only
        QByteArray("SQLVEXEL-PREFERENCES\x00\x00\x00\x01\xff\xff", 26), // truncated map
    };
    for (const QByteArray &contents : unreadable) {
        TempPreferences temp;
        writeFile(temp.filePath(), contents);
        Preferences &preferences = temp.reopen();

        // The first sample contains flag=true as text, yet the key must be absent: an unreadable
        // file counts as having no settings.
        EXPECT_FALSE(preferences.contains(QStringLiteral("flag")));
        // This first write replaces the file, so the old bytes must have been copied aside by
        // then.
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

TEST(Preferences, FolderIsMadePrivate)
{
    QTemporaryDir home;
    // Two levels are missing here, so the folder and its parent both have to be created.
    const QString fresh = home.filePath("fresh/SQLVexel");
    const QString open = home.filePath("open");
    ASSERT_TRUE(QDir().mkpath(open));
    // Opens the existing folder to everyone, so the 0700 expected below can only come from
    // Preferences tightening it.
    ASSERT_TRUE(QFile::setPermissions(open, QFile::Permissions(0x7777)));
    for (const QString &folder : {fresh, open}) {
        Preferences preferences(folder + "/sqlvexel.prefs");
        EXPECT_EQ(preferences.problem(), QString());
        struct stat status {};
        ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &status), 0);
        // The mask 07777 also keeps the setuid, setgid and sticky bits, so none of these may be
        // set either.
        EXPECT_EQ(status.st_mode & 07777, 0700u) << folder.toStdString();
    }
}

// Another user's folder could swap the file for a link or plant settings.
TEST(Preferences, FolderOfAnotherUserIsRefused)
{
    QTemporaryDir home;
    const QString folder = home.filePath("SQLVexel");
    ASSERT_TRUE(QDir().mkpath(folder));
    // Written while the folder still belongs to the test's user, through a temporary object that
    // is gone after this line. The file is therefore valid and is refused later for its folder
    // alone.
    Preferences(folder + "/sqlvexel.prefs").setValue("planted", true);
    const QByteArray planted = fileContents(folder + "/sqlvexel.prefs");
    // On Linux, giving a folder to another user takes root rights, so for an ordinary user the
    // test ends here.
    ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), 65534, 65534), 0);

    Preferences preferences(folder + "/sqlvexel.prefs");
    EXPECT_TRUE(preferences.problem().contains("belongs to another user")) << preferences.problem().toStdString();
    EXPECT_FALSE(preferences.contains("planted"));
    preferences.setValue("flag", true);
    // The object stays usable: the value is held in memory although the file keeps its old bytes.
    EXPECT_EQ(preferences.value("flag"), QVariant(true));
    EXPECT_EQ(fileContents(folder + "/sqlvexel.prefs"), planted);
    // Nothing else may appear in the refused folder either, such as a lock or a copy set aside;
    // hidden files are listed too.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"sqlvexel.prefs"});
}

TEST(Preferences, SymlinkInPlaceOfTheFileIsNotWrittenThrough)
{
    TempPreferences temp;
    const QString target = temp.folderPath() + "/target";
    writeFile(target, "keep");
    for (const bool dangling : {false, true}) {
        SCOPED_TRACE(dangling);
        // Removes the file or the link of the previous pass, not what the link points to.
        // QFile::link does not replace an existing name.
        QFile::remove(temp.filePath());
        ASSERT_TRUE(QFile::link(dangling ? temp.folderPath() + "/absent" : target, temp.filePath()));
        Preferences &preferences = temp.reopen();
        QSignalSpy failures(&preferences, &Preferences::saveFailed);
        preferences.setValue("flag", !dangling);
        // The refused save must be reported once through saveFailed, and the ASSERT guards the
        // first() calls below.
        ASSERT_EQ(failures.size(), 1);
        EXPECT_TRUE(failures.first().first().toString().contains("symbolic link"));
        EXPECT_EQ(fileContents(target), "keep");
        // Writing through the dangling link would have created this file.
        EXPECT_FALSE(QFileInfo::exists(temp.folderPath() + "/absent"));
    }
}

TEST(Preferences, ModifyWithoutTheLockSavesNothing)
{
    TempPreferences temp;
    // The name must be the one modify() locks; otherwise nothing would block it. The lock is held
    // until the test ends.
    QLockFile other(temp.filePath() + ".modify-lock");
    ASSERT_TRUE(other.lock());
    QSignalSpy failures(&temp.preferences(), &Preferences::saveFailed);
    bool ran = false;
    temp.preferences().modify([&] {
        ran = true;
        temp.preferences().setValue("flag", true);
    });
    // The callback must not run at all without the lock, since a change made in it could overwrite
    // one made by the holder.
    EXPECT_FALSE(ran);
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures.first().first().toString().startsWith("The change was not saved"));
    // Reopening shows that the file itself did not get the flag.
    EXPECT_FALSE(temp.reopen().contains("flag"));
}
