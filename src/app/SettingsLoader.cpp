#include "app/SettingsLoader.h"

#include "app/ShellRegistry.h"
#include "store/ClipStore.h"
#include "store/SessionState.h"
#include "store/SettingsTable.h"

#include <climits>
#include <functional>

#include "store/ProtectedSecret.h"

namespace cb {

namespace {

QString S(const char* s) { return QString::fromLatin1(s); }

// The value, with the default written when the row is absent or empty.
QString readWritten(ClipStore& store, const QString& key, const QString& def)
{
    QString v = readSetting(store, key);
    if (v.isEmpty()) {
        writeSetting(store, key, def);
        v = def;
    }
    return v;
}

QString readUsed(const ClipStore& store, const QString& key, const QString& def)
{
    const QString v = readSetting(store, key);
    return v.isEmpty() ? def : v;
}

int toInt(const QString& key, const QString& value)
{
    const qint64 n = settingToInt(key, value);
    if (n < INT_MIN || n > INT_MAX)
        throw SettingConversionError(key, value);
    return int(n);
}

QString readPassword(const ClipStore& store)
{
    // Sealed values open with this user's key; clear text of older data is
    // used as it is; a value sealed elsewhere reads as no password.
    return unprotectSecret(readSetting(store, S("smtppass")));
}

} // namespace

SettingConversionError::SettingConversionError(const QString& key, const QString& value)
    : std::runtime_error(QStringLiteral("'%1' is not a valid integer value").arg(value).toStdString())
    , m_key(key)
    , m_value(value)
{
}

qint64 settingToInt(const QString& key, const QString& value)
{
    // Decimal digits with an optional sign, surrounding blanks tolerated.
    const QString t = value.trimmed();
    bool ok = false;
    qint64 n = 0;
    if (!t.isEmpty() && (t[0].isDigit() || ((t[0] == u'-' || t[0] == u'+') && t.size() > 1))) {
        bool digitsOnly = true;
        for (int i = 1; i < t.size(); ++i)
            digitsOnly = digitsOnly && t[i].isDigit() && t[i].unicode() < 128;
        if (digitsOnly && t[0].unicode() < 128)
            n = t.toLongLong(&ok, 10);
    }
    if (!ok)
        throw SettingConversionError(key, value);
    return n;
}

void loadSettings(ClipStore& store, const ShellRegistry& registry, const SessionState& session,
                  Preferences& prefs, ShellSettings& shell, SettingsTarget& target)
{
    // 1. Numbers and flags, each written when absent, then converted.
    struct NumberKey {
        const char* key;
        const char* def;
        std::function<void(int)> set;
    };
    const NumberKey numbers[] = {
        {"NumClips", "10", [&](int v) { prefs.numClips = v; }},
        {"NumBaks", "3", [&](int v) { prefs.numBaks = v; }},
        {"DblClick", "1", [&](int v) { prefs.dblClick = v; }},
        {"CommentSize", "10", [&](int v) { prefs.commentSize = v; }},
        {"DefSize", "10", [&](int v) { prefs.defSize = v; }},
        {"SizeClipListFont", "8", [&](int v) { prefs.sizeClipListFont = v; }},
        {"SizeCatFont", "8", [&](int v) { prefs.sizeCatFont = v; }},
        {"StartMin", "0", [&](int v) { prefs.startMin = v == 1; }},
        {"WinStart", "0", [&](int v) { prefs.winStart = v == 1; }},
        {"CloseButton", "1", [&](int v) { prefs.closeButton = v == 1; }},
    };
    for (const NumberKey& n : numbers) {
        const QString key = S(n.key);
        n.set(toInt(key, readWritten(store, key, S(n.def))));
    }

    // 2. Font names.
    prefs.commentFont = readWritten(store, S("CommentFont"), S("Arial"));
    prefs.defFont = readWritten(store, S("DefFont"), S("Arial"));
    prefs.clipListFont = readWritten(store, S("ClipListFont"), S("Arial"));
    prefs.catFont = readWritten(store, S("CatFont"), S("Arial"));

    // 3. Capture limits and the capture sound.
    prefs.wavFile = readSetting(store, S("WavFile"));
    prefs.playWav = readSetting(store, S("PlayWav")) == S("1");
    prefs.ignoreText = readSetting(store, S("IgnoreText")) == S("1");
    prefs.textSize = settingToInt(S("TextSize"), readUsed(store, S("TextSize"), S("20480")));
    prefs.ignoreImage = readSetting(store, S("IgnoreImage")) == S("1");
    prefs.imageSize = settingToInt(S("ImageSize"), readUsed(store, S("ImageSize"), S("512000")));

    // 4. Fonts of the comments pane, the clip list and the category tree.
    target.applyFonts(prefs);

    // 5. Kept values, link launching and colour.
    readWritten(store, S("SaveWhen"), S("1"));
    prefs.urlLaunch = toInt(S("URLLaunch"), readWritten(store, S("URLLaunch"), S("0")));
    if (!session.webBrowserAvailable)
        prefs.urlLaunch = 0;
    prefs.urlColor = settingToInt(S("URLColor"), readWritten(store, S("URLColor"), S("16711680")));
    target.applyLinkColor(prefs.linkColor());

    // 6. E-mail.
    prefs.email = readSetting(store, S("email"));
    prefs.smtpServer = readSetting(store, S("smtpserver"));
    prefs.smtpUser = readSetting(store, S("smtpuser"));
    prefs.smtpPass = readPassword(store);
    prefs.delicious = readSetting(store, S("delicious"));

    // 7. Tree auto-expand.
    prefs.autoExpand = readSetting(store, S("AutoExpand")) == S("True");
    target.applyAutoExpand(prefs.autoExpand);

    // 8.
    readWritten(store, S("CacheSize"), S("100"));

    // 9. AutoPaste, normalised and written back.
    prefs.autoPaste = readSetting(store, S("AutoPaste")) == S("1");
    writeSetting(store, S("AutoPaste"), prefs.autoPaste ? S("1") : S("0"));
    target.applyAutoPaste(prefs.autoPaste);

    // 10. Capture switch, normalised and written back.
    prefs.captureOff = readSetting(store, S("CaptureOff")) == S("1");
    writeSetting(store, S("CaptureOff"), prefs.captureOff ? S("1") : S("0"));
    target.applyCapture(!prefs.captureOff);

    // 11. Word wrap: off only for a non-empty value other than "1".
    const QString wrap = readSetting(store, S("WordWrap"));
    prefs.wordWrap = wrap.isEmpty() || wrap == S("1");
    target.applyWordWrap(prefs.wordWrap);

    // 12.
    prefs.altIE = readSetting(store, S("AltIE"));
    prefs.backup = readSetting(store, S("Backup")) == S("1");
    prefs.disableUrls = readSetting(store, S("DisableURLs")) == S("1");
    target.applyDisableUrls(prefs.disableUrls);
    prefs.pastePicker = readSetting(store, S("PastePicker")) == S("1");
    prefs.showTrash = readSetting(store, S("ShowTrash")) == S("1");

    // 13.
    target.registerPickerHotkey();

    // 14.
    shell.splashScreen4 = registry.read(S("SplashScreen4"));

    // 15. Picture pane mode.
    const QString scale = readSetting(store, S("ImageScale"));
    prefs.imageScale = scale == S("2") ? 2 : scale == S("1") ? 1 : 0;
    shell.fitImageRequested = prefs.imageScale == 1;
    target.applyImageScale(prefs.imageScale);
    // How new pictures are stored: compressed unless switched off.
    prefs.compressImages = readSetting(store, S("CompressImages")) != S("0");

    // 16.
    prefs.ignoreHdrops = readSetting(store, S("IgnoreHDROPS")) == S("1");
    prefs.liveSpelling = readSetting(store, S("livespelling")) != S("0");
    target.applyLiveSpelling(prefs.liveSpelling);

    // 17. Window routing: cleared, then read only when switched on.
    prefs.windowRouting = false;
    prefs.wrSource.clear();
    prefs.wrTitle.clear();
    prefs.wrPrePaste.clear();
    prefs.wrPostPaste.clear();
    if (readSetting(store, S("WindowRouting")) == S("1")) {
        prefs.windowRouting = true;
        prefs.wrSource = readSetting(store, S("WRSource"));
        prefs.wrTitle = readSetting(store, S("WRTitle"));
        prefs.wrPrePaste = readSetting(store, S("WRPrePaste"));
        prefs.wrPostPaste = readSetting(store, S("WRPostPaste"));
    }
    target.applyWindowRouting(prefs.windowRouting);

    // 18. The program-wide hotkeys; their defaults are stored first.
    if (readSetting(store, S("PasteNext")).isEmpty()) {
        writeSetting(store, S("PasteNext"), S("1"));
        writeSetting(store, S("PasteNextHK"), S("Alt+Down"));
    }
    if (readSetting(store, S("PastePrev")).isEmpty()) {
        writeSetting(store, S("PastePrev"), S("1"));
        writeSetting(store, S("PastePrevHK"), S("Alt+Up"));
    }
    target.registerGlobalHotkeys();
}

} // namespace cb
