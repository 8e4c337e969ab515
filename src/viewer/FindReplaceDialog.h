#pragma once
// The editor's modeless Find and Replace dialogs: downward search only, with
// whole-word and match-case choices. The dialog only asks; the editor does
// the searching (ClipEditor).
#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace cb {

class FindReplaceDialog : public QDialog {
    Q_OBJECT
public:
    enum class Mode { Find, Replace };
    FindReplaceDialog(Mode mode, QWidget* parent = nullptr);

    Mode mode() const { return m_mode; }
    QString findText() const;
    void setFindText(const QString& text);
    QString replaceText() const;
    void setReplaceText(const QString& text);
    bool wholeWord() const;
    bool matchCase() const;

    QLineEdit* findEdit() const { return m_find; }
    QLineEdit* replaceEdit() const { return m_replace; }
    QCheckBox* wholeWordBox() const { return m_wholeWord; }
    QCheckBox* matchCaseBox() const { return m_matchCase; }
    QPushButton* findNextButton() const { return m_findNext; }
    QPushButton* replaceButton() const { return m_replaceOne; }
    QPushButton* replaceAllButton() const { return m_replaceAll; }

signals:
    void findNextRequested();
    void replaceRequested();
    void replaceAllRequested();
    void closed();

protected:
    void done(int r) override;

private:
    Mode m_mode;
    QLineEdit* m_find = nullptr;
    QLineEdit* m_replace = nullptr;
    QCheckBox* m_wholeWord = nullptr;
    QCheckBox* m_matchCase = nullptr;
    QPushButton* m_findNext = nullptr;
    QPushButton* m_replaceOne = nullptr;
    QPushButton* m_replaceAll = nullptr;
};

} // namespace cb
