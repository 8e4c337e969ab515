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
    QFileDialog dlg(parentWidget(), title, dir, filter);
    dlg.setObjectName(QStringLiteral("SaveFileDialog"));
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setFileMode(QFileDialog::AnyFile);
    // The chosen type's extension goes on a name typed without one before the
    // dialog asks about replacing a file, and follows a change of type.
    auto follow = [&dlg](const QString& nameFilter) { dlg.setDefaultSuffix(filterExtension(nameFilter)); };
    QObject::connect(&dlg, &QFileDialog::filterSelected, &dlg, follow);
    follow(dlg.selectedNameFilter());
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return std::nullopt;
    const QString f = dlg.selectedFiles().constFirst();
    if (f.isEmpty())
        return std::nullopt;
    // A desktop's own dialog may leave the extension off.
    return withFilterExtension(f, dlg.selectedNameFilter());
}

std::optional<QString> QtPrompter::chooseFolder(const QString& title, const QString& dir)
{
    const QString f = QFileDialog::getExistingDirectory(parentWidget(), title, dir);
    if (f.isEmpty())
        return std::nullopt;
    return f;
}

} // namespace cb
