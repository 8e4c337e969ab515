#include "rules/DialogPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace cb {

namespace {

QRect screenArea(QWidget* w)
{
    QScreen* screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect();
}

} // namespace

void centreOnOwner(QWidget* dialog, QWidget* owner)
{
    QRect frame = dialog->frameGeometry();
    const QRect area = screenArea(owner ? owner : dialog);
    if (owner)
        frame.moveCenter(owner->window()->frameGeometry().center());
    if (!owner || (area.isValid() && !area.contains(frame)))
        frame.moveCenter(area.center());
    dialog->move(frame.topLeft());
}

void centreOnScreen(QWidget* dialog)
{
    centreOnOwner(dialog, nullptr);
}

} // namespace cb
