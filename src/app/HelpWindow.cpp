#include "app/HelpWindow.h"

#include "app/AppIcon.h"
#include "app/HelpGuide.h"

#include <QTextBrowser>
#include <QVBoxLayout>

namespace cb {

HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("Cuttlebox Help"));
    setWindowIcon(appIcon());
    setHelpContext(this, kHelpContents);
    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("HelpBrowser"));
    // The guide's own pages only: an address that leads elsewhere is not
    // opened from here.
    m_browser->setOpenLinks(false);
    connect(m_browser, &QTextBrowser::anchorClicked, this, [this](const QUrl& link) {
        const QUrl target = m_browser->source().resolved(link);
        if (target.isLocalFile() && target.adjusted(QUrl::RemoveFragment) == m_browser->source().adjusted(QUrl::RemoveFragment))
            m_browser->setSource(target);
    });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_browser);
    resize(720, 560);
}

void HelpWindow::showPage(const QUrl& url)
{
    m_browser->setSource(url);
    if (isMinimized())
        showNormal();
    show();
    raise();
    activateWindow();
}

} // namespace cb
