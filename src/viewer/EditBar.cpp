#include "viewer/EditBar.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QFontComboBox>
#include <QHash>
#include <QIcon>
#include <QPainter>
#include <QSpinBox>
#include <QStyle>

namespace cb {

namespace {

// A small drawn picture for a button when the icon theme has none.
QIcon drawnIcon(const QString& name)
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(40, 40, 40), 1.4));
    QFont f(QStringLiteral("Serif"));
    f.setPixelSize(13);
    auto letter = [&](const QString& text) {
        p.setFont(f);
        p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, text);
    };
    auto lines = [&](const QList<std::pair<int, int>>& spans) {
        int y = 3;
        for (auto [x0, x1] : spans) {
            p.drawLine(x0, y, x1, y);
            y += 3;
        }
    };
    if (name == QLatin1String("ebBold")) {
        f.setBold(true);
        letter(QStringLiteral("B"));
    } else if (name == QLatin1String("ebItalic")) {
        f.setItalic(true);
        letter(QStringLiteral("I"));
    } else if (name == QLatin1String("ebUnderline")) {
        f.setUnderline(true);
        letter(QStringLiteral("U"));
    } else if (name == QLatin1String("ebFont")) {
        letter(QStringLiteral("F"));
    } else if (name == QLatin1String("ebLeft")) {
        lines({{1, 15}, {1, 10}, {1, 15}, {1, 10}});
    } else if (name == QLatin1String("ebCenter")) {
        lines({{1, 15}, {4, 12}, {1, 15}, {4, 12}});
    } else if (name == QLatin1String("ebRight")) {
        lines({{1, 15}, {6, 15}, {1, 15}, {6, 15}});
    } else if (name == QLatin1String("ebBullets")) {
        p.setBrush(QColor(40, 40, 40));
        for (int y : {3, 8, 13}) {
            p.drawEllipse(QPointF(2.5, y), 1.3, 1.3);
            p.drawLine(6, y, 15, y);
        }
    } else if (name == QLatin1String("ebCut")) {
        // Scissors: two blades crossing above two handles.
        p.drawLine(QPointF(4, 1), QPointF(10.5, 10));
        p.drawLine(QPointF(12, 1), QPointF(5.5, 10));
        p.drawEllipse(QPointF(4, 12.5), 2.5, 2.5);
        p.drawEllipse(QPointF(12, 12.5), 2.5, 2.5);
    } else if (name == QLatin1String("ebCopy")) {
        // Two sheets, one over the other.
        p.setBrush(Qt::white);
        p.drawRect(QRectF(1.5, 1.5, 8, 10));
        p.drawRect(QRectF(6.5, 4.5, 8, 10));
    } else if (name == QLatin1String("ebPaste")) {
        // A clipboard with a sheet on it.
        p.setBrush(QColor(200, 160, 90));
        p.drawRect(QRectF(2.5, 2.5, 11, 12.5));
        p.setBrush(QColor(90, 90, 90));
        p.drawRect(QRectF(5.5, 1, 5, 3));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(5, 6, 7, 7.5));
    } else {
        return {};
    }
    p.end();
    return QIcon(pm);
}

QIcon buttonIcon(const char* name, const char* themeName, QStyle* style)
{
    QIcon i = QIcon::fromTheme(QString::fromLatin1(themeName));
    if (!i.isNull())
        return i;
    i = drawnIcon(QString::fromLatin1(name));
    if (!i.isNull())
        return i;
    static const QHash<QString, QStyle::StandardPixmap> fallback = {
        {QStringLiteral("ebSave"), QStyle::SP_DialogSaveButton},
        {QStringLiteral("ebPrint"), QStyle::SP_ComputerIcon},
        {QStringLiteral("ebUndo"), QStyle::SP_ArrowBack},
        {QStringLiteral("ebFullView"), QStyle::SP_TitleBarMaxButton},
    };
    const QString key = QString::fromLatin1(name);
    return fallback.contains(key) ? style->standardIcon(fallback.value(key)) : QIcon();
}

} // namespace

EditBar::EditBar(QWidget* parent) : QToolBar(parent)
{
    setObjectName(QStringLiteral("EditBar"));
    setIconSize(QSize(16, 16));
    setMovable(false);
    setFloatable(false);

    add("ebSave", tr("Save Clip"), tr("Save Clip|Save all changes"), "document-save");
    add("ebPrint", tr("Print Clip"), tr("Print Clip|Print current clip"), "document-print");
    addSeparator();
    add("ebUndo", tr("Undo"), tr("Undo|Undo the last change"), "edit-undo");
    add("ebCut", tr("Cut"), tr("Cut|Cut the selected text"), "edit-cut");
    add("ebCopy", tr("Copy"), tr("Copy|Copy the selected text"), "edit-copy");
    add("ebPaste", tr("Paste"), tr("Paste|Paste into the clip"), "edit-paste");
    addSeparator();

    m_fontName = new QFontComboBox(this);
    m_fontName->setObjectName(QStringLiteral("FontName"));
    m_fontName->setToolTip(tr("Font Name"));
    m_fontName->setMaximumWidth(160);
    addWidget(m_fontName);
    m_fontSize = new QSpinBox(this);
    m_fontSize->setObjectName(QStringLiteral("FontSize"));
    m_fontSize->setToolTip(tr("Font Size"));
    m_fontSize->setRange(1, 1638);
    m_fontSize->setValue(10);
    m_fontSize->setKeyboardTracking(false); // a size applies when typed in full
    addWidget(m_fontSize);
    addSeparator();

    add("ebBold", tr("Bold"), tr("Bold|Bold"), "format-text-bold", true);
    add("ebItalic", tr("Italic"), tr("Italic|Italic"), "format-text-italic", true);
    add("ebUnderline", tr("Underline"), tr("Underline|Underline"), "format-text-underline", true);
    addSeparator();
    auto* align = new QActionGroup(this);
    for (auto [name, text, icon] : {std::tuple{"ebLeft", tr("Left"), "format-justify-left"},
                                    std::tuple{"ebCenter", tr("Centre"), "format-justify-center"},
                                    std::tuple{"ebRight", tr("Right"), "format-justify-right"}})
        align->addAction(add(name, text, text + QLatin1Char('|') + tr("Align ") + text.toLower(), icon, true));
    add("ebBullets", tr("Bullets"), tr("Bullets|Bulleted paragraphs"), "format-list-unordered", true);
    addSeparator();
    add("ebFont", tr("Font Properties"), tr("Font Properties|Change the font of the selection"),
        "preferences-desktop-font");
    add("ebFullView", tr("Toggle full view"), tr("Toggle full view|Show the viewer over the whole window"),
        "view-fullscreen");
}

QAction* EditBar::add(const char* name, const QString& text, const QString& hint, const char* icon, bool checkable)
{
    QAction* a = addAction(buttonIcon(name, icon, style()), text);
    a->setObjectName(QString::fromLatin1(name));
    a->setCheckable(checkable);
    const qsizetype bar = hint.indexOf(QLatin1Char('|'));
    a->setToolTip(bar < 0 ? hint : hint.left(bar));
    a->setStatusTip(bar < 0 ? hint : hint.mid(bar + 1));
    return a;
}

QAction* EditBar::action(const QString& name) const
{
    for (QAction* a : actions())
        if (a->objectName() == name)
            return a;
    return nullptr;
}

} // namespace cb
