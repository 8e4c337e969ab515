#include "rules/TfrmGetComments.h"

#include "platform/WindowSearch.h"
#include "rules/DialogPlacement.h"
#include "rules/RuleMessages.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace cb {

QString memoLinesText(const QString& text)
{
    if (text.isEmpty())
        return {};
    QStringList lines = text.split(QLatin1Char('\n'));
    if (lines.last().isEmpty())
        lines.removeLast();
    QString out;
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        out += line + QLatin1String("\r\n");
    }
    return out;
}

TfrmGetComments::TfrmGetComments(Desktop* desktop, QWidget* parent)
    : QDialog(parent), m_desktop(desktop), m_memo(new QPlainTextEdit(this)),
      m_ok(new QPushButton(QStringLiteral("OK"), this))
{
    setObjectName(QStringLiteral("TfrmGetComments"));
    setWindowTitle(QString::fromLatin1(kCommentsTitle));
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    setAttribute(Qt::WA_DeleteOnClose, false);
    m_memo->setObjectName(QStringLiteral("Memo"));
    // Tab moves on to OK, as in any small form.
    m_memo->setTabChangesFocus(true);
    m_ok->setObjectName(QStringLiteral("btnOK"));
    m_ok->setDefault(false);
    m_ok->setAutoDefault(false);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* label = new QLabel(QString::fromLatin1(kCommentsLabel), this);
    label->setObjectName(QStringLiteral("Label1"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_memo, 1);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(m_ok);
    row->addStretch();
    layout->addLayout(row);
    resize(420, 220);
}

QString TfrmGetComments::commentText() const
{
    return memoLinesText(m_memo->toPlainText());
}

void TfrmGetComments::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    centreOnScreen(this);
    m_memo->clear();
    m_memo->setFocus();
    // Another program has the foreground while a clip is captured: come to
    // the front once the window exists.
    if (m_desktop && m_desktop->isAvailable()) {
        QPointer<TfrmGetComments> self(this);
        QTimer::singleShot(0, this, [self] {
            if (self && self->isVisible())
                MakeWindowActive(*self->m_desktop, WindowId(self->winId()), nullptr, 500);
        });
    }
}

std::optional<QString> TfrmGetComments::ask(Desktop* desktop, QWidget* parent)
{
    TfrmGetComments form(desktop, parent);
    if (form.exec() != QDialog::Accepted)
        return std::nullopt;
    return form.commentText();
}

} // namespace cb
