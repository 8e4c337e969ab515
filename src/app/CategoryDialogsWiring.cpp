#include "app/CategoryDialogsWiring.h"

#include "app/AppContext.h"
#include "app/CommandSet.h"
#include "app/TfrmMain.h"
#include "browse/BrowsePanes.h"
#include "browse/CategoryDialogs.h"
#include "platform/Desktop.h"

#include <QAction>
#include <QMenu>

namespace cb {

CategoryDialogs* wireCategoryDialogs(AppContext& ctx, TfrmMain& main, QObject* parent)
{
    BrowsePanes* browse = main.panes().browse;
    if (!browse || !ctx.prompter)
        return nullptr;
    auto* dialogs = new CategoryDialogs(*browse, ctx.store, ctx.session, *ctx.prompter, parent);
    for (QAction* a : dialogs->actions())
        main.placeAction(a);
    if (QMenu* menu = main.commands().menu(QStringLiteral("Categories1")))
        QObject::connect(menu, &QMenu::aboutToShow, dialogs, &CategoryDialogs::updateAvailability);
    // The pointer and the work area as the desktop reports them (the
    // _NET_WORKAREA of the screen on X11).
    if (Desktop* desktop = ctx.desktop.get(); desktop && desktop->isAvailable()) {
        dialogs->pointer = [desktop] { return desktop->pointerPosition(); };
        dialogs->workArea = [desktop] { return desktop->workArea(); };
    }
    return dialogs;
}

} // namespace cb
