#include "app/SettingsWiring.h"

#include "app/MainPanes.h"
#include "app/SettingsApplier.h"
#include "browse/BrowsePanes.h"
#include "store/Preferences.h"
#include "viewer/ClipViewer.h"

#include <QFont>
#include <QPointer>
#include <QTreeView>

namespace cb {

namespace {

QFont fontOf(const QString& family, int points)
{
    QFont f(family);
    if (points > 0)
        f.setPointSize(points);
    return f;
}

} // namespace

void wireSettingsToPanes(SettingsApplier& applier, MainPanes& panes)
{
    QPointer<BrowsePanes> browse(panes.browse);
    QPointer<ClipViewer> viewer(panes.clipViewer);
    if (!browse || !viewer)
        return; // the stand-in panes apply their fonts themselves

    // Each hook runs after LoadSettings has put its value into the
    // preferences, so the panes read them from there.
    panes.applyFonts = [browse, viewer](const Preferences& p) {
        if (browse) {
            browse->clipList()->setFont(fontOf(p.clipListFont, p.sizeClipListFont));
            browse->categoryTree()->setFont(fontOf(p.catFont, p.sizeCatFont));
        }
        if (viewer)
            viewer->applyPreferences(); // the comments font
    };
    auto links = [browse] {
        if (browse)
            browse->applyPreferences();
    };
    applier.onLinkColor = [links](const QColor&) { links(); };
    applier.onDisableUrls = [links](bool) { links(); };
    auto viewerPrefs = [viewer] {
        if (viewer)
            viewer->applyPreferences();
    };
    applier.onWordWrap = [viewerPrefs](bool) { viewerPrefs(); };
    applier.onImageScale = [viewerPrefs](int) { viewerPrefs(); };
}

} // namespace cb
