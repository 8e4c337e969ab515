#pragma once
// "Advanced String Replacement": the list of search/replace pairs of a rule.
#include <QDialog>
#include <QPair>
#include <QString>

class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace cb {

class TfrmSrchRepAdv : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSrchRepAdv(QWidget* parent = nullptr);

    // Rows from the editor's two edits: with a CR in the sources, one row per
    // CR-ended search string (text after the last CR dropped), replacements
    // matched by position; otherwise one row of the two texts.
    void loadFromEdits(const QString& repSrc, const QString& repNew);
    QList<QPair<QString, QString>> rows() const;
    // After Save: each search string and each replacement followed by a CR.
    QString repSrc() const { return m_repSrc; }
    QString repNew() const { return m_repNew; }

    QLineEdit* txtSearch() const { return m_search; }
    QLineEdit* txtReplace() const { return m_replace; }
    QPushButton* btnAdd() const { return m_add; }
    QPushButton* btnDel() const { return m_del; }
    QPushButton* btnEdit() const { return m_edit; }
    QPushButton* btnSave() const { return m_save; }
    QTreeWidget* lstSrchRep() const { return m_list; }

public slots:
    void btnAddClick();
    void btnEditClick();
    void btnDelClick();
    void btnSaveClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void addRow(const QString& search, const QString& replace);

    QLineEdit* m_search;
    QLineEdit* m_replace;
    QPushButton* m_add;
    QPushButton* m_del;
    QPushButton* m_edit;
    QPushButton* m_save;
    QPushButton* m_cancel;
    QTreeWidget* m_list;
    int m_editing = -1;
    QString m_repSrc;
    QString m_repNew;
};

} // namespace cb
