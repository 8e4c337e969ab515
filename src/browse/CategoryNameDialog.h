#pragma once
// "Category Edit": asks for a category name of at most 38 characters.
#include <QDialog>
#include <optional>

class QLineEdit;

namespace cb {

class Prompter;

class CategoryNameDialog : public QDialog {
    Q_OBJECT
public:
    CategoryNameDialog(Prompter& prompter, QWidget* parent = nullptr);

    void setName(const QString& name);
    QString name() const;
    QLineEdit* nameEdit() const { return m_edit; }

    // Shows the dialog modally; the entered name (possibly empty), or
    // nullopt when cancelled.
    static std::optional<QString> ask(Prompter& prompter, QWidget* parent, const QString& initial);

public slots:
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    Prompter& m_prompter;
    QLineEdit* m_edit;
};

} // namespace cb
