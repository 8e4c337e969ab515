#include "platform/sim/ScriptedPrompter.h"

namespace cb {

MsgResult ScriptedPrompter::message(MsgIcon icon, const QString& title, const QString& text,
                                    MsgButtons buttons)
{
    shown.append({icon, title, text, buttons});
    if (!answers.isEmpty())
        return answers.dequeue();
    switch (buttons) {
    case MsgButtons::Ok: return MsgResult::Ok;
    case MsgButtons::OkCancel: return MsgResult::Cancel;
    default: return MsgResult::No;
    }
}

std::optional<QString> ScriptedPrompter::inputText(const QString&, const QString& label,
                                                   const QString& initial, int maxLength)
{
    inputPrompts.append(label);
    if (inputs.isEmpty())
        return std::nullopt;
    auto v = inputs.dequeue();
    Q_UNUSED(initial);
    if (v && maxLength > 0)
        v = v->left(maxLength);
    return v;
}

std::optional<QString> ScriptedPrompter::openFile(const QString&, const QString&, const QString& filter)
{
    fileFilters << filter;
    return paths.isEmpty() ? std::nullopt : paths.dequeue();
}

std::optional<QString> ScriptedPrompter::saveFile(const QString&, const QString&, const QString& filter)
{
    fileFilters << filter;
    return paths.isEmpty() ? std::nullopt : paths.dequeue();
}

std::optional<QString> ScriptedPrompter::chooseFolder(const QString&, const QString&)
{
    return paths.isEmpty() ? std::nullopt : paths.dequeue();
}

} // namespace cb
