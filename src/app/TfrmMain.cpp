#include "app/TfrmMain.h"

#include "app/AppContext.h"
#include "app/AppIcon.h"
#include "app/CommandSet.h"
#include "app/CommandTable.h"
#include "app/DataFolder.h"
#include "app/FirstRunLayout.h"
#include "app/HelpGuide.h"
#include "app/SettingsApplier.h"
#include "app/SettingsLoader.h"
#include "app/SplashWindow.h"
#include "app/TrayController.h"
#include "app/UpdateWindow.h"
#include "platform/DesktopChoice.h"
#include "platform/Prompter.h"
#include "store/StoreOpen.h"
#include "store/SettingsTable.h"
#include "viewer/WelcomePage.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTimer>
#include <QToolBar>
#include <QUrl>

namespace cb {

namespace {

const QString kPressF1 = QStringLiteral("Press F1 for Help");

} // namespace

TfrmMain::TfrmMain(AppContext& ctx, QWidget* parent) : QMainWindow(parent), m_ctx(ctx)
{
    buildWindow();
}

TfrmMain::~TfrmMain() = default;

void TfrmMain::buildWindow()
{
    setObjectName(QStringLiteral("TfrmMain"));
    setWindowTitle(QStringLiteral("Cuttlebox"));
    setWindowIcon(appIcon());

    m_commands = new CommandSet(this);
    m_commands->buildMenuBar(menuBar());
    m_toolbar = addToolBar(QStringLiteral("Toolbar"));
    m_toolbar->setObjectName(QStringLiteral("ToolBar1"));
    m_toolbar->setMovable(false);
    m_toolbar->setIconSize(QSize(20, 20));
    m_commands->buildToolbar(m_toolbar);
    QMenu* pop1 = m_commands->buildTrayMenu(this);
    m_tray = new TrayController(pop1, this);

    // Central area: tree | (list over viewer).
    m_splitter1 = new QSplitter(Qt::Horizontal, this);
    m_splitter1->setObjectName(QStringLiteral("Splitter1"));
    m_splitter1->setChildrenCollapsible(false);
    m_hsplit = new QSplitter(Qt::Vertical, m_splitter1);
    m_hsplit->setObjectName(QStringLiteral("HSplit"));
    m_hsplit->setChildrenCollapsible(false);
    m_panes = createMainPanes(m_ctx, this);
    m_splitter1->insertWidget(0, m_panes.tree);
    m_hsplit->addWidget(m_panes.clipList);
    m_hsplit->addWidget(m_panes.viewer);
    m_splitter1->setStretchFactor(0, 0);
    m_splitter1->setStretchFactor(1, 1);
    m_hsplit->setStretchFactor(0, 0);
    m_hsplit->setStretchFactor(1, 1);
    m_splitter1->setHandleWidth(3);
    m_hsplit->setHandleWidth(3);
    setCentralWidget(m_splitter1);

    // Three status panels: hint, AutoPaste, clip list.
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar1"));
    // Designed 200, 200 and 322 pixels; smaller minimums keep the clip count
    // readable in a narrow window.
    const int widths[3] = {120, 120, 200};
    for (int i = 0; i < 3; ++i) {
        m_panels[i] = new QLabel(this);
        m_panels[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        m_panels[i]->setMinimumWidth(widths[i]);
        m_panels[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        m_panels[i]->setContentsMargins(4, 0, 4, 0);
    }
    m_panels[0]->setText(kPressF1);
    m_panels[2]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    bar->addWidget(m_panels[0], 1);
    bar->addWidget(m_panels[1], 0);
    bar->addPermanentWidget(m_panels[2], 0);

    m_applier = std::make_unique<SettingsApplier>(*m_commands, m_panels[1], m_panes);

    auto on = [this](const char* name, void (TfrmMain::*slot)()) {
        if (QAction* a = m_commands->action(QString::fromLatin1(name)))
            connect(a, &QAction::triggered, this, slot);
    };
    on("mnuHide", &TfrmMain::mnuHideClick);
    on("mnuExit", &TfrmMain::mnuExitClick);
    on("ExitCuttlebox1", &TfrmMain::mnuExitClick);
    on("ShowCuttlebox1", &TfrmMain::showCuttlebox1Click);
    on("HelpContents1", &TfrmMain::helpContents1Click);
    m_help = new HelpGuide(m_ctx.programFolder, this);
    m_help->onMissing = [this] {
        if (m_ctx.prompter)
            m_ctx.prompter->message(MsgIcon::Information, QStringLiteral("Cuttlebox"),
                                    QStringLiteral("The help file is not installed."));
    };
    setHelpContext(this, kHelpMainWindow);
    on("About1", &TfrmMain::about1Click);

    connect(m_tray, &TrayController::clicked, this, &TfrmMain::systrayDefaultFunction);
    // A tray host that goes away must not take the hidden window with it.
    connect(m_tray, &TrayController::availabilityChanged, this, [this](bool available) {
        if (!available && m_hiddenToTray && !isVisible())
            showMinimized();
    });
    connect(m_tray, &TrayController::menuAboutToShow, this, &TfrmMain::updateToggleCaption);

    // The designed size and place; Left is remembered as the default of the
    // Left layout key.
    resize(640, 480);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.x() + qMax(0, (area.width() - 640) / 2), area.y() + qMax(0, (area.height() - 480) / 2));
    }
    m_savedDesignLeft = x();
    WindowLayout defaults;
    defaults.left = x();
    defaults.top = y();
    applyLayout(defaults);
}

void TfrmMain::placeAction(QAction* a)
{
    m_commands->placeAction(a);
}

QLabel* TfrmMain::statusPanel(int index) const
{
    return index >= 0 && index < 3 ? m_panels[index] : nullptr;
}

void TfrmMain::showError(const QString& text)
{
    if (m_ctx.prompter)
        m_ctx.prompter->error(text);
    else
        QMessageBox::critical(this, QStringLiteral("Cuttlebox"), text);
}

TfrmMain::CreateResult TfrmMain::formCreate(TfrmSplash* splash)
{
    auto progress = [splash](int value) {
        if (splash)
            splash->setProgress(value);
    };

    // 1. The data folder.
    try {
        const DataFolderInputs inputs = currentDataFolderInputs();
        if (m_ctx.programFolder.isEmpty())
            m_ctx.programFolder = inputs.programFolder;
        UnusableDataFolder unusable;
        m_ctx.dataFolder = locateDataFolder(inputs, m_ctx.registry, &unusable);
        if (!unusable.folder.isEmpty()) {
            const QString text = unusableDataFolderText(unusable, m_ctx.dataFolder);
            if (m_ctx.prompter)
                m_ctx.prompter->message(MsgIcon::Warning, QStringLiteral("Cuttlebox"), text, MsgButtons::Ok);
            else
                QMessageBox::warning(this, QStringLiteral("Cuttlebox"), text);
        }
    } catch (const DataFolderError& e) {
        showError(e.text());
        return CreateResult::Fatal;
    }

    // 2. The embedded web view.
    runHook(m_creation.createWebView);

    // 3-4. Open and upgrade the store. A file that is not a database, or is
    // damaged, is left exactly as it is and the program ends.
    try {
        std::unique_ptr<TfrmUpdate> update;
        openClipStore(m_ctx.store, m_ctx.databasePath(), [&update](const QString& phase) {
            if (!update) {
                update = std::make_unique<TfrmUpdate>();
                update->show();
            }
            update->setPhase(phase);
        });
    } catch (const std::exception& e) {
        showError(QString::fromUtf8(e.what()));
        m_ctx.store.close();
        return CreateResult::Fatal;
    }

    try {
        // 5.
        loadSettingsOrThrow();
        // 6.
        m_help->setProgramFolder(m_ctx.programFolder);
        // 7. The design Left stays the default of the Left key; the window is
        // not shown before it is complete, so it need not move off-screen.
        // 8.
        m_tray->hideIcon();
        // 9.
        if (!m_ctx.prefs.startMin)
            restoreLayoutOrThrow();
        // 10-16.
        progress(10);
        runHook(m_creation.purgeCategories);
        runHook(m_creation.loadCategoryTree);
        runHook(m_creation.joinClipboardChain);
        runHook(m_creation.installAppMessageHook);
        runHook(m_creation.registerClipHotkeys);
        m_firstActivationPending = true;
        runHook(m_creation.readBrowserWindowTitle);
        // 17-20.
        progress(90);
        runHook(m_creation.registerDropTarget);
        runHook(m_creation.fillEditorFontList);
        progress(100);
        // 21. The welcome page in the web view.
        if (m_ctx.session.webBrowserAvailable) {
            runHook(m_creation.loadWebHistory);
            ensureWelcomePage(m_ctx.dataFolder);
            if (m_creation.navigateWebView)
                m_creation.navigateWebView(QUrl::fromLocalFile(m_ctx.dataFile(QStringLiteral("index.html"))).toString());
        }
        // 22-23.
        runHook(m_creation.updateEmptyTrashState);
        if (readSetting(m_ctx.store, QStringLiteral("ExpandOnStart")) == QStringLiteral("True"))
            runHook(m_creation.expandTreeOnStart);
    } catch (const std::exception& e) {
        showError(QString::fromUtf8(e.what()));
        // The window opens after a partial start, whatever StartMin says, and
        // its first activation still brings the tray icon.
        m_partialStart = true;
        m_firstActivationPending = true;
        return CreateResult::Partial;
    }
    return CreateResult::Ok;
}

void TfrmMain::loadSettingsOrThrow()
{
    cb::loadSettings(m_ctx.store, m_ctx.registry, m_ctx.session, m_ctx.prefs, m_ctx.shell, *m_applier);
}

bool TfrmMain::loadSettings()
{
    try {
        loadSettingsOrThrow();
        return true;
    } catch (const std::exception& e) {
        showError(QString::fromUtf8(e.what()));
        return false;
    }
}

void TfrmMain::restoreLayoutOrThrow()
{
    LayoutRestore read;
    WindowLayout layout = currentLayout();
    if (m_ctx.store.isOpen() && !layoutStored(m_ctx.store)) {
        // A first start: a window that fits this screen, not the designed
        // 640 x 480 with clipped columns.
        QScreen* s = QGuiApplication::primaryScreen();
        const QWidget* list = m_panes.clipList;
        applyLayout(firstRunLayout(s ? s->availableGeometry() : QRect(), list ? list->fontMetrics() : fontMetrics()));
        return;
    }
    try {
        readLayout(m_ctx.store, m_savedDesignLeft, read);
    } catch (...) {
        // The keys read before the bad one still apply.
        read.applyTo(layout);
        applyLayout(layout);
        throw;
    }
    if (read.topAbsent)
        read.top = y();
    read.applyTo(layout);
    applyLayout(layout);
    ensureOnScreen();
}

bool TfrmMain::restoreLayout()
{
    try {
        restoreLayoutOrThrow();
        return true;
    } catch (const std::exception& e) {
        showError(QString::fromUtf8(e.what()));
        return false;
    }
}

WindowLayout TfrmMain::currentLayout() const
{
    WindowLayout l;
    if (isMinimized() || isMaximized() || isFullScreen()) {
        const QRect g = normalGeometry();
        l.left = g.x();
        l.top = g.y();
        l.width = g.width();
        l.height = g.height();
    } else {
        l.left = pos().x();
        l.top = pos().y();
        l.width = width();
        l.height = height();
    }
    if (m_pendingSplit) {
        l.treeWidth = m_pendingSplit->first;
        l.listHeight = m_pendingSplit->second;
    } else {
        const QList<int> v = m_splitter1->sizes();
        const QList<int> h = m_hsplit->sizes();
        if (!v.isEmpty())
            l.treeWidth = v.first();
        if (!h.isEmpty())
            l.listHeight = h.first();
    }
    if (m_panes.columnWidth)
        for (int i = 0; i < kLayoutColumns; ++i)
            l.columns[size_t(i)] = m_panes.columnWidth(i);
    return l;
}

void TfrmMain::applyLayout(const WindowLayout& l)
{
    resize(qMax(l.width, 100), qMax(l.height, 100));
    move(l.left, l.top);
    // The splitters take sizes only once they have their real geometry.
    m_pendingSplit = std::make_pair(qMax(l.treeWidth, 0), qMax(l.listHeight, 0));
    if (isVisible())
        applyPendingSplit();
    if (m_panes.setColumnWidth)
        for (int i = 0; i < kLayoutColumns; ++i)
            m_panes.setColumnWidth(i, l.columns[size_t(i)]);
}

void TfrmMain::applyPendingSplit()
{
    if (!m_pendingSplit)
        return;
    const auto [tree, list] = *m_pendingSplit;
    m_pendingSplit.reset();
    m_splitter1->setSizes({tree, qMax(1, m_splitter1->width() - tree - m_splitter1->handleWidth())});
    m_hsplit->setSizes({list, qMax(1, m_hsplit->height() - list - m_hsplit->handleWidth())});
}

void TfrmMain::ensureOnScreen()
{
    const QRect frame(pos(), size());
    for (QScreen* s : QGuiApplication::screens())
        if (s->availableGeometry().intersects(frame))
            return;
    if (QScreen* s = QGuiApplication::primaryScreen()) {
        const QRect area = s->availableGeometry();
        move(area.x() + qMax(0, (area.width() - width()) / 2), area.y() + qMax(0, (area.height() - height()) / 2));
    }
}

void TfrmMain::scheduleWindowUp()
{
    if (!m_windowUpPending)
        return;
    m_windowUpPending = false;
    // A turn of the event loop later: the painted window reaches the screen first.
    QTimer::singleShot(0, this, [this] {
        if (!m_closing && !m_closed)
            runHook(m_creation.windowUp);
    });
}

void TfrmMain::paintEvent(QPaintEvent* event)
{
    QMainWindow::paintEvent(event);
    scheduleWindowUp();
}

void TfrmMain::showAtStart()
{
    m_windowUpPending = true;
    if (m_ctx.prefs.startMin && !m_partialStart) {
        scheduleWindowUp();
        // Never shown: the first activation's work happens now, and only the
        // tray icon appears (or a minimized window when there is no tray).
        firstActivation();
        return;
    }
    show();
    raise();
    activateWindow();
}

void TfrmMain::firstActivation()
{
    if (!m_firstActivationPending || m_closing)
        return;
    // The icon first: hiding to the tray needs it to be there.
    m_tray->showIcon();
    if (m_ctx.prefs.startMin && !m_partialStart) {
        mnuHideClick();
        restoreLayout();
    }
    m_firstActivationPending = false;
    runHook(m_creation.runClipListClick);
}

void TfrmMain::mnuHideClick()
{
    if (m_hiddenToTray)
        return;
    // Only an icon really on show brings the window back; without one the
    // window is minimized, so it stays within reach.
    if (m_tray->iconShown()) {
        hide();
    } else {
        // No tray to come back from: minimizing keeps the window reachable.
        showMinimized();
    }
    m_hiddenToTray = true;
}

void TfrmMain::showCuttlebox1Click()
{
    if (m_modalOpen && m_modalOpen())
        return;
    if (m_hiddenToTray) {
        if (isMinimized())
            showNormal();
        else
            show();
        m_hiddenToTray = false;
    } else {
        m_hiddenToTray = false;
        mnuHideClick();
    }
}

void TfrmMain::systrayDefaultFunction()
{
    if (isMinimized())
        showNormal();
    else
        show();
    if (QScreen* s = screen(); s && x() > s->virtualGeometry().right())
        move(200, y());
    raise();
    activateWindow();
    m_hiddenToTray = false;
}

void TfrmMain::updateToggleCaption()
{
    if (QAction* a = m_commands->action(QStringLiteral("ShowCuttlebox1")))
        a->setText(m_hiddenToTray || !isVisible() || isMinimized() ? QStringLiteral("Show Cuttlebox")
                                                                   : QStringLiteral("Hide Cuttlebox"));
}

void TfrmMain::mnuExitClick()
{
    m_exitRequested = true;
    close();
    m_exitRequested = false;
}

void TfrmMain::helpContents1Click()
{
    // The guide beside the program, in the user's browser, at its contents.
    m_help->open(kHelpContents);
}

void TfrmMain::about1Click()
{
    // Which desktop it runs on, and what that desktop does not offer.
    const DesktopChoice& desktop = desktopChoice();
    QString platform = desktop.summary.toHtmlEscaped();
    if (desktop.kind == DesktopKind::Wayland && !desktop.missing.isEmpty())
        platform += QStringLiteral("<br>Not offered by this compositor: ")
            + desktop.missing.join(QStringLiteral(", ")).toHtmlEscaped();
    QMessageBox box(QMessageBox::Information, QStringLiteral("About Cuttlebox"),
                    QStringLiteral("<b>Cuttlebox</b> %1<br>A clipboard history manager.<br><br>%2")
                        .arg(QStringLiteral(CB_VERSION), platform),
                    QMessageBox::Ok, this);
    box.setIconPixmap(appIcon().pixmap(48, 48));
    auto previous = m_modalOpen;
    m_modalOpen = [&box, previous] { return box.isVisible() || (previous && previous()); };
    box.exec();
    m_modalOpen = previous;
}

bool TfrmMain::formCloseQuery()
{
    try {
        runHook(m_shutdown.removeAppMessageHook);   // 1
        runHook(m_shutdown.leaveClipboardChain);    // 2
        runHook(m_shutdown.stopTimer1);             // 3
        runHook(m_shutdown.suppressListEvents);     // 4
        runHook(m_shutdown.unregisterHotkeys);      // 5
        runHook(m_shutdown.saveTreeState);          // 6
        runHook(m_shutdown.fullPaneOff);            // 7
        if (m_ctx.store.isOpen())                   // 8
            writeLayout(m_ctx.store, currentLayout());
        if (!m_ctx.dataFolder.isEmpty())            // 9
            QFile::remove(m_ctx.dataFile(QStringLiteral("bak.tmp")));
        if (m_ctx.prefs.backup)                     // 10
            runHook(m_shutdown.backupDatabase);
    } catch (const std::exception& e) {
        showError(QString::fromUtf8(e.what()));
        return false;
    }
    return true;                                    // 11
}

void TfrmMain::formClose()
{
    if (m_ctx.store.isOpen() && readSetting(m_ctx.store, QStringLiteral("PastePicker")) == QStringLiteral("1"))
        runHook(m_shutdown.releasePickerHotkeyAtom); // 12
    runHook(m_shutdown.releaseEditorAndWebView);     // 13
    m_ctx.store.close();                             // 14
    runHook(m_shutdown.releaseHotkeyBookkeeping);    // 15
    m_tray->hideIcon();
}

void TfrmMain::closeEvent(QCloseEvent* event)
{
    if (m_closed) {
        event->accept();
        return;
    }
    if (!m_exitRequested && m_ctx.prefs.closeButton) {
        event->ignore();
        mnuHideClick();
        // The first time, say where the window went and how to end for good.
        if (m_hiddenToTray && !isVisible() && !m_toldAboutTray) {
            m_toldAboutTray = true;
            m_tray->showMessage(QStringLiteral("Cuttlebox is still running"),
                                QStringLiteral("Cuttlebox keeps collecting clips in the background. "
                                               "Click its icon to open it again, or choose Exit Cuttlebox "
                                               "from the icon's menu to end it."));
        }
        return;
    }
    m_closing = true;
    if (!formCloseQuery()) {
        m_closing = false;
        event->ignore();
        return;
    }
    formClose();
    m_closed = true;
    event->accept();
    emit closedForGood();
}

void TfrmMain::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    if (isMinimized()) {
        if (m_tray->iconShown()) {
            // Minimize always hides to the tray; leave the state change first.
            QTimer::singleShot(0, this, [this] {
                // The minimized state stays: clearing it on X11 maps the
                // window again. Showing restores it (showNormal).
                if (isMinimized() && !m_hiddenToTray) {
                    hide();
                    m_hiddenToTray = true;
                }
            });
        } else {
            m_hiddenToTray = true;
        }
    } else if (isVisible()) {
        m_hiddenToTray = false;
    }
}

void TfrmMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    applyPendingSplit();
    if (!event->spontaneous())
        runHook(m_creation.selectDefaultCategory);
}

void TfrmMain::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    runHook(m_creation.layoutPanes);
}

bool TfrmMain::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::StatusTip:
        setHint(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    case QEvent::WindowActivate:
        firstActivation();
        break;
    default:
        break;
    }
    return QMainWindow::event(event);
}

void TfrmMain::setHint(const QString& hint)
{
    const QString text = longHint(hint);
    m_panels[0]->setText(text.isEmpty() ? kPressF1 : text);
}

} // namespace cb
