#include "viewer/ClipEditor.h"

#include "platform/Prompter.h"
#include "richtext/Rtf.h"
#include "store/ClipRows.h"
#include "store/ClipStore.h"
#include "viewer/AutoCorrect.h"
#include "viewer/ClipTextView.h"
#include "viewer/ClipViewer.h"
#include "viewer/EditBar.h"
#include "viewer/FindReplaceDialog.h"
#include "viewer/Reformat.h"
#include "viewer/SpellCheckDialog.h"
#include "viewer/SpellChecker.h"
#include "viewer/SpellHighlighter.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QFile>
#include <QFileInfo>
#include <QFocusEvent>
#include <QFontComboBox>
#include <QFontDialog>
#include <QMimeData>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextList>

namespace cb {

namespace {

const QString kEndOfDocument = QStringLiteral("End of document reached.");

// The edited lines of a file list, as the list's own lines: a final line
// break makes no extra empty line.
bool allLinesAreExistingFiles(const QString& plain)
{
    QStringList lines = plain.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (const QString& line : lines) {
        const QFileInfo fi(line);
        if (line.isEmpty() || !fi.isAbsolute() || !fi.exists())
            return false;
    }
    return true;
}

} // namespace

ClipEditor::ClipEditor(ClipViewer& viewer, ClipStore& store, Prompter& prompter, QObject* parent)
    : QObject(parent), m_viewer(viewer), m_store(store), m_prompter(prompter)
{
    m_dataFolder = viewer.dataFolder();
    m_spell = std::make_unique<SpellChecker>(m_dataFolder);
    m_chooseFont = [this](const QFont& initial) -> std::optional<QFont> {
        bool ok = false;
        const QFont f = QFontDialog::getFont(&ok, initial, m_viewer.window(), tr("Font"));
        return ok ? std::optional<QFont>(f) : std::nullopt;
    };

    m_bar = new EditBar;
    m_viewer.setEditorToolbar(m_bar);

    QTextEdit* edit = editView();
    m_view = edit;
    edit->installEventFilter(this);
    if (auto* view = qobject_cast<ClipTextView*>(edit)) {
        view->acceptPaste = [this](const QMimeData* source) {
            // Measured on the bytes, before anything is decoded.
            qsizetype bytes = 0;
            for (const QString& format : source->formats())
                if (format.startsWith(QLatin1String("text/")))
                    bytes = qMax(bytes, source->data(format).size());
            if (bytes <= kMaxPasteChars)
                return true;
            m_prompter.message(MsgIcon::Warning, QStringLiteral("Cuttlebox"),
                               tr("The text on the clipboard is too large to paste into a clip."));
            return false;
        };
    }
    watchDocument(edit->document());
    connect(&m_viewer, &ClipViewer::textDocumentReplaced, this, &ClipEditor::watchDocument);
    connect(&m_viewer, &ClipViewer::textLoaded, this, &ClipEditor::onClipShown);
    connect(edit, &QTextEdit::cursorPositionChanged, this, &ClipEditor::updateToolbar);
    connect(edit, &QTextEdit::selectionChanged, this, &ClipEditor::updateToolbar);
    connect(edit, &QTextEdit::currentCharFormatChanged, this, &ClipEditor::updateToolbar);
    connect(&m_viewer, &ClipViewer::clipShown, this, &ClipEditor::onClipShown);
    connect(&m_viewer, &ClipViewer::aboutToChangeClip, this, [this] { save(); });

    wireToolbar();
    wireViewerPopup();
    onClipShown(m_viewer.shownClipId());
}

ClipEditor::~ClipEditor()
{
    // Nothing of ours may stay attached to a view that outlives the editor.
    delete m_highlighter.data();
    if (auto* view = qobject_cast<ClipTextView*>(m_view.data()))
        view->acceptPaste = nullptr;
    if (m_spellDialog)
        delete m_spellDialog;
    if (m_findDialog)
        delete m_findDialog;
    if (m_replaceDialog)
        delete m_replaceDialog;
}

void ClipEditor::setDataFolder(const QString& folder)
{
    m_dataFolder = folder;
    m_spell->setDataFolder(folder);
    refreshSpelling();
}

void ClipEditor::setLiveSpelling(bool on)
{
    if (on == liveSpelling())
        return;
    if (on) {
        m_highlighter = new SpellHighlighter(*m_spell, this);
        m_highlighter->setView(editView());
        attachHighlighter();
    } else {
        delete m_highlighter.data();
    }
}

void ClipEditor::attachHighlighter()
{
    if (!m_highlighter)
        return;
    QTextDocument* doc = editView()->document();
    // A text too large to mark is left alone: attached, every block would
    // still be visited on each rehighlight.
    if (doc->characterCount() > SpellHighlighter::kMaxCharacters) {
        m_highlighter->setDocument(nullptr);
        return;
    }
    m_highlighter->setDocument(doc);
    m_highlighter->markVisible(); // marked as it is shown, not a turn of the event loop later
}

void ClipEditor::watchDocument(QTextDocument* doc)
{
    // Only real changes of the text count (not the marking of misspelt words).
    connect(doc, &QTextDocument::contentsChange, this, [this](int, int removed, int added) {
        if (removed || added)
            m_reformatSnapshot = false;
    });
    m_reformatSnapshot = false;
    attachHighlighter();
}

void ClipEditor::finishLoading()
{
    m_viewer.finishTextLoad();
}

void ClipEditor::refreshSpelling()
{
    if (m_highlighter)
        m_highlighter->recheck();
}

SpellCheckDialog* ClipEditor::spellDialog() const
{
    return m_spellDialog;
}

void ClipEditor::spellCheck()
{
    if (!isEditableClip())
        return;
    finishLoading();
    if (!m_spell->isReady()) {
        m_prompter.message(MsgIcon::Warning, QStringLiteral("Cuttlebox"),
                           tr("No spelling dictionary is installed."));
        return;
    }
    showClipTab();
    if (!m_spellDialog) {
        m_spellDialog = new SpellCheckDialog(*m_spell, *editView(), m_viewer.window());
        connect(m_spellDialog, &SpellCheckDialog::wordsChanged, this, &ClipEditor::refreshSpelling);
        connect(m_spellDialog, &SpellCheckDialog::finished, this, [this] {
            m_prompter.message(MsgIcon::Information, QStringLiteral("Cuttlebox"),
                               tr("The spelling check is complete."));
        });
    }
    m_spellDialog->start();
}

QTextEdit* ClipEditor::editView() const
{
    return m_viewer.textView();
}

QString ClipEditor::snapshotPath() const
{
    return m_dataFolder.isEmpty() ? QString() : QDir(m_dataFolder).filePath(QStringLiteral("bak.tmp"));
}

bool ClipEditor::isEditableClip() const
{
    return m_viewer.shownClipId() > 0 && !m_viewer.isPictureShown();
}

void ClipEditor::onClipShown(qint64)
{
    QTextEdit* edit = editView();
    // A text still loading in the background is not edited until it is whole.
    const bool editable = isEditableClip() && !m_viewer.textLoading();
    edit->setReadOnly(!editable);
    if (!editable)
        edit->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_bar->setEnabled(editable);
    updateToolbar();
}

// ------------------------------------------------------------------- save

bool ClipEditor::save()
{
    if (m_saving)
        return true;
    m_saving = true;
    const auto done = qScopeGuard([this] {
        m_editorHasFocus = false;
        m_saving = false;
    });
    if (m_viewer.isPictureShown())
        return true;
    // The view holds no text of the clip yet: nothing of it can have changed.
    if (m_viewer.textLoading())
        return true;
    editView()->viewport()->unsetCursor(); // the pointing hand of a link
    const qint64 id = m_viewer.shownClipId();
    if (id <= 0 || !m_viewer.textClipShown() || !m_store.isOpen())
        return true;
    std::optional<ClipRecord> rec;
    try {
        rec = readClip(m_store, id);
    } catch (const std::exception&) {
        rec.reset();
    }
    if (!rec || isPicture(rec->clipType()))
        return true;
    QTextDocument* doc = editView()->document();
    // Any change since loading counts, formatting alone too.
    if (!doc->isModified())
        return true;

    const QByteArray content = rtf::write(*doc);
    const QString plain = doc->toPlainText();
    QString type = rec->type;
    if (rec->clipType() == ClipType::DropFiles && !allLinesAreExistingFiles(plain))
        type = clipTypeName(ClipType::Text);
    try {
        // Content, size and type in one transaction: a failure keeps the old.
        replaceClipContent(m_store, id, content, content.size(), type, &plain);
    } catch (const SqlError& e) {
        m_prompter.error(e.text());
        return false;
    }
    doc->setModified(false);
    emit clipSaved(id, type, content.size());
    return true;
}

bool ClipEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == editView()) {
        if (event->type() == QEvent::KeyPress && m_spell && m_view &&
            autoCorrectOnKey(*m_view, *m_spell, *static_cast<QKeyEvent*>(event)))
            return true;
        if (event->type() == QEvent::FocusIn) {
            m_editorHasFocus = true;
        } else if (event->type() == QEvent::FocusOut) {
            // A menu opening over the editor is not leaving it.
            if (static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
                save();
        }
    }
    return QObject::eventFilter(watched, event);
}

// ------------------------------------------------------------------ toolbar

void ClipEditor::wireToolbar()
{
    EditBar* b = m_bar;
    connect(b->action(QStringLiteral("ebSave")), &QAction::triggered, this, [this] { save(); });
    connect(b->action(QStringLiteral("ebPrint")), &QAction::triggered, this, &ClipEditor::printRequested);
    connect(b->action(QStringLiteral("ebUndo")), &QAction::triggered, this, &ClipEditor::undo);
    connect(b->action(QStringLiteral("ebCut")), &QAction::triggered, this, &ClipEditor::cut);
    connect(b->action(QStringLiteral("ebCopy")), &QAction::triggered, this, &ClipEditor::copy);
    connect(b->action(QStringLiteral("ebPaste")), &QAction::triggered, this, &ClipEditor::paste);
    connect(b->action(QStringLiteral("ebBold")), &QAction::toggled, this, [this](bool on) {
        if (m_toolbarUpdating)
            return;
        QTextCharFormat f;
        f.setFontWeight(on ? QFont::Bold : QFont::Normal);
        mergeFormat(f);
    });
    connect(b->action(QStringLiteral("ebItalic")), &QAction::toggled, this, [this](bool on) {
        if (m_toolbarUpdating)
            return;
        QTextCharFormat f;
        f.setFontItalic(on);
        mergeFormat(f);
    });
    connect(b->action(QStringLiteral("ebUnderline")), &QAction::toggled, this, [this](bool on) {
        if (m_toolbarUpdating)
            return;
        QTextCharFormat f;
        f.setFontUnderline(on);
        mergeFormat(f);
    });
    const std::pair<const char*, Qt::Alignment> aligns[] = {
        {"ebLeft", Qt::AlignLeft}, {"ebCenter", Qt::AlignHCenter}, {"ebRight", Qt::AlignRight}};
    for (auto [name, align] : aligns) {
        connect(b->action(QString::fromLatin1(name)), &QAction::toggled, this, [this, align = align](bool on) {
            if (m_toolbarUpdating || !on)
                return;
            editView()->setAlignment(align);
        });
    }
    connect(b->action(QStringLiteral("ebBullets")), &QAction::toggled, this, [this](bool on) {
        if (!m_toolbarUpdating)
            setBullets(on);
    });
    connect(b->fontName(), &QFontComboBox::currentFontChanged, this, [this](const QFont& font) {
        if (m_toolbarUpdating)
            return;
        QTextCharFormat f;
        f.setFontFamilies({font.family()});
        mergeFormat(f);
        focusEditor();
    });
    connect(b->fontSize(), &QSpinBox::valueChanged, this, [this](int size) {
        if (m_toolbarUpdating || size <= 0)
            return;
        QTextCharFormat f;
        f.setFontPointSize(size);
        mergeFormat(f);
        focusEditor();
    });
    connect(b->action(QStringLiteral("ebFont")), &QAction::triggered, this, &ClipEditor::clipFont);
    connect(b->action(QStringLiteral("ebFullView")), &QAction::triggered, this, [this] {
        if (QAction* full = m_viewer.action(QStringLiteral("mnuFullPane")))
            full->trigger();
    });
}

void ClipEditor::updateToolbar()
{
    m_toolbarUpdating = true;
    QTextEdit* edit = editView();
    const QTextCharFormat fmt = edit->currentCharFormat();
    const QFont docFont = edit->document()->defaultFont();
    m_bar->action(QStringLiteral("ebBold"))->setChecked(fmt.fontWeight() >= QFont::Bold);
    m_bar->action(QStringLiteral("ebItalic"))->setChecked(fmt.fontItalic());
    m_bar->action(QStringLiteral("ebUnderline"))->setChecked(fmt.fontUnderline());
    m_bar->action(QStringLiteral("ebBullets"))->setChecked(edit->textCursor().currentList() != nullptr);
    const double size = fmt.fontPointSize() > 0 ? fmt.fontPointSize() : docFont.pointSizeF();
    if (size > 0)
        m_bar->fontSize()->setValue(qRound(size));
    const QStringList families = fmt.fontFamilies().toStringList();
    m_bar->fontName()->setCurrentFont(QFont(families.isEmpty() ? docFont.family() : families.first()));
    const Qt::Alignment align = edit->alignment();
    m_bar->action(QStringLiteral("ebLeft"))->setChecked(!(align & (Qt::AlignHCenter | Qt::AlignRight)));
    m_bar->action(QStringLiteral("ebCenter"))->setChecked(align & Qt::AlignHCenter);
    m_bar->action(QStringLiteral("ebRight"))->setChecked(align & Qt::AlignRight);
    updateCopyCut();
    m_toolbarUpdating = false;
}

void ClipEditor::updateCopyCut()
{
    const bool selected = editView()->textCursor().hasSelection();
    m_bar->action(QStringLiteral("ebCopy"))->setEnabled(selected);
    m_bar->action(QStringLiteral("ebCut"))->setEnabled(selected && !editView()->isReadOnly());
}

void ClipEditor::mergeFormat(const QTextCharFormat& format)
{
    QTextEdit* edit = editView();
    if (edit->isReadOnly())
        return;
    edit->mergeCurrentCharFormat(format);
}

void ClipEditor::setBullets(bool on)
{
    QTextEdit* edit = editView();
    if (edit->isReadOnly())
        return;
    QTextCursor c = edit->textCursor();
    c.beginEditBlock();
    if (on) {
        if (!c.currentList())
            c.createList(QTextListFormat::ListDisc);
    } else {
        QTextDocument* doc = edit->document();
        QTextBlock block = doc->findBlock(c.selectionStart());
        const QTextBlock last = doc->findBlock(c.selectionEnd());
        while (block.isValid()) {
            if (QTextList* list = block.textList()) {
                list->remove(block);
                QTextCursor bc(block);
                QTextBlockFormat bf = bc.blockFormat();
                bf.setIndent(0);
                bc.setBlockFormat(bf);
            }
            if (block == last)
                break;
            block = block.next();
        }
    }
    c.endEditBlock();
}

// ------------------------------------------------------------------ commands

void ClipEditor::focusEditor()
{
    QTextEdit* edit = editView();
    if (edit->isVisible() && edit->isEnabled())
        edit->setFocus(Qt::OtherFocusReason);
}

void ClipEditor::showClipTab()
{
    m_viewer.selectTab(ClipViewer::Tab::Clip);
}

void ClipEditor::undo()
{
    editView()->undo();
}

void ClipEditor::popupUndo()
{
    finishLoading();
    const QString path = snapshotPath();
    if (!m_reformatSnapshot || path.isEmpty()) {
        undo();
        return;
    }
    QFile f(path);
    QByteArray rtf;
    if (f.open(QIODevice::ReadOnly))
        rtf = f.readAll();
    f.close();
    QTextDocument* doc = editView()->document();
    doc->clear();
    if (!rtf::read(rtf, doc))
        doc->clear();
    doc->setModified(true);
    QFile::remove(path);
    m_reformatSnapshot = false;
}

void ClipEditor::cut()
{
    editView()->cut();
}

void ClipEditor::copy()
{
    editView()->copy();
}

void ClipEditor::paste()
{
    editView()->paste();
}

void ClipEditor::applyCase(CaseChange change)
{
    if (!isEditableClip())
        return;
    finishLoading();
    showClipTab();
    focusEditor();
    QTextEdit* edit = editView();
    QTextCursor sel = edit->textCursor();
    QTextDocument* doc = edit->document();
    if (sel.hasSelection()) {
        // Letter for letter: each run keeps its own formatting.
        const int start = sel.selectionStart();
        const int end = sel.selectionEnd();
        QTextCursor c(doc);
        c.beginEditBlock();
        for (QTextBlock b = doc->findBlock(start); b.isValid() && b.position() < end; b = b.next()) {
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                const QTextFragment frag = it.fragment();
                const int fs = qMax(frag.position(), start);
                const int fe = qMin(frag.position() + frag.length(), end);
                if (fs >= fe)
                    continue;
                const QString text = frag.text().mid(fs - frag.position(), fe - fs);
                const QString changed = changeCase(text, change);
                if (changed == text)
                    continue;
                c.setPosition(fs);
                c.setPosition(fe, QTextCursor::KeepAnchor);
                c.insertText(changed, frag.charFormat());
            }
        }
        c.endEditBlock();
        sel.setPosition(start);
        sel.setPosition(end, QTextCursor::KeepAnchor);
        edit->setTextCursor(sel);
        return;
    }
    // The whole text, as plain text: its formatting goes.
    const QString changed = changeCase(doc->toPlainText(), change);
    QTextCursor c(doc);
    c.beginEditBlock();
    c.select(QTextCursor::Document);
    c.removeSelectedText();
    c.setBlockFormat(QTextBlockFormat());
    c.setBlockCharFormat(QTextCharFormat());
    c.insertText(changed, QTextCharFormat());
    c.endEditBlock();
}

void ClipEditor::reformat()
{
    if (!isEditableClip())
        return;
    finishLoading();
    QTextDocument* doc = editView()->document();
    const QString path = snapshotPath();
    if (!path.isEmpty()) {
        QFile f(path);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(rtf::write(*doc));
    }
    showClipTab();
    focusEditor();
    reformatDocument(*doc);
    m_reformatSnapshot = !path.isEmpty();
}

void ClipEditor::clipFont()
{
    if (!isEditableClip() || !m_chooseFont)
        return;
    finishLoading();
    const std::optional<QFont> chosen = m_chooseFont(editView()->currentCharFormat().font());
    if (chosen) {
        QTextCharFormat f;
        f.setFont(*chosen);
        mergeFormat(f);
    }
    showClipTab();
    focusEditor();
}

void ClipEditor::setWordWrap(bool on)
{
    QTextEdit* edit = editView();
    edit->setLineWrapMode(on ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
    edit->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    edit->setHorizontalScrollBarPolicy(on ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    if (QAction* a = m_viewer.action(QStringLiteral("vpWordWrap")))
        a->setChecked(on);
}

void ClipEditor::wireViewerPopup()
{
    auto take = [this](const char* name, auto&& handler) {
        QAction* a = m_viewer.action(QString::fromLatin1(name));
        if (!a)
            return;
        disconnect(a, &QAction::triggered, &m_viewer, nullptr); // the viewer's own handler, if any
        connect(a, &QAction::triggered, this, handler);
    };
    take("vpUndo", [this] { popupUndo(); });
    take("vpReformat", [this] { reformat(); });
    take("vpUpperCase", [this] { applyCase(CaseChange::Upper); });
    take("vpLowerCase", [this] { applyCase(CaseChange::Lower); });
    take("vpMixedCase", [this] { applyCase(CaseChange::Mixed); });
    take("vpToggleCase", [this] { applyCase(CaseChange::Toggle); });
    take("vpWordWrap", [this](bool checked) {
        setWordWrap(checked);
        emit wordWrapChanged(checked);
    });
}

// -------------------------------------------------------- find and replace

FindReplaceDialog* ClipEditor::findDialog() const { return m_findDialog; }
FindReplaceDialog* ClipEditor::replaceDialog() const { return m_replaceDialog; }

FindReplaceDialog* ClipEditor::makeDialog(bool replace)
{
    auto* d = new FindReplaceDialog(replace ? FindReplaceDialog::Mode::Replace : FindReplaceDialog::Mode::Find,
                                    m_viewer.window());
    connect(d, &FindReplaceDialog::findNextRequested, this, [this, d] { findNext(d); });
    if (replace) {
        connect(d, &FindReplaceDialog::replaceRequested, this, [this, d] { replaceOnce(d); });
        connect(d, &FindReplaceDialog::replaceAllRequested, this, [this, d] { replaceAll(d); });
        connect(d, &FindReplaceDialog::closed, this, [this] { m_replaceAllRunning = false; });
    }
    return d;
}

void ClipEditor::findWithinClip()
{
    if (!m_findDialog)
        m_findDialog = makeDialog(false);
    m_findDialog->move(m_viewer.window()->geometry().topLeft() + QPoint(15, 90));
    m_findDialog->show();
    m_findDialog->raise();
    m_findDialog->activateWindow();
}

void ClipEditor::replaceWithinClip()
{
    finishLoading();
    if (!m_replaceDialog)
        m_replaceDialog = makeDialog(true);
    m_replaceDialog->setFindText(editView()->textCursor().selectedText());
    m_replaceDialog->move(m_viewer.window()->geometry().topLeft() + QPoint(15, 90));
    m_replaceDialog->show();
    m_replaceDialog->raise();
    m_replaceDialog->activateWindow();
}

bool ClipEditor::findNext(FindReplaceDialog* dialog)
{
    finishLoading();
    QTextEdit* edit = editView();
    QTextDocument* doc = edit->document();
    const QTextCursor caret = edit->textCursor();
    // Past the current match when there is one.
    const int start = caret.selectionStart() + (caret.hasSelection() ? 1 : 0);
    QTextDocument::FindFlags flags;
    if (dialog->wholeWord())
        flags |= QTextDocument::FindWholeWords;
    if (dialog->matchCase())
        flags |= QTextDocument::FindCaseSensitively;
    const QString text = dialog->findText();
    const QTextCursor found = text.isEmpty() ? QTextCursor() : doc->find(text, start, flags);
    if (found.isNull()) {
        m_lastFindFound = false;
        m_prompter.message(MsgIcon::Information, QStringLiteral("Cuttlebox"), kEndOfDocument);
        QTextCursor top(doc);
        edit->setTextCursor(top);
        return false;
    }
    m_lastFindFound = true;
    edit->setTextCursor(found);
    showClipTab();
    focusEditor();
    edit->ensureCursorVisible();
    return true;
}

void ClipEditor::replaceOnce(FindReplaceDialog* dialog)
{
    finishLoading();
    m_replaceAllRunning = true;
    QTextEdit* edit = editView();
    QTextCursor c = edit->textCursor();
    if (c.hasSelection() && !edit->isReadOnly()) {
        c.insertText(dialog->replaceText());
        edit->setTextCursor(c);
    }
    findNext(dialog);
}

void ClipEditor::replaceAll(FindReplaceDialog* dialog)
{
    QPointer<FindReplaceDialog> guard(dialog);
    // Events run between replacements, and one of them may show another clip
    // (a capture selects its new row): the run ends there, and what it did
    // stays with the clip it started on.
    finishLoading();
    const qint64 clip = m_viewer.shownClipId();
    const QPointer<QTextDocument> document = editView()->document();
    auto sameClip = [&] { return m_viewer.shownClipId() == clip && document && editView()->document() == document; };
    replaceOnce(dialog);
    // One pass: each search starts after the last replacement, so a
    // replacement holding the searched text is not found again.
    while (guard && m_lastFindFound && m_replaceAllRunning) {
        QCoreApplication::processEvents();
        if (!guard || !m_replaceAllRunning || !sameClip())
            break;
        replaceOnce(dialog);
    }
}

} // namespace cb
