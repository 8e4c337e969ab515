#include "platform/QtPrompter.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

namespace cb {

MsgResult QtPrompter::message(MsgIcon icon, const QString& title, const QString& text,
                              MsgButtons buttons)
{
    QMessageBox box(parentWidget());
    box.setWindowTitle(title);
    box.setText(text);
    switch (icon) {
    case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
    case MsgIcon::Warning: box.setIcon(QMessageBox::Warning); break;
    case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
    case MsgIcon::Error: box.setIcon(QMessageBox::Critical); break;
    }
    switch (buttons) {
    case MsgButtons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
    case MsgButtons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case MsgButtons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case MsgButtons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    }
    switch (box.exec()) {
    case QMessageBox::Yes: return MsgResult::Yes;
    case QMessageBox::No: return MsgResult::No;
    case QMessageBox::Cancel: return MsgResult::Cancel;
    default: return buttons == MsgButtons::Ok ? MsgResult::Ok
                    : (buttons == MsgButtons::OkCancel ? MsgResult::Ok : MsgResult::Cancel);
    }
}

std::optional<QString> QtPrompter::inputText(const QString& title, const QString& label,
                                             const QString& initial, int maxLength)
{
    QInputDialog dlg(parentWidget());
    dlg.setWindowTitle(title);
    dlg.setLabelText(label);
    dlg.setTextValue(initial);
    if (maxLength > 0) {
        if (auto* edit = dlg.findChild<QLineEdit*>())
            edit->setMaxLength(maxLength);
    }
    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    return dlg.textValue();
}

std::optional<QString> QtPrompter::openFile(const QString& title, const QString& dir,
                                            const QString& filter)
{
    const QString f = QFileDialog::getOpenFileName(parentWidget(), title, dir, filter);
    if (f.isEmpty())
        return std::nullopt;
    return f;
}

std::optional<QString> QtPrompter::saveFile(const QString& title, const QString& dir,
                                            const QString& filter)
{
    const QString f = QFileDialog::getSaveFileName(parentWidget(), title, dir, filter);
    if (f.isEmpty())
        return std::nullopt;
    return f;
}

std::optional<QString> QtPrompter::chooseFolder(const QString& title, const QString& dir)
{
    const QString f = QFileDialog::getExistingDirectory(parentWidget(), title, dir);
    if (f.isEmpty())
        return std::nullopt;
    return f;
}

} // namespace cb
