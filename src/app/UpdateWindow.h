#pragma once
// tfrmUpdate: shown while an old database is migrated, with the phase text.
#include <QWidget>

class QLabel;

namespace cb {

class TfrmUpdate : public QWidget {
    Q_OBJECT
public:
    explicit TfrmUpdate(QWidget* parent = nullptr);
    // Shows the phase and lets the window paint.
    void setPhase(const QString& text);
    QString phase() const;

private:
    QLabel* m_label = nullptr;
};

} // namespace cb
