#include "app/HelpGuide.h"

#include "app/HelpWindow.h"
#include "install/InstallLayout.h"

#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QProcess>
#include <QVariant>
#include <QWidget>

namespace cb {

namespace {
const char kContextProperty[] = "cbHelpContext";
}

QString helpGuidePath(const QString& programFolder)
{
    return helpGuideFile(programFolder);
}

QUrl helpUrl(const QString& programFolder, int context)
{
    const QString path = helpGuidePath(programFolder);
    if (programFolder.isEmpty() || !QFileInfo(path).isFile())
        return {};
    QUrl url = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    url.setFragment(QString::number(context));
    return url;
}

void setHelpContext(QWidget* window, int context)
{
    if (window)
        window->setProperty(kContextProperty, context);
}

int helpContextOf(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        const QVariant v = w->property(kContextProperty);
        if (v.isValid())
            return v.toInt();
    }
    return kHelpContents;
}

HelpGuide::HelpGuide(QString programFolder, QObject* parent)
    : QObject(parent), m_programFolder(std::move(programFolder))
{
    m_open = [this](const QUrl& url) { return launchBrowser(url); };
    qApp->installEventFilter(this);
}

HelpGuide::~HelpGuide()
{
    qApp->removeEventFilter(this);
    // A launcher still running may be waiting on the browser it started:
    // it is left to run on, not killed with us.
    for (QProcess* launcher : findChildren<QProcess*>(Qt::FindDirectChildrenOnly)) {
        launcher->disconnect(this);
        launcher->setParent(nullptr);
    }
    delete m_window;
}

bool HelpGuide::launchBrowser(const QUrl& url)
{
    auto* launcher = new QProcess(this);
    launcher->setProcessChannelMode(QProcess::ForwardedChannels);
    launcher->setStandardInputFile(QProcess::nullDevice());
    connect(launcher, &QProcess::finished, this, [this, launcher, url](int code, QProcess::ExitStatus status) {
        launcher->deleteLater();
        // xdg-open ends with a failure code when it finds no browser.
        if (status != QProcess::NormalExit || code != 0)
            showInOwnWindow(url);
    });
    launcher->start(QStringLiteral("xdg-open"), {url.toString(QUrl::FullyEncoded)});
    if (!launcher->waitForStarted(5000)) {
        delete launcher;
        return false;
    }
    return true;
}

void HelpGuide::showInOwnWindow(const QUrl& url)
{
    if (!m_window)
        m_window = new HelpWindow;
    m_window->showPage(url);
}

bool HelpGuide::open(int context)
{
    const QUrl url = helpUrl(m_programFolder, context);
    if (url.isEmpty()) {
        if (onMissing)
            onMissing();
        return false;
    }
    if (!m_open(url))
        showInOwnWindow(url);
    return true;
}

bool HelpGuide::eventFilter(QObject* watched, QEvent* event)
{
    // F1 belongs to the window with the focus, before any shortcut sees it
    // (the Help menu's Contents only shows the key).
    if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier || !watched->isWidgetType())
        return false;
    if (event->type() == QEvent::ShortcutOverride) {
        event->accept(); // the key goes to the widget, not to a shortcut
        return false;
    }
    const QWidget* focus = QApplication::focusWidget();
    if (!focus)
        focus = QApplication::activeWindow();
    if (watched != focus && focus)
        return false; // handled once, where the key lands
    open(helpContextOf(focus ? focus : static_cast<QWidget*>(watched)));
    return true;
}

} // namespace cb
