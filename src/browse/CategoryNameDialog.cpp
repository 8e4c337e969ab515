#include "browse/CategoryNameDialog.h"

#include "browse/CategoryCommands.h"
#include "platform/Prompter.h"

#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace cb {

CategoryNameDialog::CategoryNameDialog(Prompter& prompter, QWidget* parent)
    : QDialog(parent), m_prompter(prompter), m_edit(new QLineEdit(this))
{
    setWindowTitle(QStringLiteral("Category Edit"));
    setObjectName(QStringLiteral("TfrmCategoryName"));
    m_edit->setObjectName(QStringLiteral("txtCategoryName"));

    auto* label = new QLabel(QStringLiteral("Category Name:"), this);
    label->setBuddy(m_edit);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setDefault(true);
    QPushButton* cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("Button1"));
    connect(buttons, &QDialogButtonBox::accepted, this, &CategoryNameDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CategoryNameDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_edit);
    layout->addWidget(buttons);
    setMinimumWidth(320);
}

void CategoryNameDialog::setName(const QString& name)
{
    m_edit->setText(name);
    m_edit->selectAll();
}

QString CategoryNameDialog::name() const
{
    return m_edit->text();
}

void CategoryNameDialog::accept()
{
    if (m_edit->text().size() > kMaxCategoryName) {
        m_prompter.message(MsgIcon::Error, QStringLiteral("Cuttlebox"),
                           QStringLiteral("Category name cannot be longer than 38 characters."),
                           MsgButtons::Ok);
        m_edit->setFocus();
        return;
    }
    QDialog::accept();
}

void CategoryNameDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Centred over the main window, or on the screen when that would cut it off.
    QRect frame = frameGeometry();
    QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (QWidget* main = parentWidget() ? parentWidget()->window() : nullptr)
        frame.moveCenter(main->frameGeometry().center());
    if (screen) {
        const QRect avail = screen->geometry();
        if (frame.left() < avail.left() || frame.top() < avail.top() || frame.right() > avail.right()
            || frame.bottom() > avail.bottom())
            frame.moveCenter(avail.center());
    }
    move(frame.topLeft());
    m_edit->setFocus();
}

std::optional<QString> CategoryNameDialog::ask(Prompter& prompter, QWidget* parent, const QString& initial)
{
    CategoryNameDialog dlg(prompter, parent);
    dlg.setName(initial);
    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    return dlg.name();
}

} // namespace cb
