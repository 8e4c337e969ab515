// Name/value settings: values survive as typed, names match with case, and
// every row of a name is written.
#include "StoreTestSupport.h"

#include "store/ClipStore.h"
#include "store/SchemaUpgrade.h"
#include "store/SettingsTable.h"

using namespace cb;

class SettingsTable : public storetest::TempFolder {
protected:
    void SetUp() override
    {
        store.open(dbPath());
        upgradeDatabase(store);
    }
    qint64 rows(const QString& name)
    {
        return store.scalar("SELECT count(*) FROM SETTINGS WHERE NAME = ?", {name}).toLongLong();
    }
    ClipStore store;
};

TEST_F(SettingsTable, ValuesRoundTripUnchanged)
{
    const QStringList values = {
        "it's",
        "say \"hi\"",
        "line one\r\nline two\nthree",
        "VALUE",
        "NAME",
        "'; DROP TABLE SETTINGS; --",
        "Ctrl+Alt+V",
        QStringLiteral("\u0416\u00e9\u4e2d\U0001F600"),
        " padded ",
    };
    for (const QString& v : values) {
        writeSetting(store, "Probe", v);
        EXPECT_EQ(readSetting(store, "Probe"), v) << v.toStdString();
    }
    EXPECT_EQ(rows("Probe"), 1);
    EXPECT_EQ(store.scalar("SELECT count(*) FROM sqlite_master WHERE name = 'SETTINGS'").toLongLong(), 1);
}

TEST_F(SettingsTable, MissingNullAndEmptyAllReadAsEmpty)
{
    EXPECT_EQ(readSetting(store, "NeverWritten"), "");
    writeSetting(store, "Empty", "");
    EXPECT_EQ(readSetting(store, "Empty"), "");
    EXPECT_EQ(rows("Empty"), 1);
    store.exec("INSERT INTO SETTINGS (NAME, VALUE) VALUES ('Nulled', NULL)");
    EXPECT_EQ(readSetting(store, "Nulled"), "");
}

TEST_F(SettingsTable, WritingTwiceKeepsOneRowWithTheSecondValue)
{
    writeSetting(store, "NumClips", "10");
    writeSetting(store, "NumClips", "25");
    EXPECT_EQ(rows("NumClips"), 1);
    EXPECT_EQ(readSetting(store, "NumClips"), "25");
}

TEST_F(SettingsTable, NamesDifferingInCaseAreDifferentNames)
{
    writeSetting(store, "NumClips", "10");
    EXPECT_EQ(readSetting(store, "numclips"), "");
    writeSetting(store, "numclips", "3");
    EXPECT_EQ(readSetting(store, "NumClips"), "10");
    EXPECT_EQ(readSetting(store, "numclips"), "3");
}

TEST_F(SettingsTable, EveryRowOfANameIsUpdatedAndTheFirstIsRead)
{
    store.exec("INSERT INTO SETTINGS (NAME, VALUE) VALUES ('Twice', 'a'), ('Twice', 'b'), ('Other', 'c')");
    EXPECT_EQ(readSetting(store, "Twice"), "a");
    writeSetting(store, "Twice", "z");
    EXPECT_EQ(store.scalar("SELECT group_concat(VALUE) FROM SETTINGS WHERE NAME = 'Twice'").toString(), "z,z");
    EXPECT_EQ(readSetting(store, "Other"), "c");
}

TEST_F(SettingsTable, WithoutATableReadsEmptyAndWritesNothing)
{
    store.exec("DROP TABLE SETTINGS");
    EXPECT_EQ(readSetting(store, "DefCat40"), "");
    EXPECT_NO_THROW(writeSetting(store, "DefCat40", "2"));
    // Nothing was written anywhere: no table came back, no row holds the value.
    EXPECT_EQ(store.scalar("SELECT count(*) FROM sqlite_master WHERE name LIKE 'settings'").toLongLong(), 0);
    store.exec("CREATE TABLE SETTINGS (NAME TEXT, VALUE TEXT)");
    EXPECT_EQ(readSetting(store, "DefCat40"), "");
    EXPECT_EQ(store.scalar("SELECT count(*) FROM SETTINGS").toLongLong(), 0);
    store.close();
    EXPECT_EQ(readSetting(store, "DefCat40"), "");
}
