#include "app/SplashWindow.h"

#include <QApplication>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

namespace cb {

TfrmSplash::TfrmSplash(const QString& programFolder, QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("TfrmSplash"));
    setWindowTitle(QStringLiteral("Cuttlebox"));
    setFixedSize(404, 212);

    m_panel = new QFrame(this);
    m_panel->setObjectName(QStringLiteral("Panel1"));
    m_panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    m_panel->setLineWidth(2);
    m_panel->setGeometry(0, 0, 404, 212);

    m_image = new QLabel(m_panel);
    m_image->setObjectName(QStringLiteral("Image1"));
    m_image->setGeometry(2, 2, 400, 192);
    m_image->setScaledContents(true);

    m_caption = new QLabel(m_panel);
    m_caption->setObjectName(QStringLiteral("Panel1Caption"));
    m_caption->setGeometry(2, 2, 400, 192);
    m_caption->setAlignment(Qt::AlignCenter);

    m_progress = new QProgressBar(m_panel);
    m_progress->setObjectName(QStringLiteral("progress"));
    m_progress->setGeometry(2, 194, 400, 16);
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_progress->setTextVisible(false);

    QPixmap picture;
    const QString path = programFolder + QStringLiteral("/splash40.jpg");
    if (QFile::exists(path) && picture.load(path, "JPG")) {
        m_image->setPixmap(picture);
        m_hasPicture = true;
        m_caption->hide();
    } else {
        m_caption->setText(QStringLiteral("Error loading splash image"));
        m_image->hide();
    }

    if (QScreen* screen = QApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
}

void TfrmSplash::setProgress(int value)
{
    m_progress->setValue(value);
    m_progress->repaint();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

QString TfrmSplash::panelCaption() const
{
    return m_caption->isVisibleTo(const_cast<TfrmSplash*>(this)) ? m_caption->text() : QString();
}

} // namespace cb
