#include "app/UpdateWindow.h"

#include <QApplication>
#include <QLabel>
#include <QScreen>

namespace cb {

TfrmUpdate::TfrmUpdate(QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint)
{
    setObjectName(QStringLiteral("tfrmUpdate"));
    setWindowTitle(QStringLiteral("Database Upgrade...."));
    setFixedSize(367, 30);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("Label1"));
    m_label->setGeometry(8, 7, 351, 16);
    if (QScreen* screen = QApplication::primaryScreen())
        move(screen->geometry().center() - QPoint(width() / 2, height() / 2));
}

void TfrmUpdate::setPhase(const QString& text)
{
    m_label->setText(text);
    m_label->repaint();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

QString TfrmUpdate::phase() const
{
    return m_label->text();
}

} // namespace cb
