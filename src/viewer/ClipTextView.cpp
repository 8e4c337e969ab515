#include "viewer/ClipTextView.h"

#include "viewer/WebAddress.h"

#include <QAbstractTextDocumentLayout>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextLayout>

namespace cb {

ClipTextView::ClipTextView(QWidget* parent) : QTextEdit(parent)
{
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    setTabChangesFocus(false);
    setAcceptRichText(true);
}

QString ClipTextView::addressAt(const QPoint& viewportPos) const
{
    const QPointF docPos(viewportPos.x() + horizontalScrollBar()->value(),
                         viewportPos.y() + verticalScrollBar()->value());
    const QTextCursor cur = cursorForPosition(viewportPos);
    const QTextBlock block = cur.block();
    const QTextLayout* layout = block.layout();
    if (!block.isValid() || !layout)
        return {};
    const QPointF origin = document()->documentLayout()->blockBoundingRect(block).topLeft();
    for (int i = 0; i < layout->lineCount(); ++i) {
        const QTextLine line = layout->lineAt(i);
        const QRectF r = line.naturalTextRect().translated(origin);
        if (docPos.y() < r.top() || docPos.y() >= r.bottom())
            continue;
        if (docPos.x() < r.left() || docPos.x() >= r.right())
            return {}; // beside the text, not on it
        const int pos = line.xToCursor(docPos.x() - origin.x(), QTextLine::CursorOnCharacter);
        const QString text = block.text().mid(line.textStart(), line.textLength());
        const auto span = httpAddressAt(text, pos - line.textStart());
        return span ? span->text : QString();
    }
    return {};
}

void ClipTextView::markAddresses()
{
    // Marks are drawn over the text and never become part of it.
    constexpr int maxMarks = 5000;
    QList<ExtraSelection> marks;
    QTextCharFormat fmt;
    fmt.setForeground(palette().color(QPalette::Link));
    fmt.setFontUnderline(true);
    for (QTextBlock b = document()->begin(); b.isValid() && marks.size() < maxMarks; b = b.next()) {
        const QString text = b.text();
        if (!text.contains(QLatin1String("http://")))
            continue;
        for (const TextSpan& span : httpAddresses(text)) {
            QTextCursor c(b);
            c.setPosition(b.position() + span.start);
            c.setPosition(b.position() + span.start + span.length, QTextCursor::KeepAnchor);
            marks.append({c, fmt});
        }
    }
    setExtraSelections(marks);
}

void ClipTextView::setHover(const QString& url)
{
    // The base class may set its own shape on every move: apply ours again.
    const bool changed = url != m_hoverUrl;
    m_hoverUrl = url;
    if (!changed && url.isEmpty())
        return;
    if (url.isEmpty())
        viewport()->setCursor(isReadOnly() ? Qt::ArrowCursor : Qt::IBeamCursor);
    else
        viewport()->setCursor(Qt::PointingHandCursor);
}

void ClipTextView::mouseMoveEvent(QMouseEvent* event)
{
    QTextEdit::mouseMoveEvent(event);
    if (event->buttons() != Qt::NoButton) {
        setHover({}); // selecting text, not following a link
        return;
    }
    setHover(addressAt(event->position().toPoint()));
}

void ClipTextView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && !m_hoverUrl.isEmpty()) {
        const QString url = m_hoverUrl;
        setHover({});
        emit addressClicked(url);
        event->accept();
        return;
    }
    QTextEdit::mousePressEvent(event);
}

void ClipTextView::leaveEvent(QEvent* event)
{
    setHover({});
    QTextEdit::leaveEvent(event);
}

void ClipTextView::insertFromMimeData(const QMimeData* source)
{
    // An empty clipboard (no owner on X11) offers no format; the toolkit's
    // own insert crashes on it.
    if (!source || source->formats().isEmpty())
        return;
    if (acceptPaste && !acceptPaste(source))
        return;
    QTextEdit::insertFromMimeData(source);
}

} // namespace cb
