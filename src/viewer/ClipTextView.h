#pragma once
// The rich-text view of text clips (EditView). Web addresses beginning with
// "http://" in the text act as links: the pointer becomes a hand over them and
// a left click asks for the address to be opened.
#include <QTextEdit>
#include <functional>

namespace cb {

class ClipTextView : public QTextEdit {
    Q_OBJECT
public:
    explicit ClipTextView(QWidget* parent = nullptr);

    // The address under a viewport point, or "" when none.
    QString addressAt(const QPoint& viewportPos) const;
    // The address under the pointer since the last mouse move (UrlUnderPointer).
    QString urlUnderPointer() const { return m_hoverUrl; }
    // Underlines the addresses of the current text in the link colour.
    void markAddresses();
    // Asked before pasted or dropped data goes in; false refuses it.
    std::function<bool(const QMimeData*)> acceptPaste;

signals:
    void addressClicked(const QString& address);

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    void setHover(const QString& url);
    QString m_hoverUrl;
};

} // namespace cb
