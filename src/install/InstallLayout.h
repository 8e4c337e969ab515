#pragma once
// Where the parts of Cuttlebox lie, found from the executable's folder. A
// build tree (or a portable folder) keeps everything beside the executable,
// which is looked at first; an installed tree keeps the run-time modules and
// the user guide in their own folders, reached by paths relative to the
// executable's, so the whole tree can be moved to another prefix.
#include <QString>
#include <QStringList>

namespace cb {

// The desktop entry's id (reverse-DNS, without ".desktop"): also the name of
// the installed icon and the application id the desktop knows the windows by.
QString desktopEntryId();

// The folders a run-time module is looked for in, in order.
QStringList moduleFolders(const QString& programFolder);

// The user guide's first page: help/ beside the executable, else the
// installed guide. When neither is there, the path beside the executable.
QString helpGuideFile(const QString& programFolder);

} // namespace cb
