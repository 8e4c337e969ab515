#pragma once
// The settings the running program holds in memory, as loaded at start and
// after the Options dialog. Keys read on demand (DefCat40, TrashCat40,
// RuleSeq, hotkey keys, layout keys, ...) are not here: they are read from the
// SETTINGS table each time.
#include <QColor>
#include <QString>

namespace cb {

struct Preferences {
    // general and start-up
    int numClips = 10;
    int numBaks = 3;
    int dblClick = 1;
    bool startMin = false;
    bool winStart = false;
    bool closeButton = true;
    bool autoExpand = false;
    bool liveSpelling = true;
    bool wordWrap = true;

    // capture
    bool captureOff = false;
    bool ignoreText = false;
    qint64 textSize = 20480;
    bool ignoreImage = false;
    qint64 imageSize = 512000;
    bool ignoreHdrops = false;
    bool playWav = false;
    QString wavFile;
    QString altIE;

    // fonts
    QString commentFont = QStringLiteral("Arial");
    int commentSize = 10;
    QString defFont = QStringLiteral("Arial");
    int defSize = 10;
    QString clipListFont = QStringLiteral("Arial");
    int sizeClipListFont = 8;
    QString catFont = QStringLiteral("Arial");
    int sizeCatFont = 8;

    // clip list, viewer, web
    bool disableUrls = false;
    qint64 urlColor = 16711680; // red in the low byte
    int urlLaunch = 0;
    int imageScale = 0;
    // Bitmap clips stored as PNG ("1", the default) or as BMP files ("0", for
    // files shared with older tools).
    bool compressImages = true;

    // pasting
    bool autoPaste = false;
    bool pastePicker = false;
    bool showTrash = false;

    // window routing
    bool windowRouting = false;
    QString wrSource, wrTitle, wrPrePaste, wrPostPaste;

    // e-mail
    QString email, smtpServer, smtpUser, smtpPass, delicious;

    bool backup = false;

    // URLColor as a QColor (stored with red in the low byte).
    QColor linkColor() const
    {
        return QColor(int(urlColor & 0xFF), int((urlColor >> 8) & 0xFF), int((urlColor >> 16) & 0xFF));
    }
};

} // namespace cb
