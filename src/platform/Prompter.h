#pragma once
// Modal interaction with the user (message boxes with fixed texts, input box,
// file and folder choosers). The real prompter shows Qt dialogs; tests answer
// from a script (ScriptedPrompter).
#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

namespace cb {

enum class MsgIcon { Information, Warning, Question, Error };
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MsgResult { Ok, Cancel, Yes, No };

class Prompter {
public:
    virtual ~Prompter() = default;
    virtual MsgResult message(MsgIcon icon, const QString& title, const QString& text,
                              MsgButtons buttons = MsgButtons::Ok) = 0;
    // The standard error box (title is the application's name).
    void error(const QString& text);
    // nullopt when cancelled. maxLength 0 means unlimited.
    virtual std::optional<QString> inputText(const QString& title, const QString& label,
                                             const QString& initial, int maxLength = 0) = 0;
    // nullopt when cancelled. filter in Qt's "Text (*.txt);;All (*)" form.
    virtual std::optional<QString> openFile(const QString& title, const QString& dir,
                                            const QString& filter) = 0;
    // The chosen type's extension is added to a name typed without one.
    virtual std::optional<QString> saveFile(const QString& title, const QString& dir,
                                            const QString& filter) = 0;
    virtual std::optional<QString> chooseFolder(const QString& title, const QString& dir) = 0;
    // Parent for dialogs the real prompter shows.
    void setParentWidget(QWidget* parent) { m_parent = parent; }
    QWidget* parentWidget() const { return m_parent; }

private:
    QWidget* m_parent = nullptr;
};

// The first extension a name filter lists ("csv" for "CSV File (*.csv
// *.CSV)"); empty when it names none ("All Files (*)").
QString filterExtension(const QString& nameFilter);
// The path with the filter's extension added when its file name has none.
QString withFilterExtension(const QString& path, const QString& nameFilter);

} // namespace cb
