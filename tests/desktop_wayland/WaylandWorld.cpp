#include "WaylandWorld.h"
#include "BuiltPrograms.h"

#include "TestSupport.h"

#include <QFile>
#include <QSignalSpy>

namespace cbtest {

WaylandWorld::WaylandWorld() = default;

WaylandWorld::~WaylandWorld()
{
    for (QProcess* p : std::as_const(m_owners)) {
        if (p->state() != QProcess::NotRunning) {
            p->kill(); // by its own PID
            p->waitForFinished(2000);
        }
        delete p;
    }
    for (Target& t : m_targets) {
        if (t.process->state() != QProcess::NotRunning) {
            t.process->kill();
            t.process->waitForFinished(2000);
        }
        delete t.process;
    }
}

bool WaylandWorld::run(const QString& program, const QStringList& args, QByteArray* out, int timeoutMs,
                       const QByteArray& input)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForStarted(5000))
        return false;
    if (!input.isNull()) {
        p.write(input);
        p.closeWriteChannel();
    }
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

QString WaylandWorld::targetProcessPath()
{
    return cb::test::targetAppProgram();
}

cb::WindowId WaylandWorld::openTarget(const QString& title)
{
    return openTarget(title, QStringLiteral("cb-target"));
}

cb::WindowId WaylandWorld::openTarget(const QString& title, const QString& appId, bool terminal)
{
    Target t;
    t.file = m_dir.filePath(QStringLiteral("target%1.txt").arg(++m_files));
    t.process = new QProcess;
    t.process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QStringList args{title, t.file, appId};
    if (terminal)
        args << QStringLiteral("terminal");
    t.process->start(targetProcessPath(), args);
    // Up once the compositor lists it in front and it has taken the focus.
    QByteArray out;
    const bool up = waitFor([&] {
        out += t.process->readAllStandardOutput();
        if (!out.contains("ACTIVE"))
            return t.process->state() == QProcess::NotRunning;
        for (const cb::WindowInfo& w : wayland.topLevelWindows())
            if (w.title == title && w.className == appId && wayland.foregroundWindow() == w.id) {
                t.id = w.id;
                return true;
            }
        return false;
    }, 15000);
    if (!up || !t.id) {
        t.process->kill();
        t.process->waitForFinished(2000);
        delete t.process;
        return 0;
    }
    m_targets.append(t);
    return t.id;
}

QString WaylandWorld::targetText(cb::WindowId target)
{
    for (const Target& t : std::as_const(m_targets))
        if (t.id == target) {
            QFile f(t.file);
            if (f.open(QIODevice::ReadOnly))
                return QString::fromUtf8(f.readAll());
        }
    return {};
}

QString WaylandWorld::targetRecord(cb::WindowId target, const QString& suffix)
{
    for (const Target& t : std::as_const(m_targets))
        if (t.id == target) {
            QFile f(t.file + QLatin1Char('.') + suffix);
            if (f.open(QIODevice::ReadOnly))
                return QString::fromUtf8(f.readAll());
        }
    return {};
}

void WaylandWorld::closeTarget(cb::WindowId target)
{
    for (Target& t : m_targets)
        if (t.id == target && t.process->state() != QProcess::NotRunning) {
            t.process->terminate();
            if (!t.process->waitForFinished(3000))
                t.process->kill();
        }
}

void WaylandWorld::minimize(cb::WindowId target)
{
    wayland.minimizeWindow(target);
}

bool WaylandWorld::offerExternally(const QString& type, const QByteArray& data)
{
    // wl-copy speaks data-control as a clipboard manager would, with no
    // window of its own; in the foreground it stays ours to stop.
    auto* p = new QProcess;
    m_owners.append(p);
    p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p->start(QStringLiteral("wl-copy"), {QStringLiteral("--foreground"), QStringLiteral("--type"), type});
    if (!p->waitForStarted(5000))
        return false;
    p->write(data);
    p->closeWriteChannel();
    // Offered once another client sees it.
    return waitFor([&] {
        QByteArray types;
        return run(QStringLiteral("wl-paste"), {QStringLiteral("--list-types")}, &types)
            && types.split('\n').contains(type.toUtf8());
    }, 5000);
}

std::optional<QByteArray> WaylandWorld::readExternally(const QString& type)
{
    QByteArray out;
    if (!run(QStringLiteral("wl-paste"), {QStringLiteral("--no-newline"), QStringLiteral("--type"), type}, &out))
        return std::nullopt;
    return out;
}

QStringList WaylandWorld::wtypeKeys(const cb::KeyCombo& combo)
{
    QStringList mods;
    if (combo.modifiers & Qt::ControlModifier)
        mods << QStringLiteral("ctrl");
    if (combo.modifiers & Qt::ShiftModifier)
        mods << QStringLiteral("shift");
    if (combo.modifiers & Qt::AltModifier)
        mods << QStringLiteral("alt");
    if (combo.modifiers & Qt::MetaModifier)
        mods << QStringLiteral("logo");
    QString key;
    if (combo.key >= Qt::Key_A && combo.key <= Qt::Key_Z)
        key = QChar(QLatin1Char(char('a' + combo.key - Qt::Key_A)));
    else if (combo.key >= Qt::Key_0 && combo.key <= Qt::Key_9)
        key = QChar(QLatin1Char(char('0' + combo.key - Qt::Key_0)));
    else if (combo.key >= Qt::Key_F1 && combo.key <= Qt::Key_F12)
        key = QStringLiteral("F%1").arg(combo.key - Qt::Key_F1 + 1);
    else if (combo.key == Qt::Key_Down)
        key = QStringLiteral("Down");
    else if (combo.key == Qt::Key_Up)
        key = QStringLiteral("Up");
    QStringList args;
    for (const QString& m : std::as_const(mods))
        args << QStringLiteral("-M") << m;
    args << QStringLiteral("-k") << key;
    for (const QString& m : std::as_const(mods))
        args << QStringLiteral("-m") << m;
    return args;
}

void WaylandWorld::pressKeys(const cb::KeyCombo& combo)
{
    run(QStringLiteral("wtype"), wtypeKeys(combo));
}

} // namespace cbtest
