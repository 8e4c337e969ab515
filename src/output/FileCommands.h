#pragma once
// The main window's file outputs: Save As of the clip in view, Merge to a
// new clip or to a file, and Export Category List. Each asks for the file
// name through the shared save dialog (the prompter), picks the format by the
// extension and writes the file in one piece.
#include <QObject>
#include <QString>

class QAction;

namespace cb {

class BrowsePanes;
class ClipCreator;
class ClipStore;
class ClipViewer;
class Prompter;
class TextBuffer;
struct Preferences;

class FileCommands : public QObject {
    Q_OBJECT
public:
    FileCommands(ClipStore& store, const Preferences& prefs, Prompter& prompter, ClipCreator& creator,
                 TextBuffer& editCache, BrowsePanes& browse, ClipViewer& viewer, QObject* parent = nullptr);

    // SaveAs1Click: the picture or the text on show; nothing for the web tab.
    void saveAs();
    // MergeSelectedClips.
    void mergeSelectedClips(bool toFile);
    // ExportCategoryList1Click.
    void exportCategoryList();

signals:
    // Progress of long work, for the status bar (panel, text; "" clears).
    void statusText(int panel, const QString& text);

private:
    bool writeOrComplain(const QString& path, const QByteArray& bytes);

    ClipStore& m_store;
    const Preferences& m_prefs;
    Prompter& m_prompter;
    ClipCreator& m_creator;
    TextBuffer& m_editCache;
    BrowsePanes& m_browse;
    ClipViewer& m_viewer;
};

// Filters of the shared save dialog.
inline constexpr char kPictureFilter[] = "Bitmap (*.bmp *.BMP);;JPEG (*.jpg *.JPG);;All Files (*)";
inline constexpr char kTextFilter[] = "Rich Text Files (*.rtf *.RTF);;Text Files (*.txt *.TXT);;All Files (*)";
inline constexpr char kExportFilter[] =
    "Text File (*.txt *.TXT);;CSV File (*.csv *.CSV);;HTML File (*.htm *.HTM *.html *.HTML);;All Files (*)";

} // namespace cb
