#pragma once
// Icons of the category tree and the clip list, drawn from our own SVGs.
#include <QIcon>

namespace cb {

enum class CategoryRole { Root, Default, Trash, Normal };

QIcon categoryIcon(CategoryRole role);

enum class ClipIconKind { Text, Bitmap, Metafile, DropFiles, Url };

// The list's row icon: a clip with a web address shows the URL icon whatever
// its type; otherwise by type ("Bitmap", "Drop Files", "Metafile", else text).
ClipIconKind clipIconKind(const QString& type, const QString& url);
// The kind's place in the image list the tree and the list share, as list
// files written by Export Category List number it: text 8, picture 9, web
// address 10, file list 16, metafile 17.
int clipIconIndex(ClipIconKind kind);
QIcon clipIcon(ClipIconKind kind);

} // namespace cb
