#pragma once
// The comments prompt of a rule: a small always-on-top box that asks for the
// new clip's comments.
#include "platform/Desktop.h"

#include <QDialog>
#include <optional>

class QPlainTextEdit;
class QPushButton;

namespace cb {

class TfrmGetComments : public QDialog {
    Q_OBJECT
public:
    // desktop may be null (no foreground change then).
    TfrmGetComments(Desktop* desktop, QWidget* parent = nullptr);

    QPlainTextEdit* memo() const { return m_memo; }
    QPushButton* okButton() const { return m_ok; }
    // The memo's lines, each followed by CR LF ("" for an empty memo).
    QString commentText() const;

    // Shows the prompt modally; the comment text on OK, nullopt otherwise.
    static std::optional<QString> ask(Desktop* desktop, QWidget* parent);

protected:
    void showEvent(QShowEvent* event) override;

private:
    Desktop* m_desktop;
    QPlainTextEdit* m_memo;
    QPushButton* m_ok;
};

// Lines of a memo text, each followed by CR LF; a final line break adds no
// empty line.
QString memoLinesText(const QString& text);

} // namespace cb
