#pragma once
// The clip viewer below the clip list (tc1): tabs "Clip", "Comments" and
// "Web Browser". Shows a text clip in the rich-text view or a picture clip in
// the picture pane, keeps the clip's comments (saved whenever the user leaves
// the box), and hosts the embedded browser with its toolbar.
//
// The main window places the viewer's commands (actions() by objectName) in
// its menus and reacts to fullPaneToggled(); the clip list calls showClip().
#include "store/ContentBuffers.h"
#include "viewer/FitImage.h"

#include <QUrl>
#include <QWidget>
#include <functional>
#include <memory>

class QAction;
class QMenu;
class QPlainTextEdit;
class QStackedWidget;
class QTabBar;
class QTextDocument;
class QVBoxLayout;

namespace cb {

class ClipStore;
class Prompter;
class ClipTextView;
class PictureView;
class TextLoader;
class WebPane;
struct Preferences;
struct SessionState;

class ClipViewer : public QWidget {
    Q_OBJECT
public:
    enum class Tab { Clip = 0, Comments = 1, WebBrowser = 2 };

    // Creates the embedded browser when it can run here and sets
    // session.webBrowserAvailable accordingly; without it the "Web Browser"
    // tab does not exist.
    ClipViewer(ClipStore& store, SessionState& session, const Preferences& prefs, Prompter& prompter,
               QWidget* parent = nullptr);
    ~ClipViewer() override;

    // --- showing clips ---------------------------------------------------
    // Shows the clip (its content by type, and its comments) and selects the
    // Clip tab. An id <= 0 or an id without a row shows nothing. Content that
    // is missing or cannot be read shows an empty text or picture.
    void showClip(qint64 clipId);
    // As showClip, but stays on the tab the user is on (a click in the list).
    void showClipKeepingTab(qint64 clipId);
    // The state after a category change: empty text view on the Clip tab.
    void reset();
    qint64 shownClipId() const { return m_clipId; }
    bool isPictureShown() const { return m_clipId > 0 && m_picture; }
    bool textClipShown() const { return m_textClipShown; }
    // The text as loaded from the store (EditCache), read when asked for.
    const TextBuffer& loadedText() const;

    // --- large texts --------------------------------------------------------
    // With background loading on, text content over this many bytes is read
    // on a worker thread: the text view stays empty and read-only meanwhile
    // (textLoading()) and the text arrives from the event loop (textLoaded).
    // Off, every text is in the view when showClip returns.
    static constexpr qsizetype kBackgroundTextBytes = 512 * 1024;
    void setLoadInBackground(bool on) { m_loadInBackground = on; }
    bool textLoading() const;
    // For commands that need the whole text: a text still being read is
    // waited for and shown now.
    void finishTextLoad();

    // --- tabs (tc1Change) -----------------------------------------------
    Tab currentTab() const;
    void selectTab(Tab tab);        // as a program step: applies the tab
    void toggleClipComments();      // Clip -> Comments, anything else -> Clip

    // --- settings ---------------------------------------------------------
    // Re-reads ImageScale, CommentFont/CommentSize and URLLaunch.
    void applyPreferences();
    ImageMode imageMode() const;
    void setImageMode(ImageMode mode);

    // --- comments ---------------------------------------------------------
    // Writes the comments box into the shown clip's Notes. False (after the
    // error box) when the write failed.
    bool saveComments();
    // Saves what is pending before the window closes or the store goes away.
    void commitPendingEdits();

    // --- web --------------------------------------------------------------
    bool webBrowserAvailable() const { return m_web != nullptr; }
    bool isBrowserBusy() const;
    // The data folder holding "_history" and "index.html" (default: the
    // database's folder).
    void setDataFolder(const QString& folder);
    QString dataFolder() const { return m_dataFolder; }
    // Loads the address list and shows "index.html", writing it when missing.
    void showStartPage();
    // Shows a text as an HTML document (scripts off, no local files) on the
    // Web Browser tab.
    void loadHtmlIntoBrowser(const QString& html);
    // View as HTML: the comments when they mention HTML, else the clip text.
    void viewAsHtml();
    // LaunchURL: the embedded browser when URLLaunch is 1 and it exists,
    // otherwise the desktop's handler. Only http, https, ftp (and mailto,
    // outside) are opened; returns false for anything else.
    bool launchUrl(const QString& address);
    // The embedded browser goes to the address whatever URLLaunch says.
    bool browseTo(const QString& address);
    void setLaunchClipUrlEnabled(bool on);
    // Replaces QDesktopServices::openUrl (tests).
    void setExternalOpener(std::function<bool(const QUrl&)> opener) { m_openExternally = std::move(opener); }

    // --- commands and parts -------------------------------------------------
    // Commands by objectName: mnuToggleClipComments, mnuFullPane, mnuViewHTML,
    // and the pop-up's vpCopy, vpPaste, vpUndo, vpReformat, vpChangeCase,
    // vpUpperCase, vpLowerCase, vpMixedCase, vpToggleCase, vpWordWrap,
    // vpSaveAs, vpViewHTML.
    QAction* action(const QString& objectName) const;
    QList<QAction*> commands() const { return m_actions; }
    QMenu* viewerPopup() const { return m_popup; }
    bool fullPaneOn() const;

    QTabBar* tabBar() const { return m_tabs; }
    ClipTextView* textView() const { return m_text; }
    PictureView* pictureView() const { return m_pictureView; }
    QPlainTextEdit* commentsBox() const { return m_comments; }
    WebPane* webPane() const { return m_web; }
    // Puts the editor toolbar above the text view (shown with text clips).
    void setEditorToolbar(QWidget* bar);

signals:
    // Another clip (or none) is about to be shown: the editor saves first.
    void aboutToChangeClip();
    // A clip was shown (0: none); Item Properties follows it.
    void clipShown(qint64 clipId);
    // The text view holds a new document (each text clip comes in its own).
    void textDocumentReplaced(QTextDocument* doc);
    // A text read in the background is now whole in the view.
    void textLoaded(qint64 clipId);
    // A tab was applied; textShown tells whether the text view is on show.
    void tabApplied(cb::ClipViewer::Tab tab, bool textShown);
    void fullPaneToggled(bool on);
    // The pop-up's Copy with nothing selected in the text: copy the clip.
    void copyClipRequested(qint64 clipId);
    // The web toolbar's Launch Clip URL was used (the viewer has already sent
    // the browser to the shown clip's URL).
    void launchClipUrlRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildWidgets();
    void buildActions();
    void createWebBrowser();
    void applyTab(bool byUser);
    void updateTextCommands();
    void loadText(const QByteArray& content);
    void installDocument(std::unique_ptr<QTextDocument> doc);
    void stopLoading();
    void showPopup(const QPoint& globalPos);
    void popupCopy();
    void popupPaste();
    void popupUndo();
    QAction* makeAction(const char* name, const QString& text, const QString& hint,
                        const QKeySequence& key = {});

    ClipStore& m_store;
    SessionState& m_session;
    const Preferences& m_prefs;
    Prompter& m_prompter;

    QTabBar* m_tabs = nullptr;
    QStackedWidget* m_stack = nullptr;
    QWidget* m_textPage = nullptr;
    QVBoxLayout* m_textLayout = nullptr;
    QWidget* m_editBar = nullptr;
    ClipTextView* m_text = nullptr;
    PictureView* m_pictureView = nullptr;
    QPlainTextEdit* m_comments = nullptr;
    WebPane* m_web = nullptr;
    QMenu* m_popup = nullptr;
    QList<QAction*> m_actions;

    mutable TextBuffer m_loaded;
    mutable bool m_loadedStale = false;
    QByteArray m_loadedContent;
    std::unique_ptr<TextLoader> m_loader;
    bool m_loadInBackground = false;
    qint64 m_clipId = 0;
    QString m_clipUrl;
    bool m_picture = false;
    bool m_textClipShown = false;
    bool m_selectingTab = false;
    QString m_dataFolder;
    std::function<bool(const QUrl&)> m_openExternally;
};

} // namespace cb
