#pragma once
// A prompter for tests: answers come from queues the test fills, and every
// message shown is recorded. An unexpected question answers Cancel/No.
#include "platform/Prompter.h"

#include <QList>
#include <QQueue>

namespace cb {

class ScriptedPrompter : public Prompter {
public:
    struct Shown {
        MsgIcon icon;
        QString title;
        QString text;
        MsgButtons buttons;
    };

    QQueue<MsgResult> answers;                 // for message()
    QQueue<std::optional<QString>> inputs;     // for inputText()
    QQueue<std::optional<QString>> paths;      // for the file and folder choosers
    QList<Shown> shown;                        // every message, in order
    QStringList inputPrompts;                  // labels of inputText calls
    QStringList fileFilters;                   // filters of the file choosers, in order

    MsgResult message(MsgIcon icon, const QString& title, const QString& text,
                      MsgButtons buttons) override;
    std::optional<QString> inputText(const QString& title, const QString& label,
                                     const QString& initial, int maxLength) override;
    std::optional<QString> openFile(const QString&, const QString&, const QString&) override;
    std::optional<QString> saveFile(const QString&, const QString&, const QString&) override;
    std::optional<QString> chooseFolder(const QString&, const QString&) override;

    QString lastText() const { return shown.isEmpty() ? QString() : shown.last().text; }
};

} // namespace cb
