#pragma once
// "Category Properties": the purge rule of one category (never, older than
// n days, keep the latest n clips).
#include <QDialog>
#include <functional>

class QCheckBox;
class QLineEdit;

namespace cb {

class ClipStore;
class Prompter;

class TfrmCatProps : public QDialog {
    Q_OBJECT
public:
    TfrmCatProps(Prompter& prompter, QWidget* parent = nullptr);

    // Ticks the box of the rule's letter and shows its number.
    void setRule(const QString& rule);
    // The rule the dialog's state stands for.
    QString rule() const;

    QCheckBox* chkNever() const { return m_never; }
    QCheckBox* chkDays() const { return m_days; }
    QCheckBox* chkLatest() const { return m_latest; }
    QLineEdit* txtDays() const { return m_txtDays; }
    QLineEdit* txtLatest() const { return m_txtLatest; }

public slots:
    // Refuses a ticked, empty number box; asks before a rule of 0.
    void accept() override;

private:
    void tickNever(bool on);
    void tickDays(bool on);
    void tickLatest(bool on);
    void untickOthers(QCheckBox* keep);

    Prompter& m_prompter;
    QCheckBox* m_never;
    QCheckBox* m_days;
    QCheckBox* m_latest;
    QLineEdit* m_txtDays;
    QLineEdit* m_txtLatest;
};

// A number box that accepts only the digits 0-9 (and editing keys).
void acceptDigitsOnly(QLineEdit* edit);

// Edits the purge rule of the category: reads it, shows the dialog through
// run (default: exec), writes it on OK. True when a rule was written. Throws
// SqlError when the write fails.
bool editCategoryProperties(ClipStore& store, qint64 categoryId, Prompter& prompter, QWidget* parent,
                            const std::function<int(TfrmCatProps&)>& run = {});

} // namespace cb
