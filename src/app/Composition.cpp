#include "app/Composition.h"

#include "app/AppContext.h"
#include "app/CommandSet.h"
#include "app/ClipToolsWiring.h"
#include "app/EditorWiring.h"
#include "app/OutputWiring.h"
#include "app/PasteWiring.h"
#include "app/PauseWiring.h"
#include "paste/ClipPaster.h"
#include "app/SearchWiring.h"
#include "app/CategoryDialogsWiring.h"
#include "app/HousekeepingWiring.h"
#include "app/OptionsWiring.h"
#include "app/RulesWiring.h"
#include "app/SettingsWiring.h"
#include "app/WindowWiring.h"
#include "app/PickerWiring.h"
#include "app/RoutingWiring.h"
#include "app/LostCopiesDisplay.h"
#include "platform/wayland/WaylandDesktop.h"
#include "app/TfrmMain.h"
#include "browse/BrowsePanes.h"
#include "capture/CaptureCycle.h"
#include "capture/ClipCreator.h"
#include "capture/SourceWindowTracker.h"
#include "platform/Desktop.h"
#include "viewer/ClipViewer.h"
#include "viewer/WebPane.h"

#include <QAction>
#include <QLabel>
#include <QPointer>
#include <QTreeView>

namespace cb {

Composition::Composition(AppContext& ctx, TfrmMain& main, QObject* parent)
    : QObject(parent), m_ctx(ctx), m_main(main)
{
    CreationHooks& create = m_main.creationHooks();
    ShutdownHooks& shut = m_main.shutdownHooks();

    // Our own window, so capture can tell copies made inside it.
    create.runClipListClick = [this] { m_ctx.session.mainWindow = WindowId(m_main.winId()); };

    MainPanes& panes = m_main.panes();
    wireSettingsToPanes(m_main.settingsApplier(), panes);
    if (BrowsePanes* browse = panes.browse) {
        for (QAction* a : browse->actions())
            m_main.placeAction(a);
        create.loadCategoryTree = [browse] { browse->loadCategoryTree(); };
        create.expandTreeOnStart = [browse] { browse->categoryTree()->expandAll(); };
        create.selectDefaultCategory = [this, browse] {
            if (m_ctx.store.isOpen())
                browse->selectDefaultCategory();
        };
        shut.suppressListEvents = [browse] { browse->setSuppressListEvents(true); };
        shut.saveTreeState = [browse] { browse->saveTreeState(); };
        connect(browse, &BrowsePanes::statusText, this, [this](int panel, const QString& text) {
            QLabel* label = m_main.statusPanel(panel);
            if (!label)
                return;
            // An empty text on panel 1 puts back what it showed before.
            if (panel == 1 && text.isEmpty()) {
                label->setText(m_panel1Before);
                return;
            }
            if (panel == 1)
                m_panel1Before = label->text();
            label->setText(text);
        });
    }
    if (ClipViewer* viewer = panes.clipViewer) {
        for (QAction* a : viewer->commands())
            m_main.placeAction(a);
        if (BrowsePanes* browse = panes.browse) {
            connect(browse, &BrowsePanes::clipSelected, viewer, &ClipViewer::showClipKeepingTab);
            connect(browse, &BrowsePanes::categoryAboutToChange, viewer, &ClipViewer::commitPendingEdits);
            connect(browse, &BrowsePanes::launchUrl, viewer,
                    [viewer](const QString& address) { viewer->launchUrl(address); });
        }
        create.navigateWebView = [this, viewer](const QString&) {
            viewer->setDataFolder(m_ctx.dataFolder);
            viewer->showStartPage();
        };
        shut.fullPaneOff = [viewer] {
            if (viewer->fullPaneOn())
                if (QAction* a = viewer->action(QStringLiteral("mnuFullPane")))
                    a->trigger();
        };
        shut.releaseEditorAndWebView = [viewer] { viewer->commitPendingEdits(); };
    }
    wireCapture();
    m_paste = std::make_unique<PasteWiring>(m_ctx, m_main);
    m_pause = new PauseWiring(m_ctx, m_main, m_paste->hotkeys(), this);
    m_search = std::make_unique<SearchWiring>(m_ctx, m_main);
    new OutputWiring(ctx, main, this);
    new HousekeepingWiring(m_ctx, m_main, this);
    new OptionsWiring(m_ctx, m_main, this);
    wireCategoryDialogs(m_ctx, m_main, this);
    m_rules = std::make_unique<RulesWiring>(m_ctx, m_main, this);
    new WindowWiring(m_main, this);
    m_routing = std::make_unique<RoutingWiring>(m_ctx, m_main);
    m_picker = std::make_unique<PickerWiring>(m_ctx, m_main, *m_paste, *m_routing);
    m_editor = std::make_unique<EditorWiring>(m_ctx, m_main);
    if (auto* options = findChild<OptionsWiring*>(); options && m_editor->editor())
        options->openSpellOptions = [this] { m_editor->openSpellOptions(); };
    m_clipTools = std::make_unique<ClipToolsWiring>(m_ctx, m_main, m_editor->editor());
    if (ClipPaster* paster = m_paste ? m_paste->paster() : nullptr)
        m_clipTools->setPasteClip([paster](qint64 id) { paster->PasteClip(id); });
}

Composition::~Composition() = default;

void Composition::wireCapture()
{
    CreationHooks& create = m_main.creationHooks();
    ShutdownHooks& shut = m_main.shutdownHooks();
    create.joinClipboardChain = [this] { startCapture(); };
    shut.leaveClipboardChain = [this] { stopCapture(); };
    shut.stopTimer1 = [this] {
        if (m_tracker)
            m_tracker->stop();
    };

    CommandSet& commands = m_main.commands();
    for (const char* name : {"mnuCapOn", "popCapOn"})
        if (QAction* a = commands.action(QString::fromLatin1(name))) {
            a->setEnabled(true);
            connect(a, &QAction::triggered, this, [this](bool checked) { setCaptureSwitch(checked); });
        }
    if (QAction* append = commands.action(QStringLiteral("mnuAppend"))) {
        append->setEnabled(true);
        append->setChecked(false); // never saved: every start begins unchecked
        connect(append, &QAction::triggered, this, [this](bool checked) {
            if (m_ctx.prompter)
                m_ctx.clipCreator().setAppendMode(checked);
        });
    }
}

void Composition::setCaptureSwitch(bool on)
{
    if (m_capture)
        m_capture->setCaptureOn(on); // writes CaptureOff and announces the switch
    else
        m_ctx.prefs.captureOff = !on;
    CommandSet& commands = m_main.commands();
    for (const char* name : {"mnuCapOn", "popCapOn"})
        if (QAction* a = commands.action(QString::fromLatin1(name)))
            a->setChecked(on);
}

void Composition::startCapture()
{
    // Our own window, so a copy made inside it is told from other programs'.
    m_ctx.session.mainWindow = WindowId(m_main.winId());
    if (!m_ctx.desktop || !m_ctx.prompter || m_capture)
        return;
    Desktop& desktop = *m_ctx.desktop;
    m_tracker = std::make_unique<SourceWindowTracker>(desktop, m_ctx.prefs, m_ctx.session);
    connect(m_tracker.get(), &SourceWindowTracker::statusText, this, [this](const QString& text) {
        if (QLabel* label = m_main.statusPanel(1))
            label->setText(text);
    });
    m_capture = std::make_unique<CaptureCycle>(desktop, m_ctx.store, m_ctx.prefs, m_ctx.session,
                                               m_ctx.clipCreator(), m_ctx.editCache, m_ctx.imageCache,
                                               *m_ctx.prompter, m_tracker.get());
    m_rules->attachCapture(*m_capture);
    m_capture->setPause(&m_pause->pause());
    if (ClipViewer* viewer = m_main.panes().clipViewer) {
        QPointer<ClipViewer> v(viewer);
        m_capture->setWebViewHooks(
            [v] { return v && v->webBrowserAvailable() && v->currentTab() == ClipViewer::Tab::WebBrowser; },
            [v] { return v && v->webPane() ? v->webPane()->currentUrl().toString() : QString(); });
    }
    connect(m_capture.get(), &CaptureCycle::captureSwitchChanged, this, [this](bool on) {
        CommandSet& commands = m_main.commands();
        for (const char* name : {"mnuCapOn", "popCapOn"})
            if (QAction* a = commands.action(QString::fromLatin1(name)))
                a->setChecked(on);
    });
    m_routing->attachCapture(*m_capture);
    showLostCopies(*m_capture, m_main);
    if (auto* wayland = qobject_cast<WaylandDesktop*>(m_ctx.desktop.get()))
        showDesktopLoss(*wayland, m_main);
    if (BrowsePanes* browse = m_main.panes().browse)
        browse->setMoreClipsComing([c = QPointer<CaptureCycle>(m_capture.get())] { return c && c->queuedChanges() > 0; });
    // Clipboard transfers are the large blocks this program makes.
    connect(&desktop, &Desktop::clipboardChanged, &m_idleHeapRelease, &IdleHeapRelease::noteActivity);
    m_tracker->start();
}

void Composition::stopCapture()
{
    // Every copy already read is stored before the store closes.
    if (m_capture)
        m_capture->finish();
    // Notices after this point are not ours to act on. The cycle itself stays
    // until the window goes: a cycle may still be on the stack here.
    if (m_capture && m_ctx.desktop)
        disconnect(m_ctx.desktop.get(), nullptr, m_capture.get(), nullptr);
    if (m_tracker)
        m_tracker->stop();
}

} // namespace cb
