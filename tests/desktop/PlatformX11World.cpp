#include "PlatformX11World.h"
#include "BuiltPrograms.h"

#include "TestSupport.h"
#include "platform/WindowSearch.h"
#include "platform/x11/KeysymMap.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QSignalSpy>

#include <X11/Xlib.h>

namespace cbtest {

X11World::X11World() = default;

X11World::~X11World()
{
    // An owner that exits empties the clipboard, which is a change too: let
    // it be noticed here, not by the next test's desktop.
    bool ownerRunning = false;
    for (QProcess* p : std::as_const(m_xclips))
        ownerRunning = ownerRunning || p->state() != QProcess::NotRunning;
    QSignalSpy emptied(QGuiApplication::clipboard(), &QClipboard::dataChanged);
    for (QProcess* p : std::as_const(m_xclips)) {
        if (p->state() != QProcess::NotRunning) {
            p->kill(); // by its own PID
            p->waitForFinished(2000);
        }
        delete p;
    }
    if (ownerRunning && !x11.ownsClipboard())
        waitFor([&] { return emptied.count() > 0; }, 2000);
    for (Target& t : m_targets) {
        if (t.process->state() != QProcess::NotRunning) {
            t.process->kill();
            t.process->waitForFinished(2000);
        }
        delete t.process;
    }
    if (m_grabber)
        XCloseDisplay(m_grabber);
}

bool X11World::run(const QString& program, const QStringList& args, QByteArray* out, int timeoutMs)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForStarted(5000))
        return false;
    // Keep serving clipboard requests while the tool runs.
    const bool done = waitFor([&] { return p.state() == QProcess::NotRunning; }, timeoutMs);
    if (!done) {
        p.kill();
        p.waitForFinished(1000);
        return false;
    }
    if (out)
        *out = p.readAllStandardOutput();
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

QString X11World::targetProcessPath()
{
    return cb::test::targetAppProgram();
}

cb::WindowId X11World::openTarget(const QString& title)
{
    Target t;
    t.file = m_dir.filePath(QStringLiteral("target%1.txt").arg(++m_files));
    t.process = new QProcess;
    t.process->start(targetProcessPath(), {title, t.file});
    QByteArray out;
    const bool up = waitFor([&] {
        out += t.process->readAllStandardOutput();
        return out.contains('\n') || t.process->state() == QProcess::NotRunning;
    }, 15000); // a loaded machine starts programs slowly
    const QList<QByteArray> words = out.left(out.indexOf('\n')).trimmed().split(' ');
    if (up && words.size() == 2 && words[0] == "WID")
        t.id = words[1].toULongLong();
    m_targets.append(t);
    if (!t.id)
        return 0;
    // Managed, mapped, given the focus by the window manager, and the app
    // knows it has the focus.
    const bool ready = waitFor([&] {
        out += t.process->readAllStandardOutput();
        const auto info = x11.windowInfo(t.id);
        return info && info->visible && info->title == title && x11.foregroundWindow() == t.id
            && out.contains("ACTIVE");
    }, 15000);
    return ready ? t.id : 0;
}

QString X11World::targetText(cb::WindowId target)
{
    for (const Target& t : std::as_const(m_targets)) {
        if (t.id != target)
            continue;
        QFile f(t.file);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll());
    }
    return {};
}

QString X11World::targetFile(cb::WindowId target) const
{
    for (const Target& t : m_targets)
        if (t.id == target)
            return t.file;
    return {};
}

QString X11World::targetRecord(cb::WindowId target, const QString& suffix) const
{
    QFile f(targetFile(target) + QLatin1Char('.') + suffix);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

qint64 X11World::targetPid(cb::WindowId target) const
{
    for (const Target& t : m_targets)
        if (t.id == target)
            return t.process->processId();
    return 0;
}

void X11World::closeTarget(cb::WindowId target)
{
    for (Target& t : m_targets) {
        if (t.id == target && t.process->state() != QProcess::NotRunning) {
            t.process->terminate();
            waitFor([&] { return t.process->state() == QProcess::NotRunning; });
        }
    }
}

void X11World::minimize(cb::WindowId target)
{
    run(QStringLiteral("xdotool"), {QStringLiteral("windowminimize"), QString::number(target)});
}

bool X11World::offerExternally(const QString& type, const QByteArray& data)
{
    const QString file = m_dir.filePath(QStringLiteral("offer%1").arg(++m_files));
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size())
        return false;
    f.close();
    // -quiet keeps xclip in the foreground, so its PID is the owner's.
    auto* p = new QProcess;
    m_xclips.append(p);
    p->start(QStringLiteral("xclip"), {QStringLiteral("-quiet"), QStringLiteral("-selection"),
                                       QStringLiteral("clipboard"), QStringLiteral("-t"), type,
                                       QStringLiteral("-i"), file});
    return p->waitForStarted(5000);
}

std::optional<QByteArray> X11World::readExternally(const QString& type)
{
    QByteArray out;
    if (!run(QStringLiteral("xclip"), {QStringLiteral("-o"), QStringLiteral("-selection"),
                                       QStringLiteral("clipboard"), QStringLiteral("-t"), type},
             &out))
        return std::nullopt;
    return out;
}

QString X11World::xdotoolKeys(const cb::KeyCombo& combo)
{
    QStringList parts;
    if (combo.modifiers & Qt::ControlModifier)
        parts << QStringLiteral("ctrl");
    if (combo.modifiers & Qt::AltModifier)
        parts << QStringLiteral("alt");
    if (combo.modifiers & Qt::ShiftModifier)
        parts << QStringLiteral("shift");
    const char* name = XKeysymToString(cb::x11::keysymForQtKey(combo.key));
    parts << QString::fromLatin1(name ? name : "");
    return parts.join(QLatin1Char('+'));
}

void X11World::pressKeys(const cb::KeyCombo& combo)
{
    run(QStringLiteral("xdotool"), {QStringLiteral("key"), xdotoolKeys(combo)});
}

void X11World::grabElsewhere(const cb::KeyCombo& combo)
{
    // A second client of the same server holds the grab.
    if (!m_grabber)
        m_grabber = XOpenDisplay(nullptr);
    if (!m_grabber)
        return;
    unsigned mods = 0;
    if (combo.modifiers & Qt::ShiftModifier)
        mods |= ShiftMask;
    if (combo.modifiers & Qt::ControlModifier)
        mods |= ControlMask;
    if (combo.modifiers & Qt::AltModifier)
        mods |= Mod1Mask;
    const KeyCode kc = XKeysymToKeycode(m_grabber, cb::x11::keysymForQtKey(combo.key));
    XGrabKey(m_grabber, kc, mods, DefaultRootWindow(m_grabber), False, GrabModeAsync, GrabModeAsync);
    XSync(m_grabber, False);
}

} // namespace cbtest
