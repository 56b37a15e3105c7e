/*
 * Opens the index and foreign key sheets in turn on real tables, checks each for drawing faults
 * and saves a picture of it. The body runs once per bool parameter, which picks both the palette
 * and the dark or light part of the file name, so one run does not overwrite the other's pictures.
 * The palette belongs to the whole application, so it is set before the fixture builds anything
 * and put back at the end.
 */
#include "KeySheetsFixture.h"

#include "support/WidgetPictures.h"
#include "views/common/CheckBox.h"

#include <QComboBox>
#include <QLineEdit>

namespace {

// The four sheets under the desktop's light palette and a dark one, built
// under each palette as they would be on such a desktop, draw each of their
// parts whole; the pictures are kept for a person to look at.
class KeySheetPictures : public KeySheetsFixture, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        m_light = QApplication::palette();
        if (GetParam())
            QApplication::setPalette(WidgetPictures::darkPalette(m_light));
        KeySheetsFixture::SetUp();
    }
    void TearDown() override
    {
        // The sheets are destroyed first, so putting the palette back does not restyle them.
        KeySheetsFixture::TearDown();
        QApplication::setPalette(m_light);
    }
    void save(QWidget *sheet, const char *name)
    {
        const QString path = WidgetPictures::path(QStringLiteral("keys-%1-%2.png").arg(
            QString::fromUtf8(name), GetParam() ? QStringLiteral("dark") : QStringLiteral("light")));
        EXPECT_EQ(WidgetPictures::drawingFaults(sheet), QStringList()) << name;
        EXPECT_TRUE(sheet->grab().save(path)) << path.toStdString();
    }

    QPalette m_light;
};

}

TEST_P(KeySheetPictures, EachSheetAsAUserSeesIt)
{
    select(QStringLiteral("items"));
    IndexManagerSheet *indexes = openIndexManager();
    save(indexes, "index-manager");
    click(indexes->addIndexButton());
    AddIndexSheet *addIndex = indexes->addIndexSheet();
    ASSERT_NE(addIndex, nullptr);
    addIndex->nameField()->setText(QStringLiteral("idx_region"));
    // The third box is ticked before the first, so the order shown in the picture differs from the
    // order of the boxes.
    addIndex->columnBoxes().value(2)->setChecked(true);
    addIndex->columnBoxes().value(0)->setChecked(true);
    save(addIndex, "add-index");
    addIndex->close();

    select(QStringLiteral("nodes"));
    ForeignKeyManagerSheet *keys = openForeignKeyManager();
    save(keys, "foreign-key-manager");
    click(keys->addForeignKeyButton());
    AddForeignKeySheet *addKey = keys->addForeignKeySheet();
    ASSERT_NE(addKey, nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(!addKey->isLoadingColumns(), 20000);
    addKey->nameField()->setText(QStringLiteral("fk_nodes_other"));
    save(addKey, "add-foreign-key");
    // The picker still offers the table after it is dropped, so choosing it makes the column load
    // fail and brings up the error state.
    m_database.exec(QStringLiteral("DROP TABLE other"));
    addKey->referencedTablePicker()->setCurrentIndex(addKey->referencedTablePicker()->findText(QStringLiteral("other")));
    QTRY_VERIFY_WITH_TIMEOUT(addKey->loadError().has_value(), 20000);
    save(addKey, "add-foreign-key-error");
    addKey->close();

    // The parent table is referenced by nodes but has no foreign keys of its own, so its list is
    // empty.
    select(QStringLiteral("parent"));
    save(openForeignKeyManager(), "foreign-key-manager-empty");
}

INSTANTIATE_TEST_SUITE_P(Palettes, KeySheetPictures, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool> &info) { return info.param ? "dark" : "light"; });
