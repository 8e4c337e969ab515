#include "platform/Prompter.h"

#include <QCoreApplication>

namespace cb {

void Prompter::error(const QString& text)
{
    message(MsgIcon::Error, QStringLiteral("Cuttlebox"), text, MsgButtons::Ok);
}

} // namespace cb
