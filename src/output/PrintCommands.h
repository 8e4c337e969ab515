#pragma once
// Print, Print Preview and Page Setup of the clip in view, and Print
// Selected Clips (one job per clip, comments optional). The page setup is
// kept on one printer for the run.
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

class QPrinter;
class QTextDocument;

namespace cb {

class BrowsePanes;
class ClipStore;
class ClipViewer;
class PrintDialogs;
class Prompter;
struct Preferences;

class PrintCommands : public QObject {
    Q_OBJECT
public:
    PrintCommands(ClipStore& store, const Preferences& prefs, Prompter& prompter, BrowsePanes& browse,
                  ClipViewer& viewer, PrintDialogs& dialogs, QObject* parent = nullptr);
    ~PrintCommands() override;

    // PrintIt: the comments, the text or the picture, whichever is on show.
    void printIt(bool preview);
    void pageSetup();
    void printSelectedClips();

    // Made at first use.
    QPrinter& printer();
    // The screen's pixels per inch for pictures (default: the primary screen's).
    void setScreenDpi(double x, double y) { m_screenDpiX = x; m_screenDpiY = y; }

signals:
    void statusText(int panel, const QString& text);

private:
    enum class Part { None, Comments, Text, Picture };
    Part visiblePart() const;
    void paintPart(QPrinter& printer, Part part);
    bool printTextJob(const QTextDocument& doc);
    bool printPictureJob(const QImage& image, const QStringList& comments);
    bool reportPrinterError(QPrinter& printer);

    ClipStore& m_store;
    const Preferences& m_prefs;
    Prompter& m_prompter;
    BrowsePanes& m_browse;
    ClipViewer& m_viewer;
    PrintDialogs& m_dialogs;
    std::unique_ptr<QPrinter> m_printer;
    double m_screenDpiX = 0, m_screenDpiY = 0;
};

} // namespace cb
