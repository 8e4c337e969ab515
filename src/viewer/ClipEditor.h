#pragma once
// The clip editor: makes the viewer's text view (EditView) editable for
// "Text", "RTF" and "Drop Files" clips and owns what editing needs: the save
// path (EditViewExit), the editor toolbar, formatting, Undo with Reformat's
// snapshot file, the case commands, Reformat, Clip Font, Find and Replace
// Within Clip and Word Wrap. The viewer hosts it; ClipViewer itself only
// announces when it is about to show another clip.
#include "viewer/TextCase.h"
#include "viewer/SpellHighlighter.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QFont;
class QTextCharFormat;
class QTextDocument;
class QTextEdit;

namespace cb {

class ClipStore;
class ClipViewer;
class EditBar;
class FindReplaceDialog;
class Prompter;
class SpellChecker;
class SpellCheckDialog;
class SpellHighlighter;

class ClipEditor : public QObject {
    Q_OBJECT
public:
    ClipEditor(ClipViewer& viewer, ClipStore& store, Prompter& prompter, QObject* parent = nullptr);
    ~ClipEditor() override;

    // The folder of "bak.tmp" and the spell checker's own lists (the data
    // folder).
    void setDataFolder(const QString& folder);
    QString snapshotPath() const;
    // Replaces the font dialog (tests).
    void setFontChooser(std::function<std::optional<QFont>(const QFont&)> chooser)
    {
        m_chooseFont = std::move(chooser);
    }

    EditBar* editBar() const { return m_bar; }
    QTextEdit* editView() const;

    bool editorHasFocus() const { return m_editorHasFocus; }
    bool reformatSnapshot() const { return m_reformatSnapshot; }
    bool toolbarUpdating() const { return m_toolbarUpdating; }
    bool replaceAllRunning() const { return m_replaceAllRunning; }

    // EditViewExit. Writes the edited text when the document changed since it
    // was loaded; false only when the write failed (the editor keeps it).
    bool save();

    // Commands.
    void undo();         // the editor's own undo
    void popupUndo();    // the viewer pop-up's: Reformat's snapshot first
    void cut();
    void copy();
    void paste();
    void applyCase(CaseChange change);
    void reformat();
    void clipFont();
    void setWordWrap(bool on);

    // Find and Replace Within Clip.
    FindReplaceDialog* findDialog() const;
    FindReplaceDialog* replaceDialog() const;
    void findWithinClip();
    void replaceWithinClip();
    // Find Next of either dialog; true when a match is selected.
    bool findNext(FindReplaceDialog* dialog);
    void replaceOnce(FindReplaceDialog* dialog);
    void replaceAll(FindReplaceDialog* dialog);

    // Spell checking.
    SpellChecker& spellChecker() { return *m_spell; }
    // Live marking of unknown words (livespelling).
    void setLiveSpelling(bool on);
    bool liveSpelling() const { return !m_highlighter.isNull(); }
    SpellHighlighter* spellHighlighter() const { return m_highlighter; }
    // Spell Check Clip: the interactive check of the editor's text.
    void spellCheck();
    SpellCheckDialog* spellDialog() const;
    // Redoes the live marking (after words became known).
    void refreshSpelling();

    // Pastes larger than this many characters are refused.
    static constexpr qsizetype kMaxPasteChars = 8 * 1024 * 1024;

signals:
    // The clip's content was written (type may have become "Text").
    void clipSaved(qint64 clipId, const QString& type, qint64 size);
    // Word Wrap was switched from the pop-up: write the setting.
    void wordWrapChanged(bool on);
    // Print Clip on the toolbar.
    void printRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void wireToolbar();
    void wireViewerPopup();
    void onClipShown(qint64 clipId);
    // The view's document was replaced (another clip): follow it.
    void watchDocument(QTextDocument* doc);
    void attachHighlighter();
    // Commands that work on the whole text wait for a text still loading.
    void finishLoading();
    void updateToolbar();
    void updateCopyCut();
    void mergeFormat(const QTextCharFormat& format);
    void setBullets(bool on);
    void focusEditor();
    void showClipTab();
    FindReplaceDialog* makeDialog(bool replace);
    bool isEditableClip() const;

    ClipViewer& m_viewer;
    ClipStore& m_store;
    Prompter& m_prompter;
    EditBar* m_bar = nullptr;
    QPointer<FindReplaceDialog> m_findDialog;
    QPointer<FindReplaceDialog> m_replaceDialog;
    QString m_dataFolder;
    std::function<std::optional<QFont>(const QFont&)> m_chooseFont;
    bool m_editorHasFocus = false;
    bool m_reformatSnapshot = false;
    bool m_toolbarUpdating = false;
    bool m_replaceAllRunning = false;
    bool m_lastFindFound = false;
    bool m_saving = false;
    std::unique_ptr<SpellChecker> m_spell;
    QPointer<SpellHighlighter> m_highlighter;
    // The view may go before the editor (window closing first).
    QPointer<QTextEdit> m_view;
    QPointer<SpellCheckDialog> m_spellDialog;
};

} // namespace cb
