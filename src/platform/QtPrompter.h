#pragma once
// The prompter that shows real Qt dialogs.
#include "platform/Prompter.h"

namespace cb {

class QtPrompter : public Prompter {
public:
    MsgResult message(MsgIcon icon, const QString& title, const QString& text,
                      MsgButtons buttons) override;
    std::optional<QString> inputText(const QString& title, const QString& label,
                                     const QString& initial, int maxLength) override;
    std::optional<QString> openFile(const QString& title, const QString& dir,
                                    const QString& filter) override;
    std::optional<QString> saveFile(const QString& title, const QString& dir,
                                    const QString& filter) override;
    std::optional<QString> chooseFolder(const QString& title, const QString& dir) override;
};

} // namespace cb
