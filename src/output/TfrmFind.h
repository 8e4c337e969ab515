#pragma once
// The "Find" dialog: searches clip text, names, windows, web addresses or
// comments in the current category or all of them, and hands the hits to the
// clip list. Modal; placed 15 pixels right of and 90 below the main window's
// top-left corner by whoever shows it.
#include "output/ClipSearch.h"

#include <QDialog>
#include <functional>
#include <optional>

class QButtonGroup;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace cb {

class ClipStore;
class Prompter;

class TfrmFind : public QDialog {
    Q_OBJECT
public:
    struct Hooks {
        // The category of "Current Category": the tree's selection, else the
        // default category.
        std::function<qint64()> currentCategory;
        // Makes the derived text complete before a text search.
        std::function<void()> prepareTextSearch;
        // Puts the hits into the clip list.
        std::function<void(const QList<ClipRecord>&)> showResults;
        // Status bar panel 2.
        std::function<void(const QString&)> status;
        // Switches the viewer to its Comments tab.
        std::function<void()> showComments;
    };

    TfrmFind(ClipStore& store, Prompter& prompter, Hooks hooks, QWidget* parent = nullptr);

    QLineEdit* txtFind() const { return m_txtFind; }
    QRadioButton* searchChoice(SearchField f) const;
    QRadioButton* currentCategoryChoice() const { return m_current; }
    QRadioButton* allCategoriesChoice() const { return m_all; }
    QPushButton* btnFind() const { return m_btnFind; }
    QPushButton* btnCancel() const { return m_btnCancel; }
    SearchField field() const;

    // "Find Now": searches; with hits closes the dialog (accepted), without
    // reports "No details match your criteria." and stays open. Returns the
    // number of hits.
    qsizetype btnFindClick();

private:
    ClipStore& m_store;
    Prompter& m_prompter;
    Hooks m_hooks;
    QLineEdit* m_txtFind = nullptr;
    QButtonGroup* m_rgSrch = nullptr;
    QRadioButton* m_current = nullptr;
    QRadioButton* m_all = nullptr;
    QPushButton* m_btnFind = nullptr;
    QPushButton* m_btnCancel = nullptr;
};

} // namespace cb
