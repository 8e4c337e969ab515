// LoadSettings: the defaults it stores, how it reads each switch, and where a
// bad number stops it.
#include "AppTestSupport.h"

#include "app/SettingsLoader.h"
#include "app/ShellRegistry.h"
#include "store/ProtectedSecret.h"
#include "store/SessionState.h"
#include "store/SettingsTable.h"

using namespace cb;
using apptest::settingsRows;

namespace {

struct Recorder : SettingsTarget {
    QStringList calls;
    bool autoPaste = false, capture = false, wordWrap = false, liveSpelling = false, routing = false;
    int imageScale = -1;
    void applyFonts(const Preferences&) override { calls << "fonts"; }
    void applyLinkColor(const QColor&) override { calls << "linkColor"; }
    void applyAutoExpand(bool) override { calls << "autoExpand"; }
    void applyAutoPaste(bool on) override { calls << "autoPaste"; autoPaste = on; }
    void applyCapture(bool on) override { calls << "capture"; capture = on; }
    void applyWordWrap(bool on) override { calls << "wordWrap"; wordWrap = on; }
    void applyDisableUrls(bool) override { calls << "disableUrls"; }
    void registerPickerHotkey() override { calls << "pickerHotkey"; }
    void applyImageScale(int m) override { calls << "imageScale"; imageScale = m; }
    void applyLiveSpelling(bool on) override { calls << "liveSpelling"; liveSpelling = on; }
    void applyWindowRouting(bool on) override { calls << "routing"; routing = on; }
    void registerGlobalHotkeys() override { calls << "globalHotkeys"; }
};

struct LoadSettingsTest : ::testing::Test {
    apptest::StoreInFolder db;
    QTemporaryDir configDir;
    ShellRegistry registry{configDir.filePath(QStringLiteral("Cuttlebox.conf"))};
    SessionState session;
    Preferences prefs;
    ShellSettings shell;
    Recorder target;

    void load() { loadSettings(db.store, registry, session, prefs, shell, target); }
    void set(const char* name, const QString& value) { writeSetting(db.store, QString::fromLatin1(name), value); }
    QString get(const char* name) { return readSetting(db.store, QString::fromLatin1(name)); }
};

} // namespace

TEST_F(LoadSettingsTest, FreshDatabaseStoresExactlyTheWrittenDefaults)
{
    QMap<QString, QString> before = settingsRows(db.store);
    load();
    QMap<QString, QString> rows = settingsRows(db.store);
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        rows.remove(it.key()); // DBVER and whatever the upgrade wrote

    const QMap<QString, QString> expected = {
        {"NumClips", "10"},       {"NumBaks", "3"},          {"DblClick", "1"},
        {"CommentSize", "10"},    {"DefSize", "10"},         {"SizeClipListFont", "8"},
        {"SizeCatFont", "8"},     {"StartMin", "0"},         {"WinStart", "0"},
        {"CloseButton", "1"},     {"CommentFont", "Arial"},  {"DefFont", "Arial"},
        {"ClipListFont", "Arial"}, {"CatFont", "Arial"},     {"SaveWhen", "1"},
        {"URLLaunch", "0"},       {"URLColor", "16711680"},  {"CacheSize", "100"},
        {"AutoPaste", "0"},       {"CaptureOff", "0"},       {"PasteNext", "1"},
        {"PasteNextHK", "Alt+Down"}, {"PastePrev", "1"},     {"PastePrevHK", "Alt+Up"},
    };
    EXPECT_EQ(rows, expected);
    EXPECT_FALSE(settingsRows(db.store).contains("TextSize"));
    EXPECT_FALSE(settingsRows(db.store).contains("ImageSize"));
    EXPECT_EQ(prefs.textSize, 20480);
    EXPECT_EQ(prefs.imageSize, 512000);
    EXPECT_TRUE(prefs.closeButton);
    EXPECT_TRUE(target.capture);
    EXPECT_FALSE(target.autoPaste);
    EXPECT_TRUE(target.wordWrap);
    EXPECT_TRUE(target.liveSpelling);
    EXPECT_EQ(target.imageScale, 0);

    // A second load changes nothing.
    load();
    QMap<QString, QString> again = settingsRows(db.store);
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        again.remove(it.key());
    EXPECT_EQ(again, expected);
}

TEST_F(LoadSettingsTest, StepsRunInTheirOrder)
{
    load();
    const QStringList order = {"fonts", "linkColor", "autoExpand", "autoPaste", "capture", "wordWrap",
                               "disableUrls", "pickerHotkey", "imageScale", "liveSpelling", "routing",
                               "globalHotkeys"};
    EXPECT_EQ(target.calls, order);
}

TEST_F(LoadSettingsTest, SwitchesAreNormalisedAndWrittenBack)
{
    struct Case {
        const char* key;
        QString stored;
        QString written;
        bool on;
    };
    // CaptureOff "1" means capture off; anything else is capture on.
    const Case cases[] = {
        {"CaptureOff", "1", "1", false}, {"CaptureOff", "0", "0", true},   {"CaptureOff", "", "0", true},
        {"CaptureOff", "yes", "0", true}, {"CaptureOff", " 1", "0", true}, {"AutoPaste", "1", "1", true},
        {"AutoPaste", "0", "0", false},  {"AutoPaste", "True", "0", false}, {"AutoPaste", "", "0", false},
    };
    for (const Case& c : cases) {
        set(c.key, c.stored);
        load();
        EXPECT_EQ(get(c.key), c.written) << c.key << " '" << c.stored.toStdString() << "'";
        const bool on = QByteArray(c.key) == "CaptureOff" ? target.capture : target.autoPaste;
        EXPECT_EQ(on, c.on) << c.key << " '" << c.stored.toStdString() << "'";
        if (QByteArray(c.key) == "CaptureOff")
            EXPECT_EQ(prefs.captureOff, !c.on);
        else
            EXPECT_EQ(prefs.autoPaste, c.on);
    }
}

TEST_F(LoadSettingsTest, WordWrapAndLiveSpellingReadings)
{
    const std::pair<QString, bool> wraps[] = {{"", true}, {"1", true}, {"0", false}, {"yes", false}, {"-1", false}};
    for (const auto& [stored, on] : wraps) {
        set("WordWrap", stored);
        load();
        EXPECT_EQ(prefs.wordWrap, on) << stored.toStdString();
        EXPECT_EQ(target.wordWrap, on) << stored.toStdString();
    }
    const std::pair<QString, bool> spells[] = {{"", true}, {"-1", true}, {"0", false}, {"1", true}, {"off", true}};
    for (const auto& [stored, on] : spells) {
        set("livespelling", stored);
        load();
        EXPECT_EQ(prefs.liveSpelling, on) << stored.toStdString();
        EXPECT_EQ(target.liveSpelling, on) << stored.toStdString();
    }
}

TEST_F(LoadSettingsTest, EmptyNumClipsReadsAsTenAndIsWrittenBack)
{
    set("NumClips", "25");
    load();
    EXPECT_EQ(prefs.numClips, 25);
    set("NumClips", "");
    load();
    EXPECT_EQ(prefs.numClips, 10);
    EXPECT_EQ(get("NumClips"), "10");
}

TEST_F(LoadSettingsTest, ABadNumberStopsAtItsKeyAndNamesTheValue)
{
    set("NumClips", "20");
    set("NumBaks", "7");
    set("DblClick", "two");
    set("CommentSize", "14");
    prefs.commentSize = 99;
    try {
        load();
        FAIL() << "no conversion error";
    } catch (const SettingConversionError& e) {
        EXPECT_EQ(e.key(), "DblClick");
        EXPECT_EQ(e.text(), "'two' is not a valid integer value");
    }
    EXPECT_EQ(prefs.numClips, 20);
    EXPECT_EQ(prefs.numBaks, 7);
    EXPECT_EQ(prefs.dblClick, 1);      // unchanged
    EXPECT_EQ(prefs.commentSize, 99);  // later key unchanged
    EXPECT_EQ(get("SizeCatFont"), ""); // later defaults not written
    EXPECT_TRUE(target.calls.isEmpty());

    // A bad number further on stops there too; what came before is applied.
    set("DblClick", "2");
    set("URLColor", "blue");
    EXPECT_THROW(load(), SettingConversionError);
    EXPECT_EQ(prefs.dblClick, 2);
    EXPECT_EQ(prefs.commentSize, 14);
    EXPECT_EQ(target.calls, QStringList{"fonts"});
    EXPECT_EQ(get("CacheSize"), "");

    set("URLColor", "255");
    set("TextSize", "20k");
    EXPECT_THROW(load(), SettingConversionError);
}

TEST_F(LoadSettingsTest, NumbersAcceptDecimalDigitsOnly)
{
    EXPECT_EQ(settingToInt("k", "42"), 42);
    EXPECT_EQ(settingToInt("k", "-3"), -3);
    EXPECT_EQ(settingToInt("k", " 8 "), 8);
    for (const char* bad : {"", "0x10", "1e3", "4.5", "+", "--1", "12a", "١٢"})
        EXPECT_THROW(settingToInt("k", QString::fromUtf8(bad)), SettingConversionError) << bad;
}

TEST_F(LoadSettingsTest, PasswordClearTextIsUsedAndSealedValueOpens)
{
    set("smtppass", "legacy-secret");
    load();
    EXPECT_EQ(prefs.smtpPass, "legacy-secret");
    set("smtppass", protectSecret("s3cr\"et"));
    load();
    EXPECT_EQ(prefs.smtpPass, "s3cr\"et");
    EXPECT_NE(get("smtppass"), "s3cr\"et");
}

TEST_F(LoadSettingsTest, RegistryAndRoutingAndPictureMode)
{
    registry.write("SplashScreen4", "N");
    set("WindowRouting", "1");
    set("WRTitle", "Target window");
    set("WRPrePaste", "{TAB}");
    set("ImageScale", "1");
    load();
    EXPECT_EQ(shell.splashScreen4, "N");
    EXPECT_TRUE(prefs.windowRouting);
    EXPECT_TRUE(target.routing);
    EXPECT_EQ(prefs.wrTitle, "Target window");
    EXPECT_EQ(prefs.wrPrePaste, "{TAB}");
    EXPECT_EQ(target.imageScale, 1);
    EXPECT_TRUE(shell.fitImageRequested);

    set("WindowRouting", "0");
    set("ImageScale", "7");
    load();
    EXPECT_FALSE(prefs.windowRouting);
    EXPECT_EQ(prefs.wrTitle, "");
    EXPECT_EQ(target.imageScale, 0);
}

TEST_F(LoadSettingsTest, UrlLaunchFollowsTheWebView)
{
    set("URLLaunch", "1");
    session.webBrowserAvailable = false;
    load();
    EXPECT_EQ(prefs.urlLaunch, 0);
    EXPECT_EQ(get("URLLaunch"), "1");
    session.webBrowserAvailable = true;
    load();
    EXPECT_EQ(prefs.urlLaunch, 1);
}
