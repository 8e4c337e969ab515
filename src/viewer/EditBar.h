#pragma once
// The editor's toolbar (EditBar), in its order: Save Clip, Print Clip, Undo,
// Cut, Copy, Paste, the font name and size boxes, Bold, Italic, Underline,
// Left, Centre, Right, Bullets, Font Properties, Toggle full view. It only
// shows state and announces clicks; ClipEditor acts on them.
#include <QToolBar>

class QAction;
class QFontComboBox;
class QSpinBox;

namespace cb {

class EditBar : public QToolBar {
    Q_OBJECT
public:
    explicit EditBar(QWidget* parent = nullptr);

    // By objectName: ebSave, ebPrint, ebUndo, ebCut, ebCopy, ebPaste, ebBold,
    // ebItalic, ebUnderline, ebLeft, ebCenter, ebRight, ebBullets, ebFont,
    // ebFullView.
    QAction* action(const QString& name) const;
    QFontComboBox* fontName() const { return m_fontName; }
    QSpinBox* fontSize() const { return m_fontSize; }

private:
    QAction* add(const char* name, const QString& text, const QString& hint, const char* icon,
                 bool checkable = false);

    QFontComboBox* m_fontName = nullptr;
    QSpinBox* m_fontSize = nullptr;
};

} // namespace cb
