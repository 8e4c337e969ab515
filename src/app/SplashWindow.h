#pragma once
// TfrmSplash: the start-up window with a picture and a progress bar.
#include <QWidget>

class QFrame;
class QLabel;
class QProgressBar;

namespace cb {

class TfrmSplash : public QWidget {
    Q_OBJECT
public:
    // Loads programFolder/splash40.jpg; without it the panel says
    // "Error loading splash image".
    explicit TfrmSplash(const QString& programFolder, QWidget* parent = nullptr);

    void setProgress(int value); // repaints at once
    QString panelCaption() const;
    bool hasPicture() const { return m_hasPicture; }

private:
    QFrame* m_panel = nullptr;
    QLabel* m_caption = nullptr;
    QLabel* m_image = nullptr;
    QProgressBar* m_progress = nullptr;
    bool m_hasPicture = false;
};

} // namespace cb
