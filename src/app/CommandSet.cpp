#include "app/CommandSet.h"

#include "app/CommandTable.h"

#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QIconEngine>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

namespace cb {

namespace {

QIcon toolbarIcon(const char* themeName, const QString& command)
{
    QIcon icon = QIcon::fromTheme(QString::fromLatin1(themeName));
    if (!icon.isNull())
        return icon;
    // Without an icon theme the style's own pictures stand in.
    static const QHash<QString, QStyle::StandardPixmap> fallback = {
        {QStringLiteral("mnuNew"), QStyle::SP_FileIcon},
        {QStringLiteral("mnuCategory"), QStyle::SP_FileDialogNewFolder},
        {QStringLiteral("mnuSave"), QStyle::SP_DialogSaveButton},
        {QStringLiteral("SaveAs1"), QStyle::SP_DriveFDIcon},
        {QStringLiteral("mnuCopy"), QStyle::SP_FileLinkIcon},
        {QStringLiteral("popDetDel"), QStyle::SP_DialogDiscardButton},
        {QStringLiteral("mnuProp"), QStyle::SP_FileDialogDetailedView},
        {QStringLiteral("mnuClipFont"), QStyle::SP_FileDialogListView},
        {QStringLiteral("mnuReformat"), QStyle::SP_BrowserReload},
        {QStringLiteral("mnuSpellCheck"), QStyle::SP_DialogApplyButton},
        {QStringLiteral("Print1"), QStyle::SP_ComputerIcon},
        {QStringLiteral("mnuSMTP"), QStyle::SP_ArrowForward},
        {QStringLiteral("mnuLaunchURL"), QStyle::SP_DriveNetIcon},
        {QStringLiteral("Find1"), QStyle::SP_FileDialogContentsView},
        {QStringLiteral("Filters1"), QStyle::SP_FileDialogInfoView},
        {QStringLiteral("WindowRouting1"), QStyle::SP_ArrowRight},
        {QStringLiteral("mnuEmptyTrash"), QStyle::SP_TrashIcon},
        {QStringLiteral("mnuFullPane"), QStyle::SP_TitleBarMaxButton},
        {QStringLiteral("HelpContents1"), QStyle::SP_MessageBoxQuestion},
    };
    return QApplication::style()->standardIcon(fallback.value(command, QStyle::SP_FileIcon));
}

} // namespace

namespace {

// Draws the faded picture of a size when it is first asked for: making every
// size of every toolbar icon up front was a noticeable part of start-up.
class ClearDisabledEngine : public QIconEngine {
public:
    explicit ClearDisabledEngine(const QIcon& base) : m_base(base) {}

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        if (mode != QIcon::Disabled)
            return m_base.pixmap(size, mode, state);
        return faded(m_base.pixmap(size, QIcon::Normal, state));
    }

    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        if (mode != QIcon::Disabled)
            return m_base.pixmap(size, scale, mode, state);
        return faded(m_base.pixmap(size, scale, QIcon::Normal, state));
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal scale = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
        painter->drawPixmap(rect, scaledPixmap(rect.size(), mode, state, scale));
    }

    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return m_base.actualSize(size, mode == QIcon::Disabled ? QIcon::Normal : mode, state);
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State state) override
    {
        return m_base.availableSizes(QIcon::Normal, state);
    }

    QString iconName() override { return m_base.name(); }
    bool isNull() override { return m_base.isNull(); }
    QString key() const override { return QStringLiteral("ClearDisabledEngine"); }
    QIconEngine* clone() const override { return new ClearDisabledEngine(m_base); }

private:
    static QPixmap faded(const QPixmap& normal)
    {
        if (normal.isNull())
            return normal;
        QPixmap out(normal.size());
        out.setDevicePixelRatio(normal.devicePixelRatio());
        out.fill(Qt::transparent);
        QPainter painter(&out);
        painter.setOpacity(0.3);
        painter.drawPixmap(0, 0, normal);
        painter.end();
        return out;
    }

    QIcon m_base;
};

} // namespace

QIcon withClearDisabledLook(const QIcon& base)
{
    // Symbolic theme icons are grey already; the style's greying of them is
    // hard to tell from the enabled look. A disabled button shows its icon
    // faded well back instead.
    if (base.isNull())
        return base;
    return QIcon(new ClearDisabledEngine(base));
}

CommandSet::CommandSet(QObject* parent) : QObject(parent) {}

QAction* CommandSet::action(const QString& name) const
{
    return m_actions.value(name);
}

QMenu* CommandSet::menu(const QString& name) const
{
    return m_menus.value(name);
}

QAction* CommandSet::placeholder(const CommandSpec& cmd)
{
    const QString name = QString::fromLatin1(cmd.name);
    if (QAction* existing = m_actions.value(name))
        return existing;
    auto* a = new QAction(QString::fromUtf8(cmd.caption), this);
    a->setObjectName(name);
    a->setStatusTip(QString::fromUtf8(cmd.hint));
    if (*cmd.shortcut)
        a->setShortcut(QKeySequence(QString::fromLatin1(cmd.shortcut), QKeySequence::PortableText));
    a->setCheckable(cmd.checkable);
    a->setVisible(!cmd.hidden);
    a->setEnabled(cmd.builtHere);
    m_actions.insert(name, a);
    return a;
}

void CommandSet::track(QWidget* container)
{
    m_containers.append(container);
}

void CommandSet::buildMenuBar(QMenuBar* bar)
{
    for (const MenuSpec& m : mainMenuTable()) {
        QMenu* menu = bar->addMenu(QString::fromUtf8(m.caption));
        menu->setObjectName(QString::fromLatin1(m.name));
        menu->setToolTipsVisible(false);
        m_menus.insert(menu->objectName(), menu);
        track(menu);
        QList<QMenu*> stack{menu};
        for (const CommandSpec& cmd : m.items) {
            switch (cmd.kind) {
            case CommandSpec::Separator: {
                QAction* s = stack.last()->addSeparator();
                s->setObjectName(QString::fromLatin1(cmd.name));
                s->setVisible(!cmd.hidden);
                break;
            }
            case CommandSpec::SubmenuBegin: {
                QMenu* sub = stack.last()->addMenu(QString::fromUtf8(cmd.caption));
                sub->setObjectName(QString::fromLatin1(cmd.name));
                // Submenus of later commands open empty-handed until filled.
                sub->menuAction()->setObjectName(QString::fromLatin1(cmd.name));
                m_menus.insert(sub->objectName(), sub);
                track(sub);
                stack.append(sub);
                break;
            }
            case CommandSpec::SubmenuEnd:
                stack.removeLast();
                break;
            case CommandSpec::Command:
                stack.last()->addAction(placeholder(cmd));
                m_menuCaptions.insert(QString::fromLatin1(cmd.name), QString::fromUtf8(cmd.caption));
                break;
            }
        }
    }
}

void CommandSet::buildToolbar(QToolBar* bar)
{
    track(bar);
    for (const ToolbarSpec& t : toolbarTable()) {
        if (!*t.command) {
            bar->addSeparator();
            continue;
        }
        const QString name = QString::fromLatin1(t.command);
        QAction* a = m_actions.value(name);
        if (!a)
            continue;
        if (a->icon().isNull())
            a->setIcon(withClearDisabledLook(toolbarIcon(t.icon, name)));
        bar->addAction(a);
        m_toolbarHints.insert(name, QString::fromUtf8(t.hint));
        if (QWidget* w = bar->widgetForAction(a)) {
            w->setToolTip(shortHint(QString::fromUtf8(t.hint)));
            w->setStatusTip(QString::fromUtf8(t.hint));
        }
    }
}

QMenu* CommandSet::buildTrayMenu(QWidget* parent)
{
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("pop1"));
    m_trayMenu = menu;
    m_menus.insert(menu->objectName(), menu);
    track(menu);
    for (const CommandSpec& cmd : trayMenuTable()) {
        if (cmd.kind == CommandSpec::Separator)
            menu->addSeparator();
        else if (cmd.kind == CommandSpec::Command)
            menu->addAction(placeholder(cmd));
    }
    return menu;
}

QAction* CommandSet::menuStandIn(QAction* a, const QString& caption)
{
    auto* s = new QAction(caption, a);
    s->setObjectName(a->objectName());
    s->setStatusTip(a->statusTip());
    // Shown for reference; the part's own action keeps the key.
    s->setShortcut(a->shortcut());
    s->setShortcutContext(Qt::WidgetShortcut);
    s->setIcon(a->icon());
    s->setIconVisibleInMenu(false);
    auto sync = [s, a] {
        s->setEnabled(a->isEnabled());
        s->setVisible(a->isVisible());
        s->setCheckable(a->isCheckable());
        s->setChecked(a->isChecked());
    };
    sync();
    connect(a, &QAction::changed, s, sync);
    connect(s, &QAction::triggered, a, [a] { a->trigger(); });
    return s;
}

bool CommandSet::placeAction(QAction* a)
{
    const QString name = a->objectName();
    QAction* old = m_actions.value(name);
    if (!old)
        return false;
    if (old == a)
        return true;
    if (old->isCheckable() && a->isCheckable())
        a->setChecked(old->isChecked());
    if (a->icon().isNull() && !old->icon().isNull())
        a->setIcon(old->icon());
    for (const QPointer<QWidget>& c : m_containers) {
        if (!c)
            continue;
        const QList<QAction*> list = c->actions();
        for (QAction* x : list) {
            if (x != old)
                continue;
            // The main menu keeps its own caption where the part's action
            // carries another one (the list's "&Delete Clip" is "&Delete" in
            // the Edit menu): a stand-in with the menu's caption runs it.
            const QString caption = m_menuCaptions.value(name);
            if (qobject_cast<QMenu*>(c.data()) && c.data() != m_trayMenu && !caption.isEmpty()
                && caption != a->text()) {
                c->insertAction(old, menuStandIn(a, caption));
                c->removeAction(old);
                // The part's action keeps its key in the main window.
                QWidget* holder = c->parentWidget();
                while (holder && qobject_cast<QMenu*>(holder))
                    holder = holder->parentWidget();
                if (holder && !holder->window()->actions().contains(a))
                    holder->window()->addAction(a);
                continue;
            }
            c->insertAction(old, a);
            c->removeAction(old);
            if (auto* bar = qobject_cast<QToolBar*>(c.data())) {
                if (!a->property("cbFadedWhenDisabled").toBool()) {
                    a->setIcon(withClearDisabledLook(a->icon()));
                    a->setProperty("cbFadedWhenDisabled", true);
                }
                const QString hint = m_toolbarHints.value(name);
                if (QWidget* w = bar->widgetForAction(a); w && !hint.isEmpty()) {
                    w->setToolTip(shortHint(hint));
                    w->setStatusTip(hint);
                }
            }
        }
    }
    m_actions.insert(name, a);
    if (old->parent() == this)
        old->deleteLater();
    return true;
}

} // namespace cb
