#include "history/HistoryGenerator.h"

#include "capture/ClipNaming.h"
#include "store/ClipDate.h"
#include "store/ClipRecord.h"
#include "store/ClipRows.h"
#include "store/ClipStore.h"
#include "store/ContentBuffers.h"
#include "store/SchemaUpgrade.h"
#include "store/SettingsTable.h"

#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QStringList>
#include <QVector>
#include <algorithm>
#include <cmath>
#include <random>

namespace cb {

namespace {

// Words of several scripts; clips mix them as people's clipboards do.
const QStringList kScripts[] = {
    QStringLiteral("the of and to in is you that it he was for on are as with his they at be this have from or "
                   "one had by word but not what all were we when your can said there use an each which she do "
                   "how their if will up other about out many then them these so some her would make like him "
                   "into time has look two more write go see number no way could people my than first water")
        .split(QLatin1Char(' ')),
    QStringLiteral("и в не на я быть он с что а по это она этот к но они мы как из у который то за свой весь год "
                   "от так о для ты же все тот мочь вы человек такой его сказать только или ещё бы себя один")
        .split(QLatin1Char(' ')),
    QStringLiteral("το και να σε είναι με για από που θα δεν τον της στο ένα μια αυτό στην όπως")
        .split(QLatin1Char(' ')),
    QStringLiteral("的 一 是 不 了 人 我 在 有 他 这 中 大 来 上 国 个 到 说 们 为 子 和 你 地 出 道 也 时 年")
        .split(QLatin1Char(' ')),
    QStringLiteral("في من على إلى أن هذا التي الذي كان عن مع هذه لا ما كل قد بعد")
        .split(QLatin1Char(' ')),
    QStringLiteral("int main return if else for while const auto std::string void nullptr QString "
                   "#include <vector> {} () => let fn pub struct impl SELECT FROM WHERE ORDER BY")
        .split(QLatin1Char(' ')),
};
constexpr int kScriptCount = int(std::size(kScripts));

const QStringList kWindows = {
    QStringLiteral("Mozilla Firefox"), QStringLiteral("Terminal"), QStringLiteral("main.cpp - Kate"),
    QStringLiteral("Inbox - Thunderbird"), QStringLiteral("Document1 - LibreOffice Writer"),
    QStringLiteral("Chromium"), QStringLiteral("notes.txt - gedit"), QStringLiteral("Slack"),
};

const QStringList kUrls = {
    QStringLiteral("https://en.wikipedia.org/wiki/Clipboard_(computing)"),
    QStringLiteral("https://doc.qt.io/qt-6/qclipboard.html"),
    QStringLiteral("https://www.sqlite.org/fts5.html"),
    QStringLiteral("https://news.example.org/article/12345"),
};

// A placeholder inside each pooled text; replaced by the clip's serial so
// that no two clips share their text. ASCII, so the RTF keeps it literally.
const QString kMarker = QStringLiteral("#0000000");

struct TextTemplate {
    QString plain;
    QByteArray stored;
};

class Generator {
public:
    explicit Generator(quint32 seed) : m_rng(seed) {}

    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_rng); }
    double unit() { return std::uniform_real_distribution<double>(0.0, 1.0)(m_rng); }

    // 20 B to 5 KB, most of them short, as clipboards are.
    int textLength() { return int(std::lround(20.0 * std::pow(250.0, std::pow(unit(), 1.6)))); }

    QString words(int length)
    {
        const QStringList& script = kScripts[pick(kScriptCount)];
        QString text;
        text.reserve(length + 16);
        int sinceBreak = 0;
        while (text.size() < length) {
            if (!text.isEmpty())
                text += (sinceBreak > 60 && pick(4) == 0) ? QStringLiteral("\r\n") : QStringLiteral(" ");
            if (text.endsWith(QLatin1Char('\n')))
                sinceBreak = 0;
            const QString& w = script[pick(script.size())];
            text += w;
            sinceBreak += w.size() + 1;
        }
        return text;
    }

    QString templateText()
    {
        QString text = words(textLength());
        // After the first word, so names stay varied and the marker is inside.
        const int space = text.indexOf(QLatin1Char(' '));
        text.insert(space < 0 ? text.size() : space, QLatin1Char(' ') + kMarker);
        return text;
    }

    std::mt19937 m_rng;
};

QByteArray storedPlain(const QString& text, const QFont& font)
{
    TextBuffer buffer;
    buffer.setRich(true); // captured text is kept as RTF
    buffer.setPlainText(text, font);
    return buffer.saveContent();
}

QByteArray storedRich(const QString& text, Generator& g)
{
    static const char* colours[] = {"#c00000", "#0050a0", "#207020", "#000000"};
    QStringList parts = text.toHtmlEscaped().split(QLatin1Char(' '));
    for (QString& p : parts) {
        const int r = g.pick(10);
        if (r == 0)
            p = QStringLiteral("<b>%1</b>").arg(p);
        else if (r == 1)
            p = QStringLiteral("<i>%1</i>").arg(p);
        else if (r == 2)
            p = QStringLiteral("<span style=\"color:%1\">%2</span>").arg(QLatin1String(colours[g.pick(4)]), p);
    }
    TextBuffer buffer;
    buffer.setHtml(QStringLiteral("<p>%1</p>").arg(parts.join(QLatin1Char(' '))));
    return buffer.toRtf();
}

QByteArray pictureBmp(int w, int h, int variant)
{
    QImage img(w, h, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient grad(0, 0, w, h);
    grad.setColorAt(0, QColor::fromHsv((variant * 37) % 360, 160, 230));
    grad.setColorAt(1, QColor::fromHsv((variant * 91) % 360, 200, 120));
    p.fillRect(img.rect(), grad);
    p.setPen(Qt::white);
    p.drawText(img.rect(), Qt::AlignCenter, QStringLiteral("Screenshot %1").arg(variant));
    p.end();
    PictureBuffer buffer;
    buffer.setBitmap(img);
    return buffer.toBmp();
}

qint64 insertCategory(ClipStore& store, qint64 parent, const QString& name)
{
    store.exec(QStringLiteral("INSERT INTO CATEGORIES (PARENTID, CATNAME, PURGEOPTS) VALUES(?,?,?)"),
               {parent, name, QStringLiteral("N00000")});
    return store.lastInsertRowId();
}

qint64 settingId(const ClipStore& store, const QString& key)
{
    bool ok = false;
    const qint64 id = readSetting(store, key).toLongLong(&ok);
    return ok ? id : 0;
}

} // namespace

HistoryResult writeHistory(const QString& dbPath, const HistoryOptions& options,
                           const std::function<void(qint64, qint64)>& progress)
{
    ClipStore store;
    store.open(dbPath);
    upgradeDatabase(store);

    HistoryResult result;
    result.trashCategoryId = settingId(store, QStringLiteral("TrashCat40"));
    result.defaultCategoryId = settingId(store, QStringLiteral("DefCat40"));
    QVector<qint64> others;
    {
        ClipStore::Transaction tx(store);
        if (result.trashCategoryId == 0) {
            result.trashCategoryId = insertCategory(store, 0, QStringLiteral("Trash"));
            writeSetting(store, QStringLiteral("TrashCat40"), QString::number(result.trashCategoryId));
        }
        if (result.defaultCategoryId == 0) {
            result.defaultCategoryId = insertCategory(store, 0, QStringLiteral("Cuttlebox"));
            writeSetting(store, QStringLiteral("DefCat40"), QString::number(result.defaultCategoryId));
        }
        const qint64 work = insertCategory(store, 0, QStringLiteral("Work"));
        others << work << insertCategory(store, work, QStringLiteral("Code snippets"))
               << insertCategory(store, 0, QStringLiteral("Web"));
        store.exec(QStringLiteral("DELETE FROM CATS")); // the tree is rebuilt with the new rows
        tx.commit();
    }

    Generator g(options.seed);
    const QFont font(QStringLiteral("Arial"), 10);
    QVector<TextTemplate> plainPool, richPool;
    // Pools of texts made once (their RTF costs most of a small history's
    // time); each clip takes one and gets its own serial inside.
    const int plainCount = int(std::clamp<qint64>(options.clips / 8, 64, 2048));
    const int richCount = int(std::clamp<qint64>(options.clips / 64, 16, 128));
    for (int i = 0; i < plainCount; ++i) {
        const QString t = g.templateText();
        plainPool.push_back({t, storedPlain(t, font)});
    }
    for (int i = 0; i < richCount; ++i) {
        const QString t = g.templateText();
        richPool.push_back({t, storedRich(t, g)});
    }
    struct Picture { QByteArray bmp; QSize size; };
    QVector<Picture> pictures;
    for (int i = 0; i < 12; ++i) {
        const QSize s(64 + 48 * i, 48 + 30 * i);
        pictures.push_back({pictureBmp(s.width(), s.height(), i), s});
    }

    const qint64 base = store.scalar(QStringLiteral("SELECT COALESCE(MAX(ROWID),0) FROM CLIPDATA")).toLongLong();
    const QDateTime start = QDateTime::currentDateTime().addDays(-3 * 365);
    const double secondsPerClip = (3.0 * 365 * 86400) / double(std::max<qint64>(options.clips, 1));

    qint64 done = 0;
    while (done < options.clips) {
        ClipStore::Transaction tx(store);
        const qint64 end = std::min(options.clips, done + options.batch);
        for (; done < end; ++done) {
            const qint64 serial = base + done + 1;
            ClipRecord r;
            const double where = g.unit();
            r.catId = where < options.defaultShare ? result.defaultCategoryId
                      : where < options.defaultShare + 0.05 ? result.trashCategoryId
                                                        : others[g.pick(others.size())];
            r.date = clipDateText(start.addSecs(qint64(double(done) * secondsPerClip)));
            r.window = kWindows[g.pick(kWindows.size())];
            if (r.window.contains(QLatin1String("Firefox")) || r.window == QLatin1String("Chromium"))
                r.url = kUrls[g.pick(kUrls.size())];
            if (g.pick(30) == 0)
                r.notes = QStringLiteral("Note %1: keep for the report").arg(serial);
            if (serial <= 40) {
                r.hotkeyChars = QStringLiteral("1") + QChar(u'A' + int(serial % 26));
                r.hotkeyAction = 1;
                r.hotkeyActionSet = true;
            }

            QByteArray content;
            // Per thousand: 5 pictures, 30 file lists, 50 RTF, the rest plain text;
            // pictures are few but big, so they stay near half of the content.
            const int kind = g.pick(1000);
            if (kind < 5) {
                const Picture& p = pictures[g.pick(pictures.size())];
                r.type = clipTypeName(ClipType::Bitmap);
                r.name = captureClipName(ClipType::Bitmap, {}, p.size);
                r.size = p.bmp.size();
                content = p.bmp;
            } else if (kind < 35) {
                QStringList paths;
                for (int i = 0, n = 1 + g.pick(4); i < n; ++i)
                    paths << QStringLiteral("/home/user/Documents/report-%1-%2.pdf").arg(serial).arg(i);
                const QString text = dropFilesText(paths);
                r.type = clipTypeName(ClipType::DropFiles);
                r.name = captureClipName(ClipType::DropFiles, text);
                r.size = text.size();
                content = text.toUtf8();
            } else {
                const bool rich = kind < 85;
                const TextTemplate& t = rich ? richPool[g.pick(richPool.size())] : plainPool[g.pick(plainPool.size())];
                const QString id = QStringLiteral("#%1").arg(serial % 10000000, 7, 10, QLatin1Char('0'));
                const QString text = QString(t.plain).replace(kMarker, id);
                content = QByteArray(t.stored).replace(kMarker.toLatin1(), id.toLatin1());
                r.type = clipTypeName(rich ? ClipType::Rtf : ClipType::Text);
                r.name = captureClipName(rich ? ClipType::Rtf : ClipType::Text, text);
                r.size = text.size();
            }
            result.contentBytes += content.size();
            insertClip(store, r, content);
        }
        tx.commit();
        if (progress)
            progress(done, options.clips);
    }
    result.clips = done;
    store.close();
    return result;
}

} // namespace cb
