// Backup copies on a real, open store in write-ahead-log mode: each copy is a
// consistent database, the list keeps NumBaks copies, failures record
// nothing, and trimming never deletes anything it did not make.
#include "StoreTestSupport.h"

#include "store/Backup.h"
#include "store/ClipRows.h"
#include "store/ClipStore.h"
#include "store/SchemaUpgrade.h"
#include "store/SettingsTable.h"

#include <QDir>
#include <QFileInfo>

using namespace cb;

namespace {

const QDateTime kNow(QDate(2026, 12, 16), QTime(9, 30, 0));

QString stampFolder(const QDateTime& when)
{
    return "/Backups/" + when.toString("yyyyMMddHHmmss");
}

// integrity_check and the number of clips of a copy, read with a connection
// of its own.
std::pair<QString, qint64> inspect(const QString& path)
{
    ClipStore copy;
    copy.open(path);
    return {copy.scalar("PRAGMA integrity_check").toString(), copy.scalar("SELECT count(*) FROM CLIPDATA").toLongLong()};
}

} // namespace

class BackupTest : public storetest::TempFolder {
protected:
    void SetUp() override
    {
        store.open(dbPath());
        upgradeDatabase(store);
    }
    qint64 addClip(const QString& name)
    {
        ClipRecord r;
        r.catId = 1;
        r.name = name;
        r.size = 4;
        r.date = "12/16/2026 9:30:00 AM";
        r.type = "Text";
        return insertClip(store, r, QByteArray("data"));
    }
    QStringList backupFolders() const
    {
        return QDir(dir.path() + "/Backups").entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    }
    BackupOutcome backup(const QDateTime& when) { return backupDatabase(store, dir.path(), when); }
    ClipStore store;
};

TEST_F(BackupTest, EachCopyIsConsistentAndHoldsTheClipCommittedJustBefore)
{
    for (int i = 0; i < 3; ++i) {
        addClip(QString("clip %1").arg(i));
        // The clip sits in the write-ahead log, not yet in the main file.
        ASSERT_GT(QFileInfo(dbPath() + "-wal").size(), 0);
        const QDateTime when = kNow.addSecs(i);
        const BackupOutcome out = backup(when);
        ASSERT_TRUE(out.ok) << out.error.toStdString();
        EXPECT_EQ(out.folder, stampFolder(when));
        const QString copy = dir.path() + out.folder + "/cuttlebox.db3";
        const auto [integrity, clips] = inspect(copy);
        EXPECT_EQ(integrity, "ok");
        EXPECT_EQ(clips, i + 1);
        // A self-contained file: no log beside it, no partial file left.
        EXPECT_FALSE(QFile::exists(copy + "-wal"));
        EXPECT_FALSE(QFile::exists(copy + ".part"));
    }
    // The program's own store kept working throughout.
    EXPECT_EQ(store.scalar("SELECT count(*) FROM CLIPDATA").toLongLong(), 3);
}

TEST_F(BackupTest, KeepsNumBaksCopiesOldestGoFirst)
{
    writeSetting(store, "NumBaks", "3");
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(backup(kNow.addSecs(i)).ok);
    EXPECT_EQ(backupFolders(), (QStringList{"20261216093001", "20261216093002", "20261216093003"}));
    EXPECT_EQ(readSetting(store, "BakFiles"),
              "/Backups/20261216093001\r\n/Backups/20261216093002\r\n/Backups/20261216093003\r\n");

    // Lowered from 5 to 2 with five copies kept: the next backup leaves two.
    writeSetting(store, "NumBaks", "5");
    for (int i = 4; i < 6; ++i)
        ASSERT_TRUE(backup(kNow.addSecs(i)).ok);
    EXPECT_EQ(backupFolders().size(), 5);
    writeSetting(store, "NumBaks", "2");
    ASSERT_TRUE(backup(kNow.addSecs(6)).ok);
    EXPECT_EQ(backupFolders(), (QStringList{"20261216093005", "20261216093006"}));
    EXPECT_EQ(parseBackupList(readSetting(store, "BakFiles")).size(), 2);
}

TEST_F(BackupTest, TwoCopiesInOneSecondAreNamedOnce)
{
    writeSetting(store, "NumBaks", "1");
    ASSERT_TRUE(backup(kNow.addSecs(-1)).ok);
    ASSERT_TRUE(backup(kNow).ok);
    addClip("between");
    ASSERT_TRUE(backup(kNow).ok);
    EXPECT_EQ(readSetting(store, "BakFiles"), "/Backups/20261216093000\r\n");
    // Trimming the older entry did not delete the copy both would have named.
    EXPECT_EQ(backupFolders(), QStringList{"20261216093000"});
    EXPECT_EQ(inspect(dir.path() + "/Backups/20261216093000/cuttlebox.db3").second, 1);
}

TEST_F(BackupTest, AFailedCopyIsReportedAndRecordsNothing)
{
    writeSetting(store, "BakFiles", "/Backups/20261216093000\r\n");
    // The stamp folder cannot be made: a file stands where Backups should be.
    storetest::writeFile(dir.path() + "/Backups", "not a folder");
    BackupOutcome out = backup(kNow);
    EXPECT_FALSE(out.ok);
    EXPECT_FALSE(out.error.isEmpty());
    EXPECT_EQ(readSetting(store, "BakFiles"), "/Backups/20261216093000\r\n");

    // The copy itself fails: its file cannot be created.
    QFile::remove(dir.path() + "/Backups");
    ASSERT_TRUE(QDir().mkpath(dir.path() + "/Backups/20261216093001/cuttlebox.db3.part/x"));
    out = backup(kNow.addSecs(1));
    EXPECT_FALSE(out.ok);
    EXPECT_FALSE(out.error.isEmpty());
    EXPECT_EQ(readSetting(store, "BakFiles"), "/Backups/20261216093000\r\n");
    EXPECT_FALSE(QFile::exists(dir.path() + "/Backups/20261216093001/cuttlebox.db3"));
}

TEST_F(BackupTest, TrimmingTouchesOnlyCopiesItMade)
{
    // Things a hostile or damaged list names: none of them may go.
    const QString outside = dir.path() + "/outside";
    ASSERT_TRUE(QDir().mkpath(outside + "/Backups/20200101000000"));
    storetest::writeFile(outside + "/cuttlebox.db3", "keep");
    storetest::writeFile(outside + "/Backups/20200101000000/cuttlebox.db3", "keep");
    ASSERT_TRUE(QDir().mkpath(dir.path() + "/Backups/mine"));
    storetest::writeFile(dir.path() + "/Backups/mine/cuttlebox.db3", "keep");
    // A copy of ours, named in the old form with "\".
    ASSERT_TRUE(QDir().mkpath(dir.path() + "/Backups/20200101000000"));
    storetest::writeFile(dir.path() + "/Backups/20200101000000/cuttlebox.db3", "old copy");

    const QStringList hostile{"../outside", outside, "/Backups/../outside", "\\Backups\\..\\outside",
                              "/Backups/mine", "../outside/Backups/20200101000000", "",
                              "\\Backups\\20200101000000"};
    writeSetting(store, "BakFiles", hostile.join("\r\n") + "\r\n");
    for (const char* numBaks : {"0", "-3", "x"}) {
        writeSetting(store, "NumBaks", numBaks);
        const BackupOutcome out = backup(kNow);
        ASSERT_TRUE(out.ok) << numBaks;
        // Treated as 1: the newest copy stays and is the only entry.
        EXPECT_EQ(readSetting(store, "BakFiles"), "/Backups/20261216093000\r\n") << numBaks;
    }
    EXPECT_EQ(storetest::fileBytes(outside + "/cuttlebox.db3"), "keep");
    EXPECT_EQ(storetest::fileBytes(outside + "/Backups/20200101000000/cuttlebox.db3"), "keep");
    EXPECT_EQ(storetest::fileBytes(dir.path() + "/Backups/mine/cuttlebox.db3"), "keep");
    EXPECT_FALSE(QFile::exists(dir.path() + "/Backups/20200101000000"));
    EXPECT_EQ(inspect(dir.path() + "/Backups/20261216093000/cuttlebox.db3").first, "ok");
}

TEST(BackupList, ReadsEitherSeparatorAndCountsCopiesToKeep)
{
    EXPECT_EQ(parseBackupList("\\Backups\\20200101000000\r\n/Backups/20200102000000\r\n\r\n"),
              (QStringList{"/Backups/20200101000000", "/Backups/20200102000000"}));
    EXPECT_EQ(parseBackupList(""), QStringList());
    EXPECT_EQ(backupsToKeep("3"), 3);
    EXPECT_EQ(backupsToKeep("0"), 1);
    EXPECT_EQ(backupsToKeep("-3"), 1);
    EXPECT_EQ(backupsToKeep("x"), 1);
    EXPECT_EQ(backupsToKeep(""), 1);
}

TEST_F(BackupTest, PackKeepsIdsAndShrinksTheFile)
{
    QList<qint64> ids;
    for (int i = 0; i < 200; ++i)
        ids << insertClip(store, ClipRecord{}, QByteArray(8000, 'x'));
    for (int i = 0; i < 190; ++i)
        deleteClip(store, ids.at(i));
    const qint64 before = store.scalar("PRAGMA page_count").toLongLong();
    packDatabase(store);
    EXPECT_LT(store.scalar("PRAGMA page_count").toLongLong(), before / 2);
    EXPECT_EQ(store.scalar("PRAGMA freelist_count").toLongLong(), 0);
    for (int i = 190; i < 200; ++i)
        EXPECT_EQ(readClipBlob(store, ids.at(i)).size(), 8000);
}
