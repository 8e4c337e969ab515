#include "app/DateFormats.h"

#include <QLocale>

#include <clocale>

namespace cb {

void setProcessDateFormats()
{
    QLocale::setDefault(QLocale::system());
    std::setlocale(LC_NUMERIC, "C");
}

} // namespace cb
